#include "content/pictures/LightMaps.h"

#include "content/pictures/Image.h"
#include "content/pictures/Maths.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Shapes.h"

namespace pictures {

namespace {

constexpr int MapSize = 256;

struct Glow {
    double x;
    double y;
    double radius;
    Colour colour;
};

// Wrapped offset from a centre, so that every shape continues across the map's edges.
struct Offset {
    double dx;
    double dy;
    double r;
    double theta;
};

Offset From(double cx, double cy, double x, double y) {
    const double dx = WrapDelta(cx, x, MapSize);
    const double dy = WrapDelta(cy, y, MapSize);
    return {dx, dy, Length(dx, dy), Atan2(dy, dx)};
}

// Soft round light.
Colour GlowAt(const Glow& glow, double x, double y) {
    const Offset o = From(glow.x, glow.y, x, y);
    return glow.colour * Exp(-(o.r * o.r) / (glow.radius * glow.radius));
}

Colour Glows(const std::vector<Glow>& glows, double x, double y) {
    Colour sum;
    for (const Glow& glow : glows) sum = sum + GlowAt(glow, x, y);
    return sum;
}

// A sprinkle of small stars with random places and brightness.
std::vector<Glow> Stars(int count, double radius, Colour colour, uint32_t seed) {
    Random random(seed);
    std::vector<Glow> stars;
    for (int i = 0; i < count; ++i) {
        const double x = random.Range(0, MapSize);
        const double y = random.Range(0, MapSize);
        stars.push_back({x, y, radius * random.Range(0.6, 1.2), colour * random.Range(0.5, 1.0)});
    }
    return stars;
}

// A cluster: a swarm of stars packed around a centre, densest in the middle.
std::vector<Glow> Cluster(double cx, double cy, double spread, int count, Colour colour,
                          uint32_t seed) {
    Random random(seed);
    std::vector<Glow> stars;
    for (int i = 0; i < count; ++i) {
        const double angle = random.Range(0.0, TwoPi);
        const double reach = spread * random.Unit() * random.Unit();
        stars.push_back({cx + reach * Cos(angle), cy + reach * Sin(angle), random.Range(1.2, 2.6),
                         colour * random.Range(0.5, 1.0)});
    }
    return stars;
}

// Cloud density 0..1 that tiles, pushed apart into clear lanes and dense billows.
double Cloud(double x, double y, int cells, uint32_t seed, double low = 0.35, double high = 0.75) {
    const double n = TileFractal(x * cells / MapSize, y * cells / MapSize, cells, 4, seed);
    return Smoothstep(low, high, n);
}

// A spiral galaxy: arms along logarithmic spirals with a bright core, fading out before its
// radius so that it tiles.
double Spiral(const Offset& o, double radius, int arms, double winding, double phase) {
    if (o.r >= radius) return 0.0;
    const double along = arms * (o.theta - winding * Log(o.r + 4.0)) / TwoPi + phase;
    const double arm = 1.0 - 2.0 * CycleDistance(along);
    const double fade = 1.0 - Smoothstep(0.35 * radius, radius, o.r);
    return Pow(Saturate(arm), 3.0) * fade;
}

// Rays from a centre: k spokes, sharpened, fading with distance.
double Rays(const Offset& o, int k, double reach, double phase) {
    if (o.r >= reach) return 0.0;
    const double spoke = 1.0 - 2.0 * CycleDistance(k * o.theta / TwoPi + phase);
    return Pow(spoke, 6.0) * Pow(1.0 - o.r / reach, 1.5);
}

// Light at or above `peak` in a channel rolls off softly towards it: the brightest light a map
// can leave on the frame is a level 3 bits can settle at, and highlights keep their hue.
double Knee(double light, double peak) {
    return peak * (1.0 - Exp(-light / peak));
}

// A map's light settles on the frame at only 8 or 16 levels a channel, far apart in the dark
// (the decay swallows a light below 3 whole). Each channel is drawn as terraces on those levels
// with short soft steps between them, which is what the screen can show of a gradient.
class Terraces {
  public:
    explicit Terraces(Presentation presentation) {
        for (int level = 0; level < PresentationLevels(presentation); ++level)
            light_.push_back(ShownColour(presentation, level, 0, 0).r / IntendedLight({1, 0, 0}).r);
    }
    double operator()(double light) const {
        for (size_t i = 1; i < light_.size(); ++i) {
            if (light > light_[i]) continue;
            const double t = (light - light_[i - 1]) / (light_[i] - light_[i - 1]);
            return Mix(light_[i - 1], light_[i], Smoothstep(0.4, 0.6, t));
        }
        return light;
    }

