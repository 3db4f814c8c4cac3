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

// The orbit is the ellipse's horizontal half-axis; Tilt gives the vertical one.
struct Planet {
    double orbit;
    double angle; // radians; positive angles lie on the near half, below the sun
    double radius;
    Colour colour;
    bool ringed;
};

constexpr std::array<Planet, 4> Planets = {{
    {48.0, 2.3, 10.0, {0.90, 0.36, 0.22}, false},
    {76.0, 0.55, 14.0, {0.25, 0.50, 1.00}, false},
    {108.0, 3.75, 13.0, {0.95, 0.52, 0.25}, false},
    {142.0, 5.55, 17.0, {0.92, 0.80, 0.50}, true},
}};

// Gives the point on the track, above which the ball floats. For the first planet, x = 160 + 48 *
// cos 2.3 = 128.0 and y = 108 + 0.3 * 48 * sin 2.3 = 118.7.
Point PlanetPlace(const Planet& planet) {
    return {Sun.x + planet.orbit * Cos(planet.angle),
            Sun.y + Tilt * planet.orbit * Sin(planet.angle)};
}

Point BallPlace(const Planet& planet) {
    const Point place = PlanetPlace(planet);
    return {place.x, place.y - planet.radius - 3.0};
}

// Must agree with the p.y > Sun.y test used for the orbit lines: a positive sine puts the planet
// below the sun's centre, so it is drawn in the same pass as that half of its track.
bool Near(const Planet& planet) {
    return Sin(planet.angle) > 0.0;
}

// Distance to an orbit ellipse and whether the point lies on its near half.
double OrbitDistance(Point p, double orbit) {
    // The absolute value turns the distance to a filled ellipse into the distance to its outline;
    // callers subtract half the line's width from it.
    return std::abs(EllipseDistance(p, Sun, orbit, orbit * Tilt, 0.0));
}

// A planet's ring: a flat band around it, on the same tilt as the orbits.
double RingCover(Point p, Point centre, double radius) {
    const double outer = EllipseDistance(p, centre, radius * 2.1, radius * 2.1 * Tilt * 1.6, -0.2);
    const double inner = EllipseDistance(p, centre, radius * 1.5, radius * 1.5 * Tilt * 1.6, -0.2);
    // Cutting the inner ellipse out of the outer one leaves a band from 1.5 to 2.1 radii, which
    // for a radius of 14 is 21 to 29.4 across.
    return Cover(outer, 0.6) * (1.0 - Cover(inner, 0.6));
}

// --- The brass machine ---------------------------------------------------------------------

// Window light from the upper left.
constexpr double LightX = -0.55, LightY = -0.55, LightZ = 0.63;

// Polished brass by how much light a point returns: black in the turned-away shade, bronze,
// gold, and white where it mirrors the window. A flat tan reads as cardboard.
Colour Brass(double light) {
    constexpr Colour Black = {0.0, 0.0, 0.0};
    constexpr Colour Bronze = {0.42, 0.20, 0.05};
    constexpr Colour Gold = {1.00, 0.72, 0.24};
    constexpr Colour White = {1.00, 0.97, 0.86};
    const double t = Saturate(light);
    if (t < 0.35) return MixColour(Black, Bronze, t / 0.35);
    if (t < 0.75) return MixColour(Bronze, Gold, (t - 0.35) / 0.4);
    return MixColour(Gold, White, (t - 0.75) / 0.25);
}

// A round rod seen across: `across` runs from -1 to 1 over its width along the screen direction
// (nx, ny), which need not be normalised.
Colour Rod(double across, double nx, double ny) {
    const double n = Length(nx, ny);
    const double s = Clamp(across, -1.0, 1.0);
    const double z = Sqrt(1.0 - s * s);
    const SphereHit hit = {true, s * nx / n, s * ny / n, z};
    const double diffuse = Saturate(hit.nx * LightX + hit.ny * LightY + hit.nz * LightZ);
    const Colour shaded = ShadeSphere(hit, {1.0, 1.0, 1.0}, LightX, LightY, LightZ, 0.0, 0.6);
    return Brass(0.1 + 0.7 * diffuse + (shaded.r - diffuse));
}

Colour BrassBall(const SphereHit& hit) {
    const Colour shaded = ShadeSphere(hit, {1.0, 1.0, 1.0}, LightX, LightY, LightZ, 0.0, 0.8);
    return Brass(0.08 + 0.72 * shaded.r);
}

