/*
 * Blends hashed values from the four lattice corners round a point, wrapping corner indices before
 * hashing so opposite edges agree; the fractal sums such layers.
 */
#include "content/pictures/Noise.h"

#include "content/maths/Maths.h"

namespace pictures {

using namespace orv::maths;

namespace {

int Wrap(int value, int period) {
    // A remainder keeps the dividend's sign: -1 with period 64 stays -1, then becomes 63.
    return ((value % period) + period) % period;
}

double Fade(double t) {
    // Slope and curvature vanish at 0 and 1, so neighbouring cells join without creases.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

} // namespace

double TileNoise(double x, double y, int period, uint32_t seed) {
    const double fx = Floor(x);
    const double fy = Floor(y);
    const int x0 = Wrap(static_cast<int>(fx), period);
    const int y0 = Wrap(static_cast<int>(fy), period);
    const int x1 = Wrap(x0 + 1, period);
    const int y1 = Wrap(y0 + 1, period);
    auto corner = [seed](int cx, int cy) {
        return HashUnit(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), seed);
    };
    const double tx = Fade(x - fx);
    const double ty = Fade(y - fy);
    return Mix(Mix(corner(x0, y0), corner(x1, y0), tx), Mix(corner(x0, y1), corner(x1, y1), tx),
               ty);
}

double TileFractal(double x, double y, int period, int octaves, uint32_t seed) {
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * TileNoise(x, y, period, seed + static_cast<uint32_t>(octave) * 7919U);
        total += weight;
        x *= 2.0;
        y *= 2.0;
        // Coordinates doubled, so the period must too, or finer octaves would repeat early.
        period *= 2;
        weight *= 0.5;
    }
    // Needs at least one octave; three give a total of 1.75.
    return sum / total;
}

} // namespace pictures
