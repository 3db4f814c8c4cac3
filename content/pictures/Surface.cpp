#include "content/pictures/Surface.h"

#include "content/pictures/Maths.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Shapes.h"

#include <array>

namespace pictures {

namespace {

constexpr double CentreX = FrameWidth / 2.0;
constexpr double CentreY = FrameHeight * RowHeight / 2.0;
constexpr double Lowest = -1e9;

// One part of the relief at a point: its height in pixel widths (Lowest where it is absent).
struct Relief {
    double height = Lowest;
    double engraving = 0.0;
    Colour albedo;
};

Relief Higher(const Relief& a, const Relief& b) {
    return b.height > a.height ? b : a;
}

constexpr Colour DarkBrass = {0.52, 0.36, 0.14};
constexpr Colour Brass = {0.78, 0.60, 0.27};
constexpr Colour SunGold = {1.00, 0.68, 0.22};

struct Planet {
    double orbit;  // distance from the centre
    double angle;  // radians, clockwise from the right
    double radius; // of its dome
    bool ringed;   // carries a flat ring
    Colour albedo;
};

constexpr std::array<double, 3> Orbits = {46.0, 64.0, 82.0};

constexpr std::array<Planet, 4> Planets = {{
    {46.0, -0.75, 6.5, false, {0.85, 0.38, 0.26}},
    {64.0, 2.55, 9.5, true, {0.80, 0.70, 0.45}},
    {82.0, 0.55, 8.0, false, {0.30, 0.52, 0.92}},
    {82.0, 4.25, 5.5, false, {0.35, 0.78, 0.66}},
}};

// A sphere cap standing on `base`: true sphere normals give the richest reflections.
double Dome(double distance, double radius, double base) {
    if (distance >= radius) return Lowest;
    return base + Sqrt(radius * radius - distance * distance);
}

// Engine-turned sunburst around the medallion: broad radial ridges under a slow swell, so that
// light runs round the field in streaks. A ridge tilts the normal, and the normal picks the
// light map's texel: steep or narrow ridges throw neighbouring pixels to distant texels, which
// the screen shows as dots and checkers. 56 shallow ridges to the turn, whose slope shrinks
// towards the middle where they crowd, keep neighbouring pixels a few texels apart. Its
// engraving stays near the middle, where the bump light never reaches: the field is left to the
// other lights, and the lit lines belong to the medallion.
Relief Field(double x, double y) {
    const double dx = x - CentreX, dy = y - CentreY;
    const double r = Length(dx, dy);
    const double ridge = Sin(Atan2(dy, dx) * 56.0);
    const double swell = Sin(r * 0.07);
    const double depth = 0.6 * Smoothstep(100.0, 170.0, r);
    return {depth * ridge + 3.0 * swell, 0.5 + 0.1 * ridge, DarkBrass * (0.55 + 0.1 * ridge)};
}

// The toothed ring around the plate, turned in fine concentric grooves.
Relief GearRing(double r, double theta) {
    constexpr int Teeth = 48;
    const double phase = Fract(theta / TwoPi * Teeth);
    const double tooth = Smoothstep(0.12, 0.28, phase) * (1.0 - Smoothstep(0.62, 0.78, phase));
    const double outer = 110.0 + 7.0 * tooth;
    if (r > outer) return {};
    const double bevel = Smoothstep(outer, outer - 2.5, r);
    return {5.0 + 3.0 * bevel, 0.5 + 0.5 * Sin(r * 0.4), DarkBrass};
}

// Rounded rim that frames the plate; its engraving follows the rounding, crest in the middle.
Relief Rim(double r) {
    const double d = r - 104.0;
    if (d * d >= 25.0) return {};
    return {7.0 + Sqrt(25.0 - d * d), 0.5 + 0.5 * Cos(d * Pi / 5.0), Brass};
}

constexpr double PlateRadius = 101.0;

// The plate bulges like a watch glass, so that its reflection changes everywhere across it.
double PlateHeight(double r) {
    return 6.0 + 20.0 * (1.0 - (r * r) / (PlateRadius * PlateRadius));
}

// The plate: engraved with a wavy guilloche, a zodiac band and the orbit grooves.
Relief Plate(double r, double theta) {
    if (r > PlateRadius) return {};
    // Guilloche waves about 19 pixels apart (ten frame rows): finer ones break into stepped
    // dashes on the frame's 133 rows.
    double engraving = 0.5 + 0.5 * Sin(r * 0.33 + 1.6 * Sin(theta * 9.0));
    if (r > 88.0 && r < 98.0) {
        // The zodiac band: twelve dividers across fine turned rings.
        const double line = 1.0 - Smoothstep(0.0, 0.1, CycleDistance(theta / TwoPi * 12.0));
        const double rings = 0.5 + 0.5 * Sin(r * 0.4);
        engraving = line > rings ? line : rings;
    }
    for (double orbit : Orbits)
        engraving += Smoothstep(4.0, 0.0, r > orbit ? r - orbit : orbit - r);
    engraving = Saturate(engraving);
    return {PlateHeight(r) + 0.3 * engraving, engraving, Brass * (1.0 - 0.25 * engraving)};
}

// The sun in the middle, a dome with a crown of rays.
Relief Sun(double r, double theta) {
    Relief sun{Dome(r, 24.0, PlateHeight(r)), 0.0, SunGold};
    if (sun.height > Lowest) {
        sun.engraving = 0.5 + 0.5 * Sin(r * 0.35 + 1.5 * Sin(theta * 7.0));
        return sun;
    }
    const double ray = 1.0 - 2.0 * CycleDistance(theta / TwoPi * 16.0);
    const double reach = 24.0 + 14.0 * ray * ray;
    if (r > reach) return {};
    return {PlateHeight(r) + 1.0 + 5.0 * (reach - r) / 14.0, ray, SunGold * 0.9};
}

Relief PlanetAt(const Planet& p, double x, double y) {
    const double px = CentreX + p.orbit * Cos(p.angle);
    const double py = CentreY + p.orbit * Sin(p.angle);
    const double dx = x - px;
    const double dy = y - py;
    const double base = PlateHeight(p.orbit) + 1.0;
    // Each dome is turned in one broad ring: a crest on its top, a groove at its foot.
    const double distance = Length(dx, dy);
    Relief planet{Dome(distance, p.radius, base), 0.5 + 0.5 * Cos(Pi * distance / p.radius),
                  p.albedo};
    if (p.ringed) {
        // A thin tilted ring: an ellipse band around the dome, lying lower than its top.
        const double ex = (dx * 0.94 + dy * 0.34) / (p.radius * 1.9);
        const double ey = (-dx * 0.34 + dy * 0.94) / (p.radius * 0.7);
        const double e = Length(ex, ey);
        if (e > 0.78 && e < 1.0) {
            const double across = (e - 0.78) / 0.22;
            const Relief ring{base + p.radius * 0.5 + 1.5 * Sin(across * Pi),
                              0.5 - 0.5 * Cos(TwoPi * across), p.albedo * 0.8};
            planet = Higher(planet, ring);
        }
    }
    return planet;
}

Relief Evaluate(double x, double y) {
    const double dx = x - CentreX;
    const double dy = y - CentreY;
    const double r = Length(dx, dy);
    const double theta = Atan2(dy, dx);
    Relief relief = Field(x, y);
    relief = Higher(relief, GearRing(r, theta));
    relief = Higher(relief, Rim(r));
    relief = Higher(relief, Plate(r, theta));
    relief = Higher(relief, Sun(r, theta));
    for (const Planet& planet : Planets) relief = Higher(relief, PlanetAt(planet, x, y));
    return relief;
}

constexpr double HighestPoint = 50.0; // the top of the sun

} // namespace

Image<SurfaceSample> BuildSurface() {
    // Supersampled normals: 2 x 4 samples per frame pixel, which is 1 x 1.8 square units.
    constexpr int SamplesX = 2;
    constexpr int SamplesY = 4;
    constexpr double Step = 0.35; // finite-difference step for the gradient
    Image<SurfaceSample> surface(FrameWidth, FrameHeight);
    surface.Fill([&](int px, int py) {
        SurfaceSample sample;
        double nx = 0.0, ny = 0.0, nz = 0.0;
        Colour albedo;
        double engraving = 0.0, height = 0.0;
        for (int sy = 0; sy < SamplesY; ++sy) {
            for (int sx = 0; sx < SamplesX; ++sx) {
                const double x = px + (sx + 0.5) / SamplesX;
                const double y = (py + (sy + 0.5) / SamplesY) * RowHeight;
                const Relief here = Evaluate(x, y);
                const double hx = (Evaluate(x + Step, y).height - Evaluate(x - Step, y).height);
                const double hy = (Evaluate(x, y + Step).height - Evaluate(x, y - Step).height);
                // Steps across a cliff between parts give huge slopes; the normal then lies
                // almost flat, which is what a vertical wall shows.
                const double gx = -hx / (2.0 * Step);
                const double gy = -hy / (2.0 * Step);
                const double length = Length(Length(gx, gy), 1.0);
                nx += gx / length;
                ny += gy / length;
                nz += 1.0 / length;
                albedo = albedo + here.albedo;
                engraving += here.engraving;
                height += here.height;
            }
        }
        const double n = Length(Length(nx, ny), nz);
        constexpr double Count = SamplesX * SamplesY;
        sample.nx = nx / n;
        sample.ny = ny / n;
        sample.nz = nz / n;
        sample.albedo = albedo * (1.0 / Count);
        sample.engraving = engraving / Count;
        sample.height = Saturate(height / Count / HighestPoint);
        return sample;
    });
    return surface;
}

} // namespace pictures