// A rod of half width `width` along the segment from a to b.
Colour Arm(Colour base, Point p, Point a, Point b, double width) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = Length(dx, dy);
    const double nx = -dy / length, ny = dx / length;
    const double across = ((p.x - a.x) * nx + (p.y - a.y) * ny) / width;
    return Over(base, Rod(across, nx, ny), Cover(SegmentDistance(p, a, b) - width, 0.8));
}

// Stars of several sizes and brightnesses: one at most in every 8-unit cell, kept clear of the
// cell's edge so that no neighbour needs looking at.
Colour Stars(Point p) {
    const uint32_t cx = static_cast<uint32_t>(p.x / 8.0), cy = static_cast<uint32_t>(p.y / 8.0);
    if (HashUnit(cx, cy, 131) >= 0.45) return {0.0, 0.0, 0.0};
    const Point star = {cx * 8.0 + 2.0 + 4.0 * HashUnit(cx, cy, 132),
                        cy * 8.0 + 2.0 + 4.0 * HashUnit(cx, cy, 133)};
    const double size = 0.5 + 1.1 * Pow(HashUnit(cx, cy, 134), 3.0);
    const double r = Length(p.x - star.x, p.y - star.y) / size;
    const double bright = 0.35 + 0.65 * HashUnit(cx, cy, 135);
    return Colour{0.85, 0.90, 1.0} * (bright * Exp(-r * r * 1.5));
}

// A clear night behind the machine: deep blue, paler round it.
Colour Night(Point p) {
    const double dx = (p.x - 160.0) / 220.0, dy = (p.y - 120.0) / 170.0;
    const double glow = Saturate(1.0 - (dx * dx + dy * dy));
    return Colour{0.01, 0.02, 0.07} + Colour{0.02, 0.06, 0.22} * (glow * glow) + Stars(p);
}

Colour Machine(Point p, Colour base, bool nearHalf) {
    constexpr double RingWidth = 2.2;
    for (double orbit : {48.0, 76.0, 108.0, 142.0}) {
        const bool onNearHalf = p.y > Sun.y;
        if (onNearHalf != nearHalf) continue;
        const double ex = p.x - Sun.x, ey = p.y - Sun.y;
        const double ry = orbit * Tilt;
        // Across the ring: outwards along the ellipse's gradient.
        const double d = EllipseDistance(p, Sun, orbit, ry, 0.0);
        base = Over(base, Rod(d / RingWidth, ex / (orbit * orbit), ey / (ry * ry)),
                    Cover(std::abs(d) - RingWidth, 0.8));
    }
    for (const Planet& planet : Planets) {
        if (Near(planet) != nearHalf) continue;
        const Point place = PlanetPlace(planet);
        const Point ball = BallPlace(planet);
        // The arm from the central shaft, and the post that carries the ball.
        base = Arm(base, p, Sun, place, 1.8);
        base = Arm(base, p, place, {place.x, place.y - planet.radius}, 1.4);
        if (planet.ringed) {
            const double ring = RingCover(p, ball, planet.radius);
            const double shade =
                0.55 + 0.45 * Saturate(0.5 - (p.x - ball.x) / (3.0 * planet.radius));
            base = Over(base, planet.colour * shade, ring);
        }
        const SphereHit hit = HitSphere(p, ball, planet.radius);
        if (hit.hit) base = ShadeSphere(hit, planet.colour, LightX, LightY, LightZ, 0.08, 0.85);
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
        // A flat wheel facing the viewer, bright on its upper left and with a polished rim.
        const double facing = Saturate(0.5 - (dx + dy) / (2.0 * w.radius));
        const double rim = Smoothstep(w.radius * 0.7, w.radius, r);
        base = Over(base, Brass(0.25 + 0.5 * facing + 0.3 * rim * facing), web);
        const SphereHit boss = HitSphere({p.x, w.centre.y + dy}, w.centre, w.radius * 0.25);
        if (boss.hit) base = BrassBall(boss);
    }
    return base;
}

// --- The heavens ----------------------------------------------------------------------------

// Ridges of a fractal: 1 along the lines where it crosses its middle, falling off either side.
double Ridges(double x, double y, int period, int octaves, uint32_t seed, double sharpness) {
    const double n = TileFractal(x, y, period, octaves, seed);
    return Pow(Saturate(1.0 - 2.0 * std::abs(n - 0.5) * sharpness), 3.0);
}

