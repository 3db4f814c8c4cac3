#include "content/pictures/Moons.h"

#include "content/pictures/Image.h"
#include "content/pictures/Maths.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Shapes.h"

#include <cmath>
#include <iterator>

namespace pictures {

namespace {

constexpr int MapSize = 128;
constexpr double Centre = 63.5;
constexpr double RadiusX = 50.0;
// The warp shows a texel 0.84 times as tall as it is wide, so the disc is drawn taller to look
// round.
constexpr double RadiusY = RadiusX * 320.0 / 270.0;

// Brightness of the moon's face 0..1: dark seas, bright highlands and a few rayed craters.
double Face(double mx, double my) {
    const double seas =
        Smoothstep(0.46, 0.62, TileFractal(mx * 3.0 + 8.0, my * 3.0 + 8.0, 64, 4, 9));
    double face = 0.98 - 0.72 * seas;
    const Point craters[] = {{-0.3, 0.55}, {0.35, -0.4}, {0.1, 0.2}, {-0.55, -0.2}, {0.6, 0.35}};
    const double sizes[] = {0.12, 0.08, 0.06, 0.09, 0.05};
    for (size_t i = 0; i < std::size(craters); ++i) {
        const double d = CircleDistance({mx, my}, craters[i], sizes[i]);
        face -= 0.25 * Cover(d, 0.04);                  // floor
        face += 0.3 * Cover(std::abs(d) - 0.015, 0.03); // bright rim
    }
    // Mottled ground and a scatter of small craters: the warp shows the face in a few steps
    // of light only, and a smooth face would fall into contour bands.
    face += 0.22 * (TileFractal(mx * 6.0 + 16.0, my * 6.0 + 16.0, 64, 3, 19) - 0.5);
    Random random(61);
    for (int i = 0; i < 26; ++i) {
        const Point place = {random.Range(-0.9, 0.9), random.Range(-0.9, 0.9)};
        const double size = random.Range(0.025, 0.06);
        const double d = CircleDistance({mx, my}, place, size);
        face -= 0.18 * Cover(d, 0.03);
        face += 0.15 * Cover(std::abs(d) - 0.01, 0.025);
    }
    return Saturate(face);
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
            // it settles at about six times that, on top of the coloured warp: above 0.42 the
            // sum would reach the whitened levels and turn the seas mint. Earthshine keeps the
            // dark side faintly visible.
            const double shine = lit * (0.06 + 0.36 * Face(mx, my)) + 0.05 * edge * (1.0 - lit);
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
