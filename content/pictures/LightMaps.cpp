#include "content/pictures/LightMaps.h"

#include "content/maths/Maths.h"
#include "content/pictures/Image.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Shapes.h"

#include <algorithm>
#include <cmath>

namespace pictures {

using namespace orv::maths;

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
    // Three octaves: the finest detail is then a few texels across, which a warp or a light can
    // squeeze into one pixel without breaking it into dots.
    const double n = TileFractal(x * cells / MapSize, y * cells / MapSize, cells, 3, seed);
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

// Light whose leading channel nears `peak` rolls off softly towards it, all channels by the
// same factor: a knee per channel would squeeze red and green together, and brass would turn
// olive in the dark and pale in the light.
Colour Knee(Colour light, double peak) {
    const double lead = std::max({light.r, light.g, light.b});
    if (lead <= 0.0) return light;
    return light * (peak * (1.0 - Exp(-lead / peak)) / lead);
}

// Light well below `full` falls off with the square of its strength, all channels alike: the
// knee alone leaves a lifted middle of dull tan, and a map's contrast comes from its darks as
// much as from its lights. Less light also leaves room for another under the ramps' white tops.
Colour Toe(Colour light, double full) {
    const double lead = std::max({light.r, light.g, light.b});
    return lead >= full ? light : light * (lead / full);
}

// Where a map's own light (before the knee) passes `from`, it turns over a short step to white
// at `white`, all three channels together: a white-hot core, red and green reaching the ramps'
// white tops side by side, so that the step shows no olive. Short, so that little of the map
// lies in the step, where red would reach those tops before green.
struct Highlight {
    double from = 0.0;
    double white = 0.0;
};

Colour WhiteHot(Colour light, double lead, Highlight highlight) {
    if (highlight.white <= 0.0) return light;
    constexpr double Step = 0.05;
    const double t = Smoothstep(highlight.from, highlight.from + Step, lead);
    const double w = highlight.white;
    return {Mix(light.r, w, t), Mix(light.g, w, t), Mix(light.b, w, t)};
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
// Scenes add two lights at once, and a light settles at about six times what it adds a frame.
// A channel at level 48 or above lights its scanline in the other two colours as well (the
// ramps' whitened tops), so red there over green below it shows olive, not gold. `Peak` holds
// a light's leading channel to about a quarter of full, so that the sum of two stays below those
// levels nearly everywhere; `strength` sets how much of that range a map uses. Below nine
// tenths of the peak a light falls off towards black (see Toe), unless a map keeps its middle.
constexpr double Peak = 0.22;

struct Finishing {
    double strength = 1.0;
    double peak = Peak;
    bool toe = true;
    Highlight highlight = {};
};

Mastered Finish(ColourImage image, Presentation presentation, Finishing finishing,
                int colours = 256) {
    const Terraces terrace(presentation);
    for (Colour& c : image.pixels) {
        const Colour light = c * finishing.strength;
        const double lead = std::max({light.r, light.g, light.b});
        c = Knee(light, finishing.peak);
        if (finishing.toe) c = Toe(c, 0.9 * finishing.peak);
        c = WhiteHot(c, lead, finishing.highlight);
        c = {terrace(c.r), terrace(c.g), terrace(c.b)};
    }
    Mastered mastered = Master(image, {presentation, colours, 0.0});
    // Levels 1 and 2 settle at 1 and 2 under the decay, which no one sees, but added to the
    // other light of a frame they lift it: a colour with no channel above them is black.
    const int shift = presentation == Presentation::Light3 ? 3 : 2;
    for (auto& entry : mastered.picture.palette)
        if (std::max({entry[0], entry[1], entry[2]}) >> shift < 3) entry = {0, 0, 0};
    return mastered;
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
    std::vector<Glow> sparks = Stars(24, 2.6, {1.0, 0.85, 0.5}, 10);
    for (const Glow& g : Cluster(170, 50, 30, 14, {1.0, 0.75, 0.35}, 11)) sparks.push_back(g);
    for (const Glow& g : Cluster(40, 200, 26, 12, {0.95, 0.6, 0.3}, 12)) sparks.push_back(g);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const Offset big = From(70, 76, x, y);
        const Offset small = From(196, 170, x, y);
        const double rays = Rays(big, 12, 110.0, 0.0) + 0.7 * Rays(small, 8, 70.0, 0.25);
        const double haze = Cloud(x, y, 4, 101, 0.42, 0.82);
        const double veil = Cloud(x, y, 8, 102, 0.5, 0.85);
        const Colour amber = Colour{0.50, 0.17, 0.0} * (0.4 + 0.6 * haze);
        const Colour rose = Colour{0.30, 0.04, 0.12} * veil * haze;
        const Colour gold = Colour{0.90, 0.55, 0.08} * rays;
        // The burn-out moves this light one texel right and one up per half tick, so a pixel
        // meets the map along one line x + y = c. The light lies in four broad bands along
        // those lines: a pixel on a band burns white in a second or two, one between them only
        // from the seed below, so the screen keeps its shapes until the last chord.
        const double across = 0.5 + 0.5 * Cos(TwoPi * 4.0 * (x + y) / MapSize);
        const double band = Smoothstep(0.2, 0.5, across);
        return (amber + rose + gold + Glows(suns, x, y) + Glows(sparks, x, y)) * band;
    });
    // Its suns and rays step to white, short of full: in 4 and 17 the nebula's red lies under it.
    Mastered mastered = Finish(image, Presentation::Light2,
                               {.strength = 1.0, .highlight = {.from = 0.4, .white = 0.7}}, 255);
    // The burn-out, which adds this map frame after frame without decay, builds from its
    // visible light and from a seed: pixels between the bands would otherwise meet no light at
    // all and stay dark in the white. A level of 1 in every channel, which the decay swallows
    // whole, on five columns in 32 of either parity: a pixel walks two columns a tick and meets
    // them evenly, five ticks in 32 whatever its line, which lifts every such pixel to white over
    // the burn-out's six seconds, together and without grain.
    // The seed has no blue, so that the burn-out ends in gold, which the bands' own light and
    // the ramps' whitened tops turn towards white, rather than in flat grey.
    constexpr uint8_t Seed = 255;
    mastered.picture.palette[Seed] = {4, 4, 0};
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            uint8_t& index = mastered.picture.pixels[static_cast<size_t>(y * MapSize + x)];
            const auto& entry = mastered.picture.palette[index];
            // Column pairs 12 or 13 texels apart: five pairs to the 64 columns.
            const int column = (x % 64) / 2;
            const bool seeded =
                column == 0 || column == 6 || column == 13 || column == 19 || column == 25;
            if (entry[0] == 0 && entry[1] == 0 && entry[2] == 0 && seeded) index = Seed;
        }
    return mastered;
}

