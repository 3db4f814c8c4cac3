#include "content/pictures/StarChart.h"

#include "content/maths/Maths.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Render.h"

#include <cmath>
#include <vector>

namespace pictures {

using namespace orv::maths;

namespace {

constexpr int Width = 320;
constexpr int Height = 200;
// A backdrop row is two scanlines of the 400-line screen: 1.2 pixel widths tall.
constexpr double PixelHeight = 1.2;
// In square units the picture is 320 x 240 (200 rows of 1.2), so this is its middle, and the teeth
// at radius 116 stop 4 units short of the top and bottom.
constexpr Point Centre = {160.0, 120.0};
constexpr double ChartRadius = 92.0;
constexpr double BandRadius = 106.0;
constexpr double TeethRadius = 116.0;

constexpr Colour Gold = {0.95, 0.72, 0.30};
constexpr Colour Night = {0.07, 0.18, 0.80};

struct Star {
    Point place;
    double size;
};

// Constellations: short random walks of stars inside the chart, joined by lines.
std::vector<std::vector<Star>> Constellations() {
    Random random(16);
    std::vector<std::vector<Star>> groups;
    for (int g = 0; g < 7; ++g) {
        const double angle = g * TwoPi / 7.0 + 0.3;
        const double reach = g == 0 ? 0.0 : 52.0;
        Point p = {Centre.x + reach * Cos(angle) - 10.0, Centre.y + reach * Sin(angle) - 8.0};
        std::vector<Star> group;
        const int count = 4 + static_cast<int>(random.Unit() * 3.0);
        double heading = random.Range(0.0, TwoPi);
        for (int i = 0; i < count; ++i) {
            group.push_back({p, random.Range(3.2, 4.6)});
            heading += random.Range(-1.3, 1.3);
            const double step = random.Range(11.0, 19.0);
            p = {p.x + step * Cos(heading), p.y + step * Sin(heading)};
        }
        groups.push_back(group);
    }
    return groups;
}

Colour Chart(Point p, double r, const std::vector<std::vector<Star>>& groups) {
    const double theta = Atan2(p.y - Centre.y, p.x - Centre.x);
    Colour c = Night + Colour{0.04, 0.06, 0.18} * TileFractal(p.x * 0.03, p.y * 0.03, 16, 4, 161);
    // Circles of declination and hour lines.
    const double ring = std::abs(Fract(r / 23.0 + 0.5) - 0.5) * 23.0;
    const double hour = CycleDistance(theta / TwoPi * 24.0) * TwoPi / 24.0 * r;
    c = Over(c, Colour{0.15, 0.25, 0.55}, 0.6 * Cover(ring - 0.4, 0.8));
    c = Over(c, Colour{0.15, 0.25, 0.55}, 0.5 * Cover(hour - 0.35, 0.8) * (r > 23.0 ? 1.0 : 0.0));
    for (const auto& group : groups) {
        for (size_t i = 0; i + 1 < group.size(); ++i)
            c = Over(c, Gold,
                     0.9 *
                         Cover(SegmentDistance(p, group[i].place, group[i + 1].place) - 1.3, 0.8));
    }
    // Stars several pixels wide, white in a ring of the night blue, so that the tunnel and the
    // gears laid over the chart on the other scanlines never thin them into dots.
    for (const auto& group : groups)
        for (const Star& star : group) {
            const double d = CircleDistance(p, star.place, star.size);
            c = Over(c, Night * 0.8, Cover(d - 1.6, 0.8));
            c = Over(c, Colour{1.0, 0.97, 0.88}, Cover(d, 0.9));
        }
    return c;
}

Colour ZodiacBand(Point p, double r) {
    const double theta = Atan2(p.y - Centre.y, p.x - Centre.x);
    const double across = (r - ChartRadius) / (BandRadius - ChartRadius);
    // The sine makes the band look rounded: 0.55 of gold at both edges, 0.90 halfway across.
    Colour c = Gold * (0.55 + 0.35 * Sin(across * Pi));
    // Twelve houses with a tick between each, and small marks of the degrees.
    const double house = CycleDistance(theta / TwoPi * 12.0) * TwoPi / 12.0 * r;
    const double degree = CycleDistance(theta / TwoPi * 72.0) * TwoPi / 72.0 * r;
    c = Over(c, Gold * 0.25, Cover(house - 0.7, 0.8));
    // The small marks come every five degrees and stay in the outer part of the band, beyond r =
    // 101.8.
    c = Over(c, Gold * 0.35, Cover(degree - 0.35, 0.7) * (across > 0.7 ? 1.0 : 0.0));
    // A star in the middle of each house.
    const double middle = CycleDistance(theta / TwoPi * 12.0 + 0.5) * TwoPi / 12.0 * r;
    // Combining the offset along the arc with the offset from r = 99 gives a round dot of radius
    // 2.2.
    c = Over(c, Colour{1.0, 0.95, 0.8},
             Cover(Length(middle, (r - (ChartRadius + BandRadius) / 2.0)) - 2.2, 0.8));
    return c;
}

Colour Teeth(Point p, double r, Colour base) {
    const double theta = Atan2(p.y - Centre.y, p.x - Centre.x);
    const double tooth = Smoothstep(0.3, 0.2, CycleDistance(theta / TwoPi * 60.0));
    // The outline moves between 106 in a gap and 116 on a tooth, so one radius test draws the
    // whole rim.
    const double edge = BandRadius + (TeethRadius - BandRadius) * tooth;
    return Over(base, Gold * (0.35 + 0.25 * (TeethRadius - r) / 10.0), Cover(r - edge, 0.8));
}

// Deep night round the chart, darker than its plate, with a blue haze and no violet: the
// tunnel's panels laid over it on the other scanlines are pale mauve, and the backdrop holds
// them apart by staying dark and blue.
Colour Sky(Point p) {
    Colour c =
        Night * 0.45 + Colour{0.02, 0.07, 0.30} *
                           Smoothstep(0.5, 0.9, TileFractal(p.x * 0.015, p.y * 0.015, 16, 5, 162));
    const double sparkle =
        HashUnit(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y / PixelHeight), 163);
    if (sparkle > 0.993) c = c + Colour{0.8, 0.8, 0.9} * ((sparkle - 0.993) / 0.007);
    return c;
}

} // namespace

Mastered DrawStarChart() {
    const auto groups = Constellations();
    const ColourImage image = Paint(Width, Height, PixelHeight, [&](Point p) {
        const double r = Length(p.x - Centre.x, p.y - Centre.y);
        Colour c = Teeth(p, r, Sky(p));
        c = Over(c, ZodiacBand(p, r), Cover(r - BandRadius, 0.8));
        return Over(c, Chart(p, r, groups), Cover(r - ChartRadius, 0.8));
    });
    // Lift needs full colours, so it runs before Master makes the palette picture.
    return Master(Lift(image, 0.8), {Presentation::Backdrop, BackdropColours, 0.5});
}

} // namespace pictures