  private:
    std::vector<double> light_;
};

// Maps are walked at a slant and in motion, so they are not dithered: every texel shows the
// entry nearest its own colour.
// Scenes add two lights at once, and a light settles at about six times what it adds a frame,
// so `strength` keeps the sum of two below the whitened levels, where it would turn mint.
Mastered Finish(ColourImage image, Presentation presentation, double strength) {
    const double peak = presentation == Presentation::Light3 ? 0.72 : 1.05;
    const Terraces terrace(presentation);
    for (Colour& c : image.pixels) {
        c = c * strength;
        c = {terrace(Knee(c.r, peak)), terrace(Knee(c.g, peak)), terrace(Knee(c.b, peak))};
    }
    return Master(image, {presentation, 256, 0.0});
}

} // namespace

// Colours below are in primaries (see IntendedLight); under the decay a map's light builds up
// on the frame, so its stored levels are mastered against the level each settles at.

Mastered DrawSunlightMap() {
    const std::vector<Glow> suns = {
        {70, 76, 20, {1.10, 0.80, 0.30}},
        {70, 76, 7, {0.90, 0.90, 0.60}},
        {196, 170, 12, {1.00, 0.55, 0.15}},
        {196, 170, 4, {0.80, 0.70, 0.40}},
    };
    std::vector<Glow> sparks = Stars(40, 1.6, {1.0, 0.85, 0.5}, 10);
    for (const Glow& g : Cluster(170, 50, 30, 30, {1.0, 0.75, 0.35}, 11)) sparks.push_back(g);
    for (const Glow& g : Cluster(40, 200, 26, 24, {0.95, 0.6, 0.3}, 12)) sparks.push_back(g);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const Offset big = From(70, 76, x, y);
        const Offset small = From(196, 170, x, y);
        const double rays = Rays(big, 12, 110.0, 0.0) + 0.7 * Rays(small, 8, 70.0, 0.25);
        const double haze = Cloud(x, y, 4, 101, 0.36, 0.8);
        const double veil = Cloud(x, y, 8, 102, 0.45, 0.8);
        const Colour amber = Colour{0.50, 0.17, 0.0} * haze;
        const Colour rose = Colour{0.30, 0.04, 0.12} * veil * haze;
        const Colour gold = Colour{0.90, 0.55, 0.08} * rays;
        return amber + rose + gold + Glows(suns, x, y) + Glows(sparks, x, y);
    });
    return Finish(image, Presentation::Light2, 1.0);
}

Mastered DrawNebulaMap() {
    std::vector<Glow> stars = Stars(50, 1.4, {0.85, 0.85, 1.0}, 13);
    for (const Glow& g : Cluster(92, 110, 34, 40, {1.0, 0.6, 0.9}, 131)) stars.push_back(g);
    for (const Glow& g : Cluster(210, 214, 22, 24, {0.6, 0.8, 1.0}, 132)) stars.push_back(g);
    const std::vector<Glow> cores = {
        {92, 110, 12, {0.70, 0.40, 0.60}},
        {220, 40, 16, {0.20, 0.35, 0.70}},
    };
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double arms = Spiral(From(92, 110, x, y), 120.0, 2, 2.2, 0.0);
        const double small = Spiral(From(220, 40, x, y), 70.0, 3, 1.8, 0.3);
        const double violet = Cloud(x, y, 4, 133);
        const double blue = Cloud(x, y, 8, 134, 0.4, 0.8);
        const double dust = Cloud(x, y, 16, 135, 0.5, 0.85);
        // A violet sea that covers most of the map, blue lanes, rose arms and a teal galaxy.
        const Colour sea = Colour{0.20, 0.06, 0.34} * (0.35 + 0.65 * violet);
        const Colour lanes = Colour{0.03, 0.10, 0.36} * blue;
        const Colour armLight = Colour{0.65, 0.25, 0.50} * arms * (0.6 + 0.4 * dust);
        const Colour teal = Colour{0.08, 0.40, 0.50} * small;
        return sea + lanes + armLight + teal + Glows(cores, x, y) + Glows(stars, x, y);
    });
    return Finish(image, Presentation::Light2, 0.6);
}

