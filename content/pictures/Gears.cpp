#include "content/pictures/Gears.h"

#include "content/maths/Maths.h"
#include "content/pictures/Image.h"
#include "content/pictures/Shapes.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace pictures {

using namespace orv::maths;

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

constexpr std::array<Gear, 7> Gears = {{
    {70, 70, 50, 24, 5, 0.0},
    {158, 118, 38, 18, 4, 0.1},
    {214, 32, 26, 12, 3, 0.3},
    {40, 180, 34, 16, 4, 0.2},
    {150, 214, 24, 12, 3, 0.0},
    {232, 178, 20, 10, 0, 0.4},
    {100, 165, 18, 10, 3, 0.2},
}};

// The map is added as it is into the overlay over the star chart, where a value v settles at
// about six times v under the trails (11 and more burn to the sepia ramp's white), and at a
// quarter of its value onto the frame in the last warp, where v settles at about 1.5 v. Each
// gear is a lathe-turned brass wheel lit from the upper left: its face shades smoothly from a
// mid tone in the lamp's half to near black in the other, its outer bevel burns white on the
// lit side and falls to a dull edge on the far one, the rim's inner edge, which faces the
// other way, catches the light on the far side, and a specular spot sits on the rim towards
// the lamp. Spokes and hub stand brightest, so that under the rising threshold of the thinning
// warp whole wheels stay on the darkening screen to its last seconds, the shadowed rims going
// first and the hubs last. Every part changes over several texels, since the last warp zooms a
// texel up to a dozen pixels wide.
constexpr double BodyLevel = 0.8;
constexpr double ToothLevel = 3.5;
constexpr double BevelLevel = 44.0;
constexpr double HubLevel = 52.0;
constexpr double SpokeLevel = 30.0;

// Blur of the edges, in texels, over most of the map and where the last warp zooms through it
// (within ZoomedInner texels of the middle, easing back by ZoomedOuter).
constexpr double EdgeBlur = 1.2;
constexpr double ZoomedEdgeBlur = 3.0;
constexpr double ZoomedInner = 45.0;
constexpr double ZoomedOuter = 75.0;

// A soft ridge of the given height and half-width at distance d from its crest.
double Ridge(double d, double height, double width) {
    return height * Exp(-(d * d) / (width * width));
}

// The gear's value at a point, 0 where it is absent.
double GearValue(const Gear& gear, double x, double y) {
    const double dx = WrapDelta(gear.x, x, MapSize);
    const double dy = WrapDelta(gear.y, y, MapSize);
    const double r = Length(dx, dy);
    const double theta = Atan2(dy, dx) - gear.turn;
    const double toothPhase = CycleDistance(theta / TwoPi * gear.teeth);
    const double toothTop = gear.radius + 8.0 * Smoothstep(0.3, 0.2, toothPhase);
    if (r > toothTop) return 0.0;
    // 1 facing the lamp at the upper left, 0 facing away from it.
    const double lamp = Saturate(0.5 - 0.5 * (dx + dy) / (1.414 * (r + 1.0)));
    // Angle round the rim from the lamp's direction, where the specular spot sits.
    const double toLamp = CycleDistance((Atan2(dy, dx) + 2.36) / TwoPi) * TwoPi;
    const double body = BodyLevel * (0.6 + 4.2 * lamp * lamp);
    const double tooth =
        ToothLevel * (0.5 + lamp) * Smoothstep(gear.radius - 1.0, gear.radius + 1.5, r);
    const double crest = Ridge(r - (toothTop - 1.5), 12.0 * lamp * lamp, 1.5) *
                         Smoothstep(gear.radius + 2.0, gear.radius + 6.0, r);
    const double bevel =
        Ridge(r - (gear.radius - 3.0), 4.0 + (BevelLevel - 4.0) * Pow(lamp, 1.5), 2.5);
    const double spot = Ridge(r - (gear.radius - 3.0), HubLevel, 2.5) * Exp(-toLamp * toLamp / 0.1);
    if (r > gear.radius * 0.74) {
        const double rim = bevel > spot ? bevel : spot;
        return body + tooth + rim + crest;
    }
    const double hubOuter = gear.radius * 0.36;
    if (r < gear.radius * 0.09) return 0.0; // the axle hole
    if (r < hubOuter) return body + (HubLevel - body) * Smoothstep(hubOuter, hubOuter - 4.0, r);
    const double shade = 1.0 - lamp;
    const double innerRim = Ridge(r - gear.radius * 0.74, 3.0 + 22.0 * shade * shade, 2.0);
    if (gear.spokes == 0) return body + innerRim;
    const double spokeWidth = 5.0 / r; // radians for a spoke about 10 texels wide
    const double spoke = CycleDistance(theta / TwoPi * gear.spokes) * TwoPi / gear.spokes;
    if (spoke > spokeWidth) return innerRim > 1.0 ? innerRim : 0.0;
    // Brighter towards the hub, so that the rising threshold draws the spokes in to it.
    const double inward = Saturate((gear.radius * 0.74 - r) / (gear.radius * 0.74 - hubOuter));
    return SpokeLevel * (0.75 + 0.25 * lamp) + (HubLevel - 6.0 - SpokeLevel) * inward + innerRim;
}

// 1 on a wheel's hub and axle hole, which the thinning warp shows to its last seconds: they
// keep their crisp edges everywhere.
double OnHub(int x, int y) {
    double hub = 0.0;
    for (const Gear& gear : Gears) {
        const double r = Length(WrapDelta(gear.x, x, MapSize), WrapDelta(gear.y, y, MapSize));
        const double outer = gear.radius * 0.36;
        hub = std::max(hub, Smoothstep(outer + 4.0, outer, r));
    }
    return hub;
}

} // namespace

std::vector<uint8_t> DrawGearField() {
    FieldImage field(MapSize, MapSize);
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
            field.At(x, y) = sum / (Samples * Samples);
        }
    }
    // The last warp zooms through the map with its square centred 30 texels from the map's
    // middle, so only the wheels within some 60 texels of it are seen magnified, a texel up to a
    // dozen pixels wide; there every edge is spread over several texels more, so that
    // neighbouring blocks differ by a level or so instead of showing as tiles. Further out, and
    // in the overlay, which shows the whole map at under two pixels a texel, edges stay crisp.
    const FieldImage soft = BlurWrapped(field, EdgeBlur);
    const FieldImage softer = BlurWrapped(field, ZoomedEdgeBlur);
    std::vector<uint8_t> map(MapSize * MapSize);
    for (int y = 0; y < MapSize; ++y) {
        for (int x = 0; x < MapSize; ++x) {
            const size_t i = static_cast<size_t>(y * MapSize + x);
            const double zoomed =
                Smoothstep(ZoomedOuter, ZoomedInner, Length(x - MapSize / 2.0, y - MapSize / 2.0)) *
                (1.0 - OnHub(x, y));
            map[i] =
                static_cast<uint8_t>(Floor(Mix(soft.pixels[i], softer.pixels[i], zoomed) + 0.5));
        }
    }
    return map;
}

} // namespace pictures