Colour Space(Point p) {
    const double cloud = Smoothstep(0.47, 0.85, TileFractal(p.x * 0.02, p.y * 0.02, 16, 5, 121));
    const double veil =
        Smoothstep(0.40, 0.8, TileFractal(p.x * 0.03 + 5.0, p.y * 0.03, 16, 4, 122));
    // Bright filaments where the clouds are, and dark dust lanes that cut across them.
    const double filaments = Ridges(p.x * 0.035, p.y * 0.035, 16, 4, 124, 3.0) * cloud;
    const double fine = Ridges(p.x * 0.08, p.y * 0.08, 32, 3, 125, 4.0) * cloud;
    const double lanes = Ridges(p.x * 0.025 + 3.0, p.y * 0.025, 16, 3, 126, 2.5);
    Colour sky = Colour{0.01, 0.01, 0.05} + Colour{0.30, 0.07, 0.40} * cloud +
                 Colour{0.03, 0.10, 0.32} * (veil * veil) + Colour{1.00, 0.50, 0.85} * filaments +
                 Colour{0.45, 0.55, 0.95} * (0.6 * fine);
    sky = sky * (1.0 - 0.95 * lanes * Saturate(cloud + veil));
    return sky + Stars(p);
}

Colour SunGlow(Point p, Colour base) {
    const double r = Length(p.x - Sun.x, p.y - Sun.y) / SunRadius;
    // The glow is 0.8 at the sun's edge and about 0.16 one radius further out.
    const double corona = Exp(-(r - 1.0) * 1.6) * 0.8;
    if (r < 1.0) {
        const double limb = 1.0 - 0.35 * r * r;
        // The disc replaces what lies beneath, hiding the far half of the scene, while the corona
        // outside it is added and lets the sky show through.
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
        const Point ball = BallPlace(planet);
        // Light from the sun: towards it across the screen, and out of or into the picture.
        double lx = -Cos(planet.angle), ly = -Tilt * Sin(planet.angle);
        double lz = -Sqrt(1.0 - Tilt * Tilt) * Sin(planet.angle);
        // Tipped towards the viewer so that every world shows a lit crescent at least.
        lz += 1.0;
        const double l = Length(Length(lx, ly), lz);
        lx /= l, ly /= l, lz /= l;
        if (planet.ringed)
            base = Over(base, planet.colour * 0.7, RingCover(p, ball, planet.radius));
        const SphereHit hit = HitSphere(p, ball, planet.radius);
        if (hit.hit) base = ShadeSphere(hit, planet.colour, lx, ly, lz, 0.2, 0.5);
    }
    return base;
}

Mastered Finish(const ColourImage& image) {
    // Half of each pixel's error is diffused, to soften banding in the gradients.
    return Master(Lift(image, 0.8), {Presentation::Crossfade, 256, 0.5});
}

} // namespace

Mastered DrawOrreryPicture() {
    return Finish(Paint(FrameWidth, FrameHeight, RowHeight, [](Point p) {
        Colour c = Night(p);
        // The shaft and its foot.
        const double half = 3.0 + (p.y - Sun.y) * 0.02;
        const double shaft =
            Cover(std::abs(p.x - Sun.x) - half, 0.8) * (p.y > Sun.y && p.y < 204.0 ? 1.0 : 0.0);
        c = Over(c, Rod((p.x - Sun.x) / half, 1.0, 0.0), shaft);
        const double foot = Cover(EllipseDistance(p, {Sun.x, 204.0}, 34.0, 8.0, 0.0), 0.8);
        const double footLight = Saturate(0.5 - (p.x - Sun.x) / 70.0 + (204.0 - p.y) / 16.0);
        c = Over(c, Brass(0.15 + 0.6 * footLight), foot);
        c = Gearing(p, c);
        c = Machine(p, c, false);
        const SphereHit sun = HitSphere(p, Sun, SunRadius);
        if (sun.hit) c = BrassBall(sun);
        return Machine(p, c, true);
    }));
}

Mastered DrawHeavensPicture() {
    return Finish(Paint(FrameWidth, FrameHeight, RowHeight, [](Point p) {
        Colour c = Heavens(p, Space(p), false);
        // Runs between the two passes so that the corona brightens the far planets but does not
        // wash over the near ones.
        c = SunGlow(p, c);
        return Heavens(p, c, true);
    }));
}

} // namespace pictures
