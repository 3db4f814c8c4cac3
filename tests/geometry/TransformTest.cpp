/*
 * Checks the integer rotations and the projection to screen coordinates, which take no arguments
 * and return nothing. Input and output both pass through shared globals: the working point, the
 * angles, the depth offset and the screen offsets. Each case therefore writes those globals, makes
 * the call and reads the result back, so a new case must set whatever it depends on.
 */
#include "geometry/Transform.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct Point {
    int32_t x, y, z;
    bool operator==(const Point&) const = default;
};

// Lets GoogleTest print a point in a failure message; it is found by argument-dependent lookup, so
// it must stay in Point's namespace.
std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

// Sets all three angles alike, so one table can drive any of the rotations.
Point Rotated(void (*rotate)(), int32_t angle, Point p) {
    AngleX = AngleY = AngleZ = angle;
    PointX = p.x;
    PointY = p.y;
    PointZ = p.z;
    rotate();
    return {PointX, PointY, PointZ};
}

// An eighth turn scales by about 0.707: 100 gives 70.7, floored to 70, while -100 gives -70.7,
// floored to -71. Truncation would give -70.
TEST(Transform, RotationsFloorAndFollowTheirSignConventions) {
    const struct {
        const char* name;
        void (*rotate)();
        int32_t angle;
        Point in, out;
    } cases[] = {
        {"X by 0", RotateX, 0, {-5, 1234, -99}, {-5, 1234, -99}},
        {"Y by 0", RotateY, 0, {-5, 1234, -99}, {-5, 1234, -99}},
        {"Z by 0", RotateZ, 0, {-5, 1234, -99}, {-5, 1234, -99}},
        {"Z quarter turn", RotateZ, 64, {5, 7, 9}, {-7, 5, 9}},
        {"Z eighth", RotateZ, 32, {100, 0, 0}, {70, 70, 0}},
        {"Z eighth floors", RotateZ, 32, {-100, 0, 0}, {-71, -71, 0}},
        {"X eighth", RotateX, 32, {1, 100, 0}, {1, 70, 70}},
        {"Y eighth", RotateY, 32, {100, 1, 0}, {70, 1, -71}},
        {"Y second turn", RotateY, 256 + 32, {100, 1, 0}, {70, 1, -71}},
    };
    for (const auto& c : cases) EXPECT_EQ(Rotated(c.rotate, c.angle, c.in), c.out) << c.name;
}

// At depth offset 0, x = 100 lands on 160 + 42 + 1 = 203, but y = -100 on 100 - 42 = 58, without
// the extra pixel.
TEST(Transform, ProjectionRoundsNonNegativeCoordinatesOnePixelOn) {
    const struct {
        Point point;
        int32_t depthOffset;
        int32_t screenX, screenY;
    } cases[] = {
        {{0, 0, 0}, 0, 161, 101},        {{-1, -1, 0}, 0, 160, 100},
        {{1, 1, 0}, 0, 161, 101},        {{100, -100, 0}, 0, 203, 58},
        {{100, -100, -500}, -100, 0, 0}, {{-60, -100, 0}, 100, 139, 64},
        {{60, 100, 0}, 100, 182, 137},   {{-60, -100, 0}, -100, 130, 49},
        {{60, 100, 0}, -100, 191, 152},
    };
    ScreenOffsetX = ScreenOffsetY = 0;
    for (const auto& c : cases) {
        PointX = c.point.x;
        PointY = c.point.y;
        PointZ = c.point.z;
        DepthOffset = c.depthOffset;
        ProjectPoint();
        EXPECT_EQ(ScreenX, c.screenX) << c.point;
        EXPECT_EQ(ScreenY, c.screenY) << c.point;
        EXPECT_EQ((Point{PointX, PointY, PointZ}), c.point) << "the working point stays";
    }
    // The offsets add to the finished position: 161 - 7 = 154 and 101 + 9 = 110.
    PointX = PointY = PointZ = 0;
    DepthOffset = 0;
    ScreenOffsetX = -7;
    ScreenOffsetY = 9;
    ProjectPoint();
    EXPECT_EQ(ScreenX, 154);
    EXPECT_EQ(ScreenY, 110);
}

} // namespace
} // namespace orv
