#include "content/pictures/Moons.h"

#include "content/maths/Maths.h"
#include "content/pictures/Image.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Shapes.h"

#include <vector>

namespace pictures {

using namespace orv::maths;

namespace {

constexpr int MapSize = 128;
constexpr double Centre = 63.5;
constexpr double Radius = 50.0;
// The warp shows a texel 0.84 times as tall as it is wide, turned by the warp's rocking angle (-11
// to +32 degrees, lingering near the top). No one source shape is round on screen at every angle:
// a disc 1.15 times as long as it is wide, its long axis tilted 15 degrees, keeps the moon within
// 1.15 of round over the whole rock (1.08 on average), where a disc drawn upright 1.185 times
// taller reaches 1.2 (1.11).
constexpr double Stretch = 1.15;
constexpr double Tilt = 15.0 * Pi / 180.0;
// Samples per texel along each axis: crater rims and the terminator are finer than a texel.
constexpr int Fine = 4;
constexpr int FineSize = MapSize * Fine;

struct Offset {
    double x, y;
};

// Turns (x, y) by the tilt, scales it along the turned axes and turns it back.
Offset AlongTilt(double x, double y, double alongX, double alongY) {
    const double c = Cos(Tilt), s = Sin(Tilt);
    const double u = (c * x + s * y) * alongX, v = (c * y - s * x) * alongY;
    return {c * u - s * v, s * u + c * v};
}

// A point of the near hemisphere, in units of the moon's radius, z towards the viewer.
struct Normal {
    double x = 0.0, y = 0.0, z = 0.0;
};

double Dot(const Normal& a, const Normal& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Normal OnSphere(double x, double y) {
    return {x, y, Sqrt(Saturate(1.0 - x * x - y * y))};
}

struct Sea {
    double x, y, rx, ry;
};

// The seas as a viewer knows them from the near side: a chain of dark plains across the upper
// left and the middle, the southern highlands bright. They are darker than the highlands but
// far from black, as on the real moon, so that the face reads as one lit body.
constexpr Sea Seas[] = {
    {-0.40, -0.30, 0.36, 0.30}, // the rainy sea
    {-0.64, 0.10, 0.24, 0.44},  // the ocean of storms
    {0.12, -0.38, 0.22, 0.19},  // serenity
    {0.38, -0.04, 0.26, 0.21},  // tranquillity
    {0.58, 0.26, 0.14, 0.16},   // fertility
    {-0.30, 0.42, 0.16, 0.12},  // clouds
};

struct Crater {
    Normal centre;
    double radius; // chord length on the unit sphere
    double rays;   // reach of its bright rays, 0 for none
};

// The named craters and a scatter of smaller ones, most in the highlands. Every crater is at
// least two texels across, so that the warp shows it as a shape and not as a flickering dot.
std::vector<Crater> Craters() {
    std::vector<Crater> craters = {
        {OnSphere(-0.10, 0.70), 0.085, 0.60}, // the young rayed crater of the south
        {OnSphere(-0.36, -0.04), 0.075, 0.35}, {OnSphere(-0.74, -0.32), 0.06, 0.0},
        {OnSphere(0.24, 0.56), 0.10, 0.0},     {OnSphere(0.56, 0.60), 0.07, 0.0},
        {OnSphere(0.05, 0.30), 0.09, 0.0},     {OnSphere(0.72, 0.08), 0.06, 0.0},
        {OnSphere(-0.52, 0.60), 0.08, 0.0},    {OnSphere(0.36, 0.80), 0.07, 0.0},
    };
    Random random(61);
    for (int i = 0; i < 60; ++i) {
        const double x = random.Range(-0.95, 0.95), y = random.Range(-0.95, 0.95);
        const double size = random.Unit();
        if (x * x + y * y > 0.88) continue;
        craters.push_back({OnSphere(x, y), 0.035 + 0.05 * size * size * size, 0.0});
    }
    return craters;
}

// Height and albedo of the surface at a point of the near hemisphere.
struct Ground {
    double height = 0.0;
    double albedo = 0.0;
};

// What sets the full moon apart from the phases: with the light from the front there are no
// shadows, so its face has only albedo to show, and it needs more of it than a crescent does.
struct Face {
    double brightness; // the shine of the brightest highland
    double limbFloor;  // the shine at the rim against the centre's
    bool fullDetail;   // seas with ragged shores and tone, fine highland grain, long rays
};

// A bright streak of ejecta from a young crater, in the tangent plane round it.
struct Ray {
    double angle, width, reach;
};

// A young crater whose ejecta crosses the full moon: a bright halo and a fan of rays. The
// crater's bowl itself is one of Craters().
struct RayedCrater {
    Normal centre;
    double radius, brightness;
    std::vector<Ray> rays;
};

std::vector<RayedCrater> RayedCraters() {
    struct Seed {
        double x, y, radius, brightness, reach;
        int count;
    };
    constexpr Seed Seeds[] = {
        {-0.10, 0.70, 0.085, 0.75, 0.95, 13},  // the great ray system of the south
        {-0.36, -0.04, 0.075, 0.75, 0.42, 10}, // the rays spread over the rainy sea and the ocean
        {-0.58, -0.02, 0.045, 0.65, 0.28, 8},  // a smaller fan in the ocean of storms
        {-0.72, -0.20, 0.035, 0.80, 0.20, 6},  // the brightest spot of the face, small
        {0.60, -0.16, 0.035, 0.60, 0.22, 6},   // a bright fan in the eastern highlands
    };
    Random random(83);
    std::vector<RayedCrater> craters;
    for (const Seed& s : Seeds) {
        RayedCrater c{OnSphere(s.x, s.y), s.radius, s.brightness, {}};
        for (int i = 0; i < s.count; ++i) {
            // Uneven fans: rays bunch and vary in length, as ejecta does.
            const double angle = (i + random.Range(-0.35, 0.35)) * TwoPi / s.count;
            c.rays.push_back({angle, random.Range(0.05, 0.12), s.reach * random.Range(0.45, 1.0)});
        }
        craters.push_back(std::move(c));
    }
    return craters;
}

// How far into the seas a point lies, 0 on the highlands to 1 deep inside, with ragged shores:
// the edges wander at two scales and fade over a broad band, so the seas read as stained plains
// and not as cut-out ovals.
double SeaDepth(const Normal& n, bool ragged) {
    const double shore =
        0.5 * (TileFractal(n.x * 3.0 + 8.0, n.y * 3.0 + 8.0, 64, 3, 9) - 0.5) +
        (ragged ? 0.35 * (TileFractal(n.x * 9.0 + 4.0, n.y * 9.0 + 4.0, 64, 3, 29) - 0.5) : 0.0);
    // The phases take the deepest sea at each point; the full moon lets overlapping seas merge.
    double sea = 0.0, land = 1.0;
    for (const Sea& s : Seas) {
        const double d = Length((n.x - s.x) / s.rx, (n.y - s.y) / s.ry) - 1.0;
        const double here =
            ragged ? Smoothstep(0.3, -0.45, d + shore) : Smoothstep(0.2, -0.2, d + shore);
        sea = here > sea ? here : sea;
        land *= 1.0 - here;
    }
    return ragged ? 1.0 - land : sea;
}

// The full moon's extra albedo: tone inside the seas (darker hearts, lighter lava flows), a fine
// grain across the highlands that takes the place of the shadows it lacks, and the rays.
double FullFaceAlbedo(const Normal& n, double sea, const std::vector<RayedCrater>& rayed) {
    const double flows = TileFractal(n.x * 6.0 + 20.0, n.y * 6.0 + 20.0, 64, 3, 37) - 0.5;
    const double grain = TileFractal(n.x * 16.0 + 2.0, n.y * 16.0 + 2.0, 64, 3, 41) - 0.5;
    double albedo = sea * (0.22 * flows - 0.06 - 0.08 * Smoothstep(0.6, 1.0, sea));
    albedo += (1.0 - sea) * 0.30 * grain;
    for (const RayedCrater& c : rayed) {
        const double dx = n.x - c.centre.x, dy = n.y - c.centre.y, dz = n.z - c.centre.z;
        const double d = Sqrt(dx * dx + dy * dy + dz * dz);
        // A bright halo of fresh ejecta round the crater, then the rays.
        const double halo = Exp(-Pow(d / (2.2 * c.radius), 2.0));
        double streak = 0.0;
        const double theta = Atan2(dy, dx);
        for (const Ray& r : c.rays) {
            if (d > r.reach) continue;
            const double off = CycleDistance((theta - r.angle) / TwoPi) * TwoPi * d;
            // Rays keep their width in distance, not in angle, and fade towards their ends.
            const double across = off / (r.width * (0.35 + 0.65 * Saturate(d / 0.3)) * 0.5);
            const double along = 1.0 - d / r.reach;
            const double here = Exp(-across * across) * along;
            streak = here > streak ? here : streak;
        }
        const double patchy = 0.75 + 0.5 * grain;
        albedo += c.brightness * (0.25 * halo + streak * patchy * (d > c.radius ? 1.0 : 0.0));
    }
    return albedo;
}

Ground Surface(const Normal& n, const std::vector<Crater>& craters,
               const std::vector<RayedCrater>& rayed, bool fullDetail) {
    const double sea = SeaDepth(n, fullDetail);
    Ground g;
    g.albedo = 1.0 - 0.40 * sea +
               0.10 * (TileFractal(n.x * 5.0 + 16.0, n.y * 5.0 + 16.0, 64, 3, 19) - 0.5);
    if (fullDetail) g.albedo += FullFaceAlbedo(n, sea, rayed);
    for (const Crater& c : craters) {
        const double dx = n.x - c.centre.x, dy = n.y - c.centre.y, dz = n.z - c.centre.z;
        const double d = Sqrt(dx * dx + dy * dy + dz * dz) / c.radius;
        // A bowl with a raised rim that falls away outside it.
        if (d < 1.0) g.height -= 0.45 * c.radius * (1.0 - d * d);
        const double rim = (d - 1.0) / 0.28;
        g.height += 0.16 * c.radius * Exp(-rim * rim);
        g.albedo += 0.10 * Exp(-rim * rim) - (d < 1.0 ? 0.05 : 0.0);
        if (!fullDetail && c.rays > 0.0 && d * c.radius < c.rays) {
            const double theta = Atan2(dy, dx);
            const double ray = Pow(1.0 - 2.0 * CycleDistance(theta / TwoPi * 11.0 + 0.3), 5.0);
            g.albedo += 0.28 * ray * Pow(1.0 - d * c.radius / c.rays, 2.0) * (d > 1.0 ? 1.0 : 0.0);
        }
    }
    // The rays and their haloes stand well above the highlands round them.
    g.albedo = Clamp(g.albedo, 0.0, fullDetail ? 1.8 : 1.15);
    return g;
}

// The warp's sum saturates near a shine of 0.6, so the highlands are bent smoothly under it: the
// brightest keep their craters and rays in place of a flat white.
double Knee(double shine) {
    constexpr double Start = 0.5, Room = 0.2;
    return shine < Start ? shine : Start + Room * (1.0 - Exp(-(shine - Start) / Room));
}

// The moon lit from `phase` radians round from the viewer towards the right (0: full, pi/2:
// the first quarter).
std::vector<uint8_t> DrawPhase(double phase, const Face& face) {
    const std::vector<Crater> craters = Craters();
    // Only the full moon shows the long rays; the phases draw their own short ones from Craters().
    const std::vector<RayedCrater> rayed =
        face.fullDetail ? RayedCraters() : std::vector<RayedCrater>{};
    const Normal sun = {Sin(phase), -0.12 * Sin(phase), Cos(phase)};
    // Height and albedo on the fine grid, then the light on it from the height's slopes.
    std::vector<Ground> ground(static_cast<size_t>(FineSize * FineSize));
    auto disc = [](int fx, int fy) {
        const Offset p =
            AlongTilt((fx + 0.5) / Fine - 0.5 - Centre, (fy + 0.5) / Fine - 0.5 - Centre,
                      1.0 / Radius, 1.0 / (Radius * Stretch));
        return Normal{p.x, p.y, 0.0};
    };
    for (int fy = 0; fy < FineSize; ++fy)
        for (int fx = 0; fx < FineSize; ++fx) {
            const Normal p = disc(fx, fy);
            if (p.x * p.x + p.y * p.y < 1.0)
                ground[static_cast<size_t>(fy * FineSize + fx)] =
                    Surface(OnSphere(p.x, p.y), craters, rayed, face.fullDetail);
        }
    auto height = [&](int fx, int fy) {
        fx = fx < 0 ? 0 : (fx >= FineSize ? FineSize - 1 : fx);
        fy = fy < 0 ? 0 : (fy >= FineSize ? FineSize - 1 : fy);
        return ground[static_cast<size_t>(fy * FineSize + fx)].height;
    };
    std::vector<double> shine(static_cast<size_t>(MapSize * MapSize), 0.0);
    for (int fy = 0; fy < FineSize; ++fy)
        for (int fx = 0; fx < FineSize; ++fx) {
            const Normal p = disc(fx, fy);
            const double r = Length(p.x, p.y);
            if (r >= 1.0) continue;
            const Normal n = OnSphere(p.x, p.y);
            // The slopes of the relief tilt the sphere's normal: crater walls facing the sun
            // light up and the far walls fall into shadow, most of all near the terminator.
            const Offset slope = AlongTilt((height(fx + 1, fy) - height(fx - 1, fy)) * Fine / 2.0,
                                           (height(fx, fy + 1) - height(fx, fy - 1)) * Fine / 2.0,
                                           Radius, Radius * Stretch);
            Normal tilted = {n.x - slope.x * n.z, n.y - slope.y * n.z, n.z};
            const double length = Sqrt(Dot(tilted, tilted));
            tilted = {tilted.x / length, tilted.y / length, tilted.z / length};
            const double facing = Dot(tilted, sun);
            const double broad = Dot(n, sun);
            // The moon's dust scatters light back the way it came (Lommel-Seeliger), so a thin
            // crescent is as bright as the full face; a soft terminator, the light rising
            // steeply past it, and the face darkening towards the limb; the night side keeps a
            // little earthshine.
            const double scatter = 2.0 * Saturate(facing) / (Saturate(facing) + n.z + 0.05);
            const double lit = Smoothstep(-0.03, 0.12, broad) * Clamp(scatter, 0.0, 1.05);
            const double limb = face.limbFloor + (1.0 - face.limbFloor) * Sqrt(n.z);
            const double edge = Smoothstep(1.0, 0.95, r);
            const Ground& g = ground[static_cast<size_t>(fy * FineSize + fx)];
            const double value =
                (face.brightness * g.albedo * lit * limb + 0.045 * (1.0 - lit)) * edge;
            shine[static_cast<size_t>((fy / Fine) * MapSize + fx / Fine)] += value / (Fine * Fine);
        }
    // The warp adds a quarter of the shine every frame onto a decaying picture, where it
    // settles at about six times that, on top of the coloured warp. The lit highlands reach the
    // whitened levels in all three channels at once, which shows white, so that the face hides
    // the clouds behind it; the seas and the shadows stay below them, grey.
    std::vector<uint8_t> map(shine.size());
    for (size_t i = 0; i < map.size(); ++i) map[i] = GreyByte(1.0 - Knee(shine[i]));
    return map;
}

} // namespace

std::vector<uint8_t> DrawCrescentMoon() {
    return DrawPhase(2.1, {0.72, 0.72, false});
}
std::vector<uint8_t> DrawHalfMoon() {
    return DrawPhase(Pi / 2.0, {0.70, 0.72, false});
}
std::vector<uint8_t> DrawGibbousMoon() {
    return DrawPhase(0.9, {0.70, 0.72, false});
}
// The full moon spends the levels on its own range: its highlands a little under the phases'
// so that the rays and haloes stand above them, and the rim darkened well below the centre so
// that it reads as a sphere.
std::vector<uint8_t> DrawFullMoon() {
    return DrawPhase(0.05, {0.68, 0.45, true});
}

} // namespace pictures
