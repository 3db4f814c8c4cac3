#include "content/pictures/Moons.h"

#include "content/maths/Maths.h"
#include "content/pictures/Image.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Shapes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pictures {

using namespace orv::maths;

namespace {

constexpr int MapSize = 128;
constexpr double Centre = 63.5;
constexpr double RadiusX = 50.0;
// The warp shows a texel 0.84 times as tall as it is wide, so the disc is drawn taller to look
// round.
constexpr double RadiusY = RadiusX * 320.0 / 270.0;

struct Sea {
    Point centre;
    double rx, ry;
};

// The seas as a viewer knows them from the near side: a chain of broad dark plains across the
// upper left and the middle, the southern highlands bright.
constexpr Sea Seas[] = {
    {{-0.40, -0.28}, 0.42, 0.34}, // the rainy sea
    {{-0.62, 0.12}, 0.28, 0.48},  // the ocean of storms
    {{0.12, -0.36}, 0.26, 0.22},  // serenity
    {{0.36, -0.02}, 0.30, 0.24},  // tranquillity, running down to fertility
};

struct Crater {
    Point centre;
    double radius;
    double rays; // reach of its bright rays, 0 for none
};

constexpr Crater Craters[] = {
    {{-0.12, 0.72}, 0.07, 0.55}, // the young rayed crater of the south
    {{-0.40, -0.05}, 0.06, 0.30}, {{-0.70, -0.30}, 0.05, 0.0}, {{0.22, 0.55}, 0.09, 0.0},
    {{0.55, 0.62}, 0.06, 0.0},    {{0.05, 0.05}, 0.05, 0.0},   {{-0.05, 0.40}, 0.08, 0.0},
    {{0.70, 0.10}, 0.05, 0.0},
};

// Brightness of the moon's face 0..1: smooth dark seas with soft shores, bright highlands,
// craters with lit rims and shadowed floors, rays round the young ones, and the limb darkening
// towards the edge. Every feature is broad and soft: the warp shows the face in a few steps of
// light, and fine mottling breaks into patches of those steps.
double Face(double mx, double my) {
    double sea = 0.0;
    // The shores wander a little, so that the seas are not plain ellipses.
    const double shore = 0.12 * (TileFractal(mx * 2.0 + 8.0, my * 2.0 + 8.0, 64, 2, 9) - 0.5);
    for (const Sea& s : Seas) {
        const double d = Length((mx - s.centre.x) / s.rx, (my - s.centre.y) / s.ry) - 1.0;
        sea = std::max(sea, Smoothstep(0.25, -0.25, d + shore * 4.0));
    }
    double face = 0.95 - 0.45 * sea;
    for (const Crater& c : Craters) {
        const double d = Length(mx - c.centre.x, my - c.centre.y);
        if (c.rays > 0.0 && d < c.rays) {
            const double theta = Atan2(my - c.centre.y, mx - c.centre.x);
            const double ray = Pow(1.0 - 2.0 * CycleDistance(theta / TwoPi * 9.0 + 0.3), 4.0);
            face += 0.22 * ray * Pow(1.0 - d / c.rays, 2.0);
        }
        const double edge = d - c.radius;
        face -= 0.10 * Cover(edge, 0.03);
        face += 0.25 * Cover(std::abs(edge) - 0.012, 0.025);
    }
    face += 0.06 * (TileFractal(mx * 4.0 + 16.0, my * 4.0 + 16.0, 64, 2, 19) - 0.5);
    const double mu = Sqrt(Saturate(1.0 - mx * mx - my * my));
    return Saturate(face) * (0.7 + 0.3 * mu);
}

// The lit part lies right of the terminator, an ellipse across the disc at `terminator`
// (1: nothing lit, 0: half, -1: all).
std::vector<uint8_t> DrawPhase(double terminator) {
    std::vector<uint8_t> map(MapSize * MapSize);
    for (int y = 0; y < MapSize; ++y) {
        for (int x = 0; x < MapSize; ++x) {
            const double mx = (x - Centre) / RadiusX;
            const double my = (y - Centre) / RadiusY;
            const double edge = Cover(Length(mx, my) - 1.0, 0.03);
            const double across = Sqrt(1.0 - Saturate(my * my));
            const double lit = Smoothstep(-0.025, 0.025, mx - terminator * across) * edge;
            // The warp adds a quarter of the shine every frame onto a decaying picture, where
            // it settles at about six times that, on top of the coloured warp. The highlands
            // reach the whitened levels in all three channels at once, which shows white, so
            // that the lit face hides the clouds behind it; the seas stay below them, grey.
            // Earthshine keeps the dark side faintly visible.
            const double shine = lit * (0.10 + 0.52 * Face(mx, my)) + 0.05 * edge * (1.0 - lit);
            map[static_cast<size_t>(y * MapSize + x)] = GreyByte(1.0 - shine);
        }
    }
    return map;
}

} // namespace

std::vector<uint8_t> DrawCrescentMoon() {
    return DrawPhase(0.6);
}
std::vector<uint8_t> DrawHalfMoon() {
    return DrawPhase(0.0);
}
std::vector<uint8_t> DrawGibbousMoon() {
    return DrawPhase(-0.6);
}
std::vector<uint8_t> DrawFullMoon() {
    return DrawPhase(-1.05);
}

} // namespace pictures