Mastered DrawAuroraMap() {
    const std::vector<Glow> stars = Stars(40, 1.5, {0.8, 1.0, 0.95}, 15);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        // Curtains: bands along x whose position sways with y; whole periods keep the tiling.
        // Fine vertical rays run along each curtain, and its brightness folds with height.
        const double sway =
            22.0 * Sin(TwoPi * y / MapSize) + 9.0 * Sin(TwoPi * y / MapSize * 3.0 + 1.0);
        const double band = 0.5 + 0.5 * Sin(TwoPi * (x + sway) / MapSize * 3.0);
        const double rays = 0.6 + 0.4 * Sin(TwoPi * (x + 0.5 * sway) / MapSize * 29.0);
        const double folds =
            0.6 + 0.4 * Sin(TwoPi * y / MapSize * 2.0 + 0.3 * Sin(TwoPi * x / MapSize));
        const double curtain = band * band * rays * folds;
        const double fringe = Pow(band, 6.0) * (0.5 + 0.5 * Sin(TwoPi * y / MapSize * 4.0));
        const Colour green = Colour{0.08, 0.60, 0.26} * curtain;
        const Colour violet = Colour{0.35, 0.04, 0.40} * fringe;
        const Colour teal = Colour{0.02, 0.20, 0.34} * (0.3 + 0.7 * Cloud(x, y, 4, 152));
        return green + violet + teal + Glows(stars, x, y);
    });
    return Finish(image, Presentation::Light3, 0.6);
}

Mastered DrawEmberMap() {
    // Glowing coals: wide red halos with amber cores over a smouldering bed, and sparks.
    std::vector<Glow> embers = Stars(12, 22.0, {0.80, 0.22, 0.04}, 17);
    for (const Glow& halo : std::vector<Glow>(embers))
        embers.push_back({halo.x, halo.y, halo.radius * 0.3, Colour{0.9, 0.65, 0.25}});
    std::vector<Glow> sparks = Stars(40, 1.8, {1.0, 0.8, 0.35}, 171);
    for (const Glow& g : Cluster(128, 128, 40, 30, {1.0, 0.6, 0.2}, 173)) sparks.push_back(g);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double bed = Cloud(x, y, 4, 172, 0.3, 0.75);
        const double flicker = Cloud(x, y, 16, 174, 0.5, 0.9);
        const Colour smoulder = Colour{0.40, 0.05, 0.0} * (0.3 + 0.7 * bed);
        const Colour flames = Colour{0.50, 0.20, 0.0} * flicker * bed;
        return smoulder + flames + Glows(embers, x, y) + Glows(sparks, x, y);
    });
    return Finish(image, Presentation::Light3, 0.8);
}

Mastered DrawStarlightMap() {
    std::vector<Glow> stars = Stars(90, 1.8, {0.85, 0.92, 1.0}, 18);
    for (const Glow& g : Cluster(60, 190, 36, 50, {0.75, 0.9, 1.0}, 181)) stars.push_back(g);
    for (const Glow& g : Cluster(180, 60, 28, 36, {1.0, 0.9, 0.75}, 182)) stars.push_back(g);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double arms = Spiral(From(60, 190, x, y), 110.0, 2, 2.6, 0.15);
        const double mist = Cloud(x, y, 8, 183);
        const Colour sky = Colour{0.07, 0.15, 0.36} * (0.35 + 0.65 * mist);
        const Colour milky = Colour{0.35, 0.45, 0.65} * arms;
        const Colour warm = Colour{0.40, 0.25, 0.10} * GlowAt({180, 60, 30, {1, 1, 1}}, x, y).r;
        return sky + milky + warm + Glows(stars, x, y);
    });
    return Finish(image, Presentation::Light3, 0.85);
}

} // namespace pictures
