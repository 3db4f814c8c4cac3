#include "content/pictures/Orrery.h"

#include "content/maths/Maths.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Render.h"
#include "content/pictures/Surface.h"

#include <array>
#include <cmath>

namespace pictures {

using namespace orv::maths;

namespace {

// The machine seen from a little above: orbits are ellipses flattened to this ratio.
constexpr double Tilt = 0.3;
constexpr Point Sun = {160.0, 108.0};
constexpr double SunRadius = 22.0;

struct Planet {
    double orbit;
    double angle; // radians; positive angles lie on the near half, below the sun
    double radius;
    Colour colour;
    bool ringed;
};

constexpr std::array<Planet, 4> Planets = {{
    {48.0, 2.3, 7.0, {0.90, 0.40, 0.28}, false},
    {76.0, 0.55, 10.0, {0.30, 0.55, 0.95}, false},
    {108.0, 3.75, 9.0, {0.95, 0.55, 0.30}, false},
    {142.0, 5.55, 14.0, {0.88, 0.78, 0.52}, true},
}};

Point PlanetPlace(const Planet& planet) {
    return {Sun.x + planet.orbit * Cos(planet.angle),
            Sun.y + Tilt * planet.orbit * Sin(planet.angle)};
}

bool Near(const Planet& planet) {
    return Sin(planet.angle) > 0.0;
}

// Distance to an orbit ellipse and whether the point lies on its near half.
double OrbitDistance(Point p, double orbit) {
    return std::abs(EllipseDistance(p, Sun, orbit, orbit * Tilt, 0.0));
}

// A planet's ring: a flat band around it, on the same tilt as the orbits.
double RingCover(Point p, Point centre, double radius) {
    const double outer = EllipseDistance(p, centre, radius * 2.1, radius * 2.1 * Tilt * 1.6, -0.2);
    const double inner = EllipseDistance(p, centre, radius * 1.5, radius * 1.5 * Tilt * 1.6, -0.2);
    return Cover(outer, 0.6) * (1.0 - Cover(inner, 0.6));
}

// --- The brass machine ---------------------------------------------------------------------

constexpr Colour BrassColour = {0.85, 0.62, 0.26};
// Window light from the upper left.
constexpr double LightX = -0.55, LightY = -0.55, LightZ = 0.63;

Colour Study(Point p) {
    const double dx = (p.x - 160.0) / 200.0, dy = (p.y - 100.0) / 160.0;
    const double vignette = Saturate(1.0 - (dx * dx + dy * dy));
    Colour wall = Colour{0.13, 0.07, 0.04} * (0.2 + 0.8 * vignette * vignette);
    if (p.y > 196.0) {
        // The table top, with a faint grain.
        const double grain = TileFractal(p.x * 0.02, p.y * 0.3, 64, 3, 111);
        wall = Colour{0.30, 0.16, 0.07} * (0.6 + 0.4 * grain) * (0.35 + 0.65 * vignette);
    }
    return wall;
}

Colour Machine(Point p, Colour base, bool nearHalf) {
    for (double orbit : {48.0, 76.0, 108.0, 142.0}) {
        const bool onNearHalf = p.y > Sun.y;
        if (onNearHalf != nearHalf) continue;
        base = Over(base, BrassColour * 0.8, Cover(OrbitDistance(p, orbit) - 1.4, 0.8));
    }
    for (const Planet& planet : Planets) {
        if (Near(planet) != nearHalf) continue;
        const Point place = PlanetPlace(planet);
        // The arm from the central shaft, and the post that carries the ball.
        base = Over(base, BrassColour * 0.7, Cover(SegmentDistance(p, Sun, place) - 1.3, 0.8));
        if (planet.ringed)
            base = Over(base, planet.colour * 0.8, RingCover(p, place, planet.radius));
        const SphereHit hit = HitSphere(p, {place.x, place.y - planet.radius - 3.0}, planet.radius);
        const double post =
            Cover(SegmentDistance(p, place, {place.x, place.y - planet.radius}) - 1.0, 0.8);
        base = Over(base, BrassColour * 0.6, post);
        if (hit.hit) base = ShadeSphere(hit, planet.colour, LightX, LightY, LightZ, 0.2, 0.6);
    }
    return base;
}

// The gear train in the foot that turns the arms: two wheels meshing either side of the shaft.
Colour Gearing(Point p, Colour base) {
    struct Wheel {
        Point centre;
        double radius;
        int teeth;
        double turn;
    };
    constexpr Wheel Wheels[] = {{{128.0, 190.0}, 15.0, 16, 0.0}, {{188.0, 188.0}, 11.0, 12, 0.13}};
    for (const Wheel& w : Wheels) {
        const double dx = p.x - w.centre.x, dy = (p.y - w.centre.y) / 0.8;
        const double r = Length(dx, dy);
        const double tooth = CycleDistance(Atan2(dy, dx) / TwoPi * w.teeth + w.turn);
        const double edge = w.radius + 3.0 * Smoothstep(0.3, 0.2, tooth);
        const double wheel = Cover(r - edge, 0.8) * (1.0 - Cover(r - w.radius * 0.35, 0.8));
        const double spokes =
            Cover(CycleDistance(Atan2(dy, dx) / TwoPi * 4.0) * TwoPi / 4.0 * r - 1.5, 0.8);
        const double web = Saturate(wheel * (r > w.radius * 0.75 ? 1.0 : spokes));
        const double light = 0.55 + 0.45 * Saturate(0.5 - (dx + dy) / (2.0 * w.radius));
        base = Over(base, BrassColour * light, web);
        base = Over(base, BrassColour * 0.9, Cover(r - w.radius * 0.25, 0.8));
    }
    return base;
}

// --- The heavens ----------------------------------------------------------------------------

Colour Space(Point p) {
    const double nebula = Smoothstep(0.5, 0.9, TileFractal(p.x * 0.02, p.y * 0.02, 16, 5, 121));
    const double veil =
        Smoothstep(0.45, 0.8, TileFractal(p.x * 0.03 + 5.0, p.y * 0.03, 16, 4, 122));
    Colour sky = Colour{0.01, 0.01, 0.04} + Colour{0.35, 0.10, 0.45} * nebula +
                 Colour{0.03, 0.10, 0.30} * veil * veil;
    const double sparkle =
        HashUnit(static_cast<uint32_t>(p.x * 1.5), static_cast<uint32_t>(p.y * 0.8), 123);
    if (sparkle > 0.996) sky = sky + Colour{0.9, 0.9, 1.0} * ((sparkle - 0.996) / 0.004);
    return sky;
}

Colour SunGlow(Point p, Colour base) {
    const double r = Length(p.x - Sun.x, p.y - Sun.y) / SunRadius;
    const double corona = Exp(-(r - 1.0) * 1.6) * 0.8;
    if (r < 1.0) {
        const double limb = 1.0 - 0.35 * r * r;
        return Colour{1.0, 0.95 * limb, 0.65 * limb * limb};
    }
    return base + Colour{1.0, 0.55, 0.15} * corona;
}

Colour Heavens(Point p, Colour base, bool nearHalf) {
    for (double orbit : {48.0, 76.0, 108.0, 142.0}) {
        if ((p.y > Sun.y) != nearHalf) continue;
        const double dots = 0.5 + 0.5 * Sin(Atan2((p.y - Sun.y) / Tilt, p.x - Sun.x) * orbit * 0.5);
        base = Over(base, Colour{0.35, 0.40, 0.65},
                    0.5 * dots * Cover(OrbitDistance(p, orbit) - 0.4, 0.8));
    }
    for (const Planet& planet : Planets) {
        if (Near(planet) != nearHalf) continue;
        const Point place = PlanetPlace(planet);
        const Point ball = {place.x, place.y - planet.radius - 3.0};
        // Light from the sun: towards it across the screen, and out of or into the picture.
        double lx = -Cos(planet.angle), ly = -Tilt * Sin(planet.angle);
        double lz = -Sqrt(1.0 - Tilt * Tilt) * Sin(planet.angle);
        const double l = Length(Length(lx, ly), lz);
        lx /= l, ly /= l, lz /= l;
        if (planet.ringed)
            base = Over(base, planet.colour * 0.6, RingCover(p, ball, planet.radius));
        const SphereHit hit = HitSphere(p, ball, planet.radius);
        if (hit.hit) base = ShadeSphere(hit, planet.colour, lx, ly, lz, 0.03, 0.3);
    }
    return base;
}

Mastered Finish(const ColourImage& image) {
    return Master(Lift(image, 0.8), {Presentation::Crossfade, 256, 0.5});
}

} // namespace

Mastered DrawOrreryPicture() {
    return Finish(Paint(FrameWidth, FrameHeight, RowHeight, [](Point p) {
        Colour c = Study(p);
        // The shaft and its foot on the table.
        const double shaft = Cover(std::abs(p.x - Sun.x) - 3.0 - (p.y - Sun.y) * 0.02, 0.8) *
                             (p.y > Sun.y && p.y < 204.0 ? 1.0 : 0.0);
        const double shade = 0.55 + 0.45 * Saturate(0.5 - (p.x - Sun.x) / 8.0);
        c = Over(c, BrassColour * shade, shaft);
        const double foot = Cover(EllipseDistance(p, {Sun.x, 204.0}, 34.0, 8.0, 0.0), 0.8);
        c = Over(c, BrassColour * (0.4 + 0.3 * Saturate((204.0 - p.y) / 8.0 + 0.5)), foot);
        c = Gearing(p, c);
        c = Machine(p, c, false);
        const SphereHit sun = HitSphere(p, Sun, SunRadius);
        if (sun.hit) c = ShadeSphere(sun, {1.0, 0.72, 0.30}, LightX, LightY, LightZ, 0.25, 0.9);
        return Machine(p, c, true);
    }));
}

Mastered DrawHeavensPicture() {
    return Finish(Paint(FrameWidth, FrameHeight, RowHeight, [](Point p) {
        Colour c = Heavens(p, Space(p), false);
        c = SunGlow(p, c);
        return Heavens(p, c, true);
    }));
}

} // namespace pictures