Mastered DrawNebulaMap() {
    // A brass nebula: copper filaments torn through crimson-umber clouds over black lanes, a
    // gold spiral with a hot core, and a small violet galaxy with a few violet wisps as the one
    // cold colour. Most of the scenes show it zoomed in, where soft clouds turn to blurs: the
    // filaments are thin ridges that stay lines when magnified. Red leads green everywhere, so
    // that where two lights add the sum runs to orange and gold, never to olive. Stars are a
    // few texels wide: a warp or a light can squeeze several texels into one pixel, and a
    // one-texel star would flicker as dots.
    std::vector<Glow> stars = Stars(44, 1.9, {1.0, 0.90, 0.72}, 13);
    for (const Glow& g : Cluster(92, 110, 30, 18, {1.0, 0.80, 0.45}, 131)) stars.push_back(g);
    for (const Glow& g : Cluster(210, 214, 20, 10, {0.8, 0.6, 1.0}, 132)) stars.push_back(g);
    const std::vector<Glow> cores = {
        {92, 110, 14, {1.00, 0.62, 0.22}},
        {92, 110, 5, {0.80, 0.76, 0.66}},
        {220, 40, 16, {0.45, 0.15, 0.70}},
    };
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double arms = Spiral(From(92, 110, x, y), 120.0, 2, 2.2, 0.0);
        const double small = Spiral(From(220, 40, x, y), 70.0, 3, 1.8, 0.3);
        const double cloud = Cloud(x, y, 4, 133, 0.48, 0.78);
        const double dust = Cloud(x, y, 8, 135, 0.4, 0.8);
        const double wisps = Cloud(x, y, 4, 136, 0.6, 0.85) * (1.0 - cloud);
        // Ridges of a fractal: where it crosses its middle value, a thin bright thread.
        const double ridge =
            1.0 -
            std::fabs(2.0 * TileFractal(x * 6.0 / MapSize, y * 6.0 / MapSize, 6, 3, 137) - 1.0);
        const double filament = Pow(ridge, 10.0) * Smoothstep(0.1, 0.6, cloud + 0.3 * dust);
        const Colour umber = Colour{0.42, 0.10, 0.02} * cloud * (0.4 + 0.6 * dust);
        const Colour threads = Colour{0.95, 0.40, 0.06} * filament;
        const Colour armLight = Colour{0.95, 0.48, 0.06} * arms * (0.4 + 0.6 * dust);
        const Colour violet = Colour{0.36, 0.06, 0.56} * (small + 0.6 * wisps);
        return umber + threads + armLight + violet + Glows(cores, x, y) + Glows(stars, x, y);
    });
    // The nebula lies under another light in most of its segments: its cores step to a paler
    // white, which leaves that light's red room before it whitens ahead of green.
    return Finish(image, Presentation::Light2,
                  {.strength = 1.15, .highlight = {.from = 0.4, .white = 0.6}});
}

