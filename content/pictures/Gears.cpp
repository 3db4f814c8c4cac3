#include "content/pictures/Gears.h"

#include "content/pictures/Maths.h"
#include "content/pictures/Shapes.h"

#include <array>
#include <cstddef>

namespace pictures {

namespace {

constexpr int MapSize = 256;

struct Gear {
    double x;
    double y;
    double radius; // to the root of the teeth
    int teeth;
    int spokes;
    double turn; // radians
};

constexpr std::array<Gear, 6> Gears = {{
    {70, 70, 50, 24, 5, 0.0},
    {158, 118, 38, 18, 4, 0.1},
    {214, 32, 26, 12, 3, 0.3},
    {40, 180, 34, 16, 4, 0.2},
    {150, 214, 24, 12, 3, 0.0},
    {232, 178, 20, 10, 0, 0.4},
}};

// Value levels of the parts (the map keeps below 64 so that a quarter of it is a dim grey).
constexpr double ToothLevel = 20.0;
constexpr double RimLevel = 30.0;
constexpr double SpokeLevel = 42.0;
constexpr double HubLevel = 58.0;

// The gear's value at a point, 0 where it is absent. Each part rises a little towards the
// centre, so that the eroding edge moves smoothly instead of jumping.
double GearValue(const Gear& gear, double x, double y) {
    const double dx = WrapDelta(gear.x, x, MapSize);
    const double dy = WrapDelta(gear.y, y, MapSize);
    const double r = Length(dx, dy);
    const double theta = Atan2(dy, dx) - gear.turn;
    const double toothPhase = CycleDistance(theta / TwoPi * gear.teeth);
    const double toothTop = gear.radius + 8.0 * Smoothstep(0.3, 0.2, toothPhase);
    if (r > toothTop) return 0.0;
    if (r > gear.radius) return ToothLevel + 4.0 * (toothTop - r) / 7.0;
    const double rimInner = gear.radius * 0.78;
    if (r > rimInner) return RimLevel + 6.0 * (gear.radius - r) / (gear.radius - rimInner);
    const double hubOuter = gear.radius * 0.28;
    if (r < gear.radius * 0.09) return 0.0; // the axle hole
    if (r < hubOuter) return HubLevel + 5.0 * (hubOuter - r) / hubOuter;
    if (gear.spokes == 0) return SpokeLevel - 4.0;
    const double spokeWidth = 5.0 / r; // radians for a spoke about 10 texels wide
    const double spoke = CycleDistance(theta / TwoPi * gear.spokes) * TwoPi / gear.spokes;
    if (spoke > spokeWidth) return 0.0;
    return SpokeLevel + 10.0 * (rimInner - r) / (rimInner - hubOuter);
}

} // namespace

std::vector<uint8_t> DrawGearField() {
    std::vector<uint8_t> map(MapSize * MapSize);
    // 4 x 4 samples a texel, so that teeth and spokes have smooth edges.
    constexpr int Samples = 4;
    for (int y = 0; y < MapSize; ++y) {
        for (int x = 0; x < MapSize; ++x) {
            double sum = 0.0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    double value = 0.0;
                    for (const Gear& gear : Gears) {
                        const double v =
                            GearValue(gear, x + (sx + 0.5) / Samples, y + (sy + 0.5) / Samples);
                        value = v > value ? v : value;
                    }
                    sum += value;
                }
            }
            map[static_cast<size_t>(y * MapSize + x)] =
                static_cast<uint8_t>(Floor(sum / (Samples * Samples) + 0.5));
        }
    }
    return map;
}

} // namespace pictures
