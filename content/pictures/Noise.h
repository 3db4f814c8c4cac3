// Smooth random fields for textures. The lattice wraps, so a field sampled over one period tiles
// seamlessly, which every 256x256 map that the show walks with wrap-around needs.
#pragma once

#include <cstdint>

namespace pictures {

// Value noise in 0..1 on a lattice of `period` x `period` cells that repeats in both directions.
double TileNoise(double x, double y, int period, uint32_t seed);

// Octaves of TileNoise, each of twice the frequency and half the weight, normalised to 0..1.
// x and y are in cells of the first octave; the field repeats every `period` of them.
double TileFractal(double x, double y, int period, int octaves, uint32_t seed);

} // namespace pictures