Mastered DrawCopperMap() {
    // Beaten copper: broad sheets of copper light in slow folds, hot amber on their crests, with
    // dark seams between them and a few dull bronze patches; soft sparks. Green stays well
    // under red and blue near nothing: this light adds onto the nebula's, and a sum whose red
    // is full while green and blue climb reads as mint and olive, not as copper.
    const std::vector<Glow> sparks = Stars(24, 2.8, {1.0, 0.70, 0.30}, 15);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double sway =
            22.0 * Sin(TwoPi * y / MapSize) + 9.0 * Sin(TwoPi * y / MapSize * 3.0 + 1.0);
        const double band = 0.5 + 0.5 * Sin(TwoPi * (x + sway) / MapSize * 3.0);
        const double folds = 0.5 + 0.5 * Sin(TwoPi * (y + 0.5 * sway) / MapSize * 5.0 +
                                             0.8 * Sin(TwoPi * x / MapSize));
        const double sheet = Smoothstep(0.35, 0.9, band) * (0.35 + 0.65 * folds);
        const double patina = Cloud(x, y, 4, 152, 0.55, 0.85) * (1.0 - band);
        const Colour copper = Colour{1.00, 0.33, 0.05} * sheet;
        const Colour crest = Colour{0.60, 0.34, 0.04} * Pow(band, 8.0) * folds;
        const Colour bronze = Colour{0.32, 0.16, 0.02} * patina;
        return copper + crest + bronze + Glows(sparks, x, y);
    });
    return Finish(image, Presentation::Light3,
                  {.strength = 0.5, .highlight = {.from = 0.4, .white = 1.0}});
}

Mastered DrawEmberMap() {
    // Glowing coals: wide red halos with amber cores over a bed that is black between them,
    // and sparks.
    std::vector<Glow> embers = Stars(12, 22.0, {0.95, 0.24, 0.03}, 17);
    for (const Glow& halo : std::vector<Glow>(embers))
        embers.push_back({halo.x, halo.y, halo.radius * 0.3, Colour{1.0, 0.70, 0.25}});
    std::vector<Glow> sparks = Stars(20, 2.6, {1.0, 0.8, 0.35}, 171);
    for (const Glow& g : Cluster(128, 128, 40, 14, {1.0, 0.6, 0.2}, 173)) sparks.push_back(g);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double bed = Cloud(x, y, 4, 172, 0.55, 0.85);
        const double flicker = Cloud(x, y, 8, 174, 0.5, 0.85);
        const Colour smoulder = Colour{0.50, 0.06, 0.0} * bed;
        const Colour flames = Colour{0.60, 0.24, 0.0} * flicker * bed;
        return smoulder + flames + Glows(embers, x, y) + Glows(sparks, x, y);
    });
    // Embers light the medallion alone (under the nebula's warp): a lower peak keeps the bed of
    // coals dark, and their hearts burn white.
    return Finish(image, Presentation::Light3,
                  {.strength = 0.9, .peak = 0.15, .highlight = {.from = 0.4, .white = 1.0}});
}

Mastered DrawStarlightMap() {
    // A cold night: silver-blue mist in patches over black, a milky spiral and bright stars.
    std::vector<Glow> stars = Stars(40, 2.6, {0.85, 0.92, 1.0}, 18);
    for (const Glow& g : Cluster(60, 190, 36, 22, {0.75, 0.9, 1.0}, 181)) stars.push_back(g);
    for (const Glow& g : Cluster(180, 60, 28, 16, {0.9, 0.95, 1.0}, 182)) stars.push_back(g);
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double arms = Spiral(From(60, 190, x, y), 110.0, 2, 2.6, 0.15);
        const double mist = Cloud(x, y, 8, 183, 0.5, 0.85);
        const Colour sky = Colour{0.10, 0.26, 0.62} * mist;
        const Colour milky = Colour{0.45, 0.58, 0.85} * arms;
        return sky + milky + Glows(stars, x, y);
    });
    // Starlight is mist over black already, and its stars are fine points: no toe.
    return Finish(image, Presentation::Light3, {.strength = 0.9, .toe = false});
}

} // namespace pictures
