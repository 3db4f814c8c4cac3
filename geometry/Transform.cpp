#include "geometry/Transform.h"

#include "geometry/Trig.h"

namespace orv {

int32_t PointX, PointY, PointZ;
int32_t AngleX, AngleY, AngleZ;
int32_t DepthOffset;
int32_t ScreenOffsetX, ScreenOffsetY;
int32_t ScreenX, ScreenY;
int32_t CornerScreenX[4], CornerScreenY[4];

namespace {

// Products and sums keep only their low 32 bits, as the 32-bit instructions do; the arithmetic
// shift then floors by the 2048 scale.
inline int32_t Unscale(uint32_t v) {
    return static_cast<int32_t>(v) >> 11;
}

// Rotates (p, q) by the angle: p' = p cos - q sin, q' = p sin + q cos.
void Rotate(int32_t angle, int32_t& p, int32_t& q) {
    const auto s = static_cast<uint32_t>(SinTable[angle]);
    const auto c = static_cast<uint32_t>(CosTable[angle]);
    const auto oldP = static_cast<uint32_t>(p);
    const auto oldQ = static_cast<uint32_t>(q);
    p = Unscale(oldP * c - oldQ * s);
    q = Unscale(oldP * s + oldQ * c);
}

// Screen coordinate of one axis: every non-negative coordinate lands one pixel further on.
inline int32_t Project(int32_t coordinate, int32_t divisor, int32_t offset, int32_t centre) {
    return static_cast<int32_t>(static_cast<uint32_t>(coordinate) << 8) / divisor + offset +
           centre + (coordinate >= 0 ? 1 : 0);
}

} // namespace

void RotateX() {
    Rotate(AngleX, PointY, PointZ);
}

// About Y the sign convention is the other way round: x' = x cos + z sin, z' = z cos - x sin,
// which is the common rotation applied to (z, x).
void RotateY() {
    Rotate(AngleY, PointZ, PointX);
}

void RotateZ() {
    Rotate(AngleZ, PointX, PointY);
}

void ProjectPoint() {
    const int32_t q = PointZ + DepthOffset + 600;
    if (q == 0) {
        ScreenX = 0;
        ScreenY = 0;
        return;
    }
    ScreenX = Project(PointX, q, ScreenOffsetX, 160);
    ScreenY = Project(PointY, q, ScreenOffsetY, 100);
}

} // namespace orv
