#include "content/pictures/LightMaps.h"

#include "content/pictures/Image.h"
#include "content/pictures/Maths.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Quantise.h"

namespace pictures {

namespace {

constexpr int MapSize = 256;

struct Glow {
    double x;
    double y;
    double radius;
    Colour colour;
};

// Soft round light, measured with wrapped distances so that it continues across the edges.
Colour GlowAt(const Glow& glow, double x, double y) {
    const double dx = WrapDelta(glow.x, x, MapSize);
    const double dy = WrapDelta(glow.y, y, MapSize);
    const double d2 = (dx * dx + dy * dy) / (glow.radius * glow.radius);
    return glow.colour * Exp(-d2);
}

Colour Glows(const std::vector<Glow>& glows, double x, double y) {
    Colour sum;
    for (const Glow& glow : glows) sum = sum + GlowAt(glow, x, y);
    return sum;
}

// A sprinkle of small sharp stars with random places and brightness.
std::vector<Glow> Stars(int count, double radius, Colour colour, uint32_t seed) {
    Random random(seed);
    std::vector<Glow> stars;
    for (int i = 0; i < count; ++i) {
        const double x = random.Range(0, MapSize);
        const double y = random.Range(0, MapSize);
        stars.push_back({x, y, radius * random.Range(0.6, 1.2), colour * random.Range(0.4, 1.0)});
    }
    return stars;
}

// Cloud density 0..1 that tiles: fractal noise pushed towards dark so that clouds stay patchy.
double Cloud(double x, double y, int cells, uint32_t seed) {
    const double n = TileFractal(x * cells / MapSize, y * cells / MapSize, cells, 4, seed);
    return Smoothstep(0.45, 0.85, n);
}

std::vector<uint8_t> Finish(const ColourImage& image, int levelShift) {
    return EncodeRix(Quantise(image, {levelShift, 256, false}));
}

} // namespace

std::vector<uint8_t> DrawSunlightMap() {
    const std::vector<Glow> glows = {
        {64, 72, 34, {1.00, 0.62, 0.18}},   {70, 66, 12, {1.00, 0.95, 0.70}},
        {190, 150, 26, {0.95, 0.45, 0.10}}, {186, 156, 7, {1.00, 0.90, 0.60}},
        {150, 40, 16, {0.85, 0.70, 0.30}},  {30, 200, 20, {0.70, 0.35, 0.10}},
    };
    const std::vector<Glow> stars = Stars(24, 1.6, {1.0, 0.95, 0.85}, 10);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double haze = 0.12 * Cloud(x, y, 4, 101);
        return Glows(glows, x, y) + Glows(stars, x, y) + Colour{haze, haze * 0.55, haze * 0.2};
    });
    return Finish(image, 2);
}

std::vector<uint8_t> DrawNebulaMap() {
    const std::vector<Glow> glows = {
        {100, 120, 18, {0.35, 0.12, 0.55}},
        {220, 40, 12, {0.20, 0.25, 0.70}},
        {40, 230, 9, {0.60, 0.30, 0.65}},
    };
    const std::vector<Glow> stars = Stars(30, 1.4, {0.85, 0.85, 1.0}, 13);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        // A veil rather than a wall: the warp of this map turns over the lit surface.
        const double violet = 0.45 * Cloud(x, y, 4, 131);
        const double blue = 0.34 * Cloud(x, y, 8, 132);
        const Colour clouds = Colour{0.70, 0.25, 1.0} * violet + Colour{0.15, 0.35, 1.0} * blue;
        return clouds + Glows(glows, x, y) + Glows(stars, x, y);
    });
    return Finish(image, 2);
}

std::vector<uint8_t> DrawAuroraMap() {
    const std::vector<Glow> stars = Stars(26, 1.5, {0.8, 1.0, 0.95}, 15);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        // Curtains: bands along x whose position sways with y; whole periods keep the tiling.
        // Fine vertical rays run along each curtain, and its brightness folds with height.
        const double sway =
            22.0 * Sin(TwoPi * y / MapSize) + 9.0 * Sin(TwoPi * y / MapSize * 3.0 + 1.0);
        const double band = 0.5 + 0.5 * Sin(TwoPi * (x + sway) / MapSize * 3.0);
        const double rays = 0.65 + 0.35 * Sin(TwoPi * (x + 0.5 * sway) / MapSize * 29.0);
        const double folds =
            0.55 + 0.45 * Sin(TwoPi * y / MapSize * 2.0 + 0.3 * Sin(TwoPi * x / MapSize));
        const double curtain = band * band * band * band * rays * folds;
        const Colour green = Colour{0.15, 1.0, 0.55} * curtain;
        const Colour teal = Colour{0.05, 0.45, 0.65} * (0.5 * Cloud(x, y, 4, 152));
        return green + teal + Glows(stars, x, y);
    });
    return Finish(image, 3);
}

std::vector<uint8_t> DrawEmberMap() {
    // Glowing coals: wide red halos with amber cores, so that the surface shows a few warm
    // highlights at a time, and sparks between them.
    std::vector<Glow> embers = Stars(9, 18.0, {0.80, 0.25, 0.05}, 17);
    for (const Glow& halo : std::vector<Glow>(embers))
        embers.push_back({halo.x, halo.y, halo.radius * 0.3, Colour{1.0, 0.75, 0.30}});
    const std::vector<Glow> sparks = Stars(30, 2.0, {1.0, 0.85, 0.40}, 171);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double smoke = 0.18 * Cloud(x, y, 4, 172);
        return Glows(embers, x, y) + Glows(sparks, x, y) + Colour{smoke, smoke * 0.3, smoke * 0.15};
    });
    return Finish(image, 3);
}

std::vector<uint8_t> DrawStarlightMap() {
    const std::vector<Glow> glows = {
        {60, 190, 28, {0.55, 0.75, 1.00}},
        {180, 60, 22, {0.80, 0.90, 1.00}},
    };
    const std::vector<Glow> stars = Stars(60, 2.0, {0.9, 0.95, 1.0}, 18);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double mist = 0.30 * Cloud(x, y, 8, 181);
        return Glows(glows, x, y) + Glows(stars, x, y) + Colour{mist * 0.4, mist * 0.6, mist};
    });
    return Finish(image, 3);
}

} // namespace pictures
