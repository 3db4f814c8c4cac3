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

// A soft line: 1 on its crest, falling off over `width` texels either side.
double SoftLine(double distance, double width) {
    const double d = distance / width;
    return Exp(-d * d);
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

// Distances from a point to the nearest and the second nearest of one jittered seed per cell
// of a `cells` x `cells` grid that wraps with the map: their difference is small along the
// borders between the seeds' regions, which draws cracks and the lanes between cells.
struct CellDistances {
    double nearest = 1e9;
    double second = 1e9;
    double Border() const { return 0.5 * (second - nearest); } // texels to the nearest border
};

CellDistances Cells(double x, double y, int cells, uint32_t seed) {
    const double size = static_cast<double>(MapSize) / cells;
    const double gx = x / size, gy = y / size;
    const int cx = static_cast<int>(Floor(gx)), cy = static_cast<int>(Floor(gy));
    CellDistances d;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const int px = cx + i, py = cy + j;
            const auto wx = static_cast<uint32_t>((px % cells + cells) % cells);
            const auto wy = static_cast<uint32_t>((py % cells + cells) % cells);
            const double sx = px + 0.15 + 0.7 * HashUnit(wx, wy, seed);
            const double sy = py + 0.15 + 0.7 * HashUnit(wx, wy, seed + 1);
            const double distance = Length(sx - gx, sy - gy) * size;
            if (distance < d.nearest) {
                d.second = d.nearest;
                d.nearest = distance;
            } else if (distance < d.second) {
                d.second = distance;
            }
        }
    }
    return d;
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

// The burn-out moves the sunlight two texels right and two up a tick, so a pixel meets the map
// along one diagonal x + y = c. On over a fifth of the diagonals the sun has no green: they burn
// red and stay red (see DrawSunlightMap), so the screen keeps its shapes to the end. Three lanes
// of uneven width, fading softly into the gold over a long way, so that on the face they read
// as deeper glow and not as stripes.
double LaneWave(int x, int y, double shift = 0.0) {
    const double c = static_cast<double>((x + y) & (MapSize - 1)) / MapSize + shift;
    return Cos(TwoPi * (3.0 * c + 0.1 * Sin(TwoPi * (2.0 * c + 0.2))));
}

double GreenOnDiagonal(int x, int y) {
    return Smoothstep(-0.6, 0.6, LaneWave(x, y));
}

// The lanes' red: deep red sides falling softly to a dark filament in the middle, so that the
// burn-out too leaves dark lines to the end and not only red ones. Only green has to keep to
// the diagonal; the filament wavers a little across it and its depth varies along it, as a
// sun's filaments do, and not as ruled stripes.
double RedOnDiagonal(int x, int y) {
    const double along = static_cast<double>((x - y) & (MapSize - 1)) / MapSize;
    const double waver =
        0.008 * Sin(TwoPi * (3.0 * along)) + 0.005 * Sin(TwoPi * (5.0 * along + 0.3));
    const double depth = 0.95 + 0.05 * Sin(TwoPi * (2.0 * along + 0.15));
    const double filament = depth * Smoothstep(-0.62, -0.93, LaneWave(x, y, waver));
    return 0.55 * (1.0 - filament) + 0.45 * GreenOnDiagonal(x, y);
}

Mastered DrawSunlightMap() {
    // The face of the sun: a glowing gold photosphere with fine, low-contrast granulation and
    // broad brighter patches of it, a few spots with dark cores and a dark red penumbra, white
    // faculae, and a flare: bright loops arching over the largest group of spots. The
    // granulation is smooth noise a few texels across, not cells: a warp magnifies the map, and
    // cell borders grow into a net of lanes there.
    const std::vector<Glow> faculae = Stars(14, 3.0, {1.0, 0.9, 0.6}, 10);
    struct Spot {
        double x, y, radius;
    };
    const Spot spots[] = {{70, 76, 10}, {82, 70, 5}, {196, 170, 8}, {150, 40, 6}};
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double granule = TileFractal(x * 24.0 / MapSize, y * 24.0 / MapSize, 24, 2, 101);
        const double patches = Cloud(x, y, 4, 102, 0.25, 0.8);
        double shade = 1.0;
        double fringe = 0.0;
        for (const Spot& spot : spots) {
            const double r = From(spot.x, spot.y, x, y).r / spot.radius;
            shade = std::min(shade, Smoothstep(0.5, 1.4, r));
            fringe = std::max(fringe, Smoothstep(0.4, 0.9, r) * Smoothstep(1.6, 1.0, r));
        }
        // The flare: two loops over the spots at (70, 76), their feet in the spots' fringe.
        const Offset loop = From(76, 64, x, y);
        const double arch =
            Smoothstep(0.2, 0.0, Sin(loop.theta + 0.3)) * Smoothstep(60, 12, loop.r);
        const double flare =
            std::max(SoftLine(loop.r - 16.0, 1.6), 0.7 * SoftLine(loop.r - 23.0, 1.4)) * arch;
        const double green = GreenOnDiagonal(x, y);
        const double face = (0.62 + 0.16 * (granule - 0.5)) * (0.75 + 0.25 * patches);
        const Colour gold = Colour{1.00, 0.40, 0.05} * face;
        Colour light = gold * shade + Colour{0.45, 0.08, 0.0} * fringe * (1.0 - shade);
        light = light + (Glows(faculae, x, y) + Colour{1.0, 0.85, 0.55} * flare) * shade;
        // Off the gold the sun burns deeper and darker, red alone.
        return Colour{light.r * RedOnDiagonal(x, y), light.g * green, light.b * green};
    });
    // The sun glows: its face stands alone in the frame at the show's start, so it is let up to
    // three quarters of full red with no toe, and the granulation, a sixth of the face, survives
    // the knee as a soft ripple. Green stays at two fifths of red, or the gold dims to olive.
    // Half the palette is the face, the other half its seeded twins (see below).
    constexpr int FaceColours = 112;
    Mastered mastered = Finish(
        image, Presentation::Light2,
        {.strength = 1.6, .peak = 0.75, .toe = false, .highlight = {.from = 1.45, .white = 1.0}},
        FaceColours);
    // The burn-out adds this map frame after frame without decay, so any level at all sums to
    // the top there, while levels 1 and 2 settle unseen under the decay everywhere else. Red
    // and green reach the top on the face within a second; blue decides when it turns white,
    // so the face's faint blue is taken out, and a seed of one level of blue (and of red and
    // green where it lacks them) lies on five columns in 32 of either parity: a pixel walks two
    // columns a tick and meets them five ticks in 32 whatever its line, which whitens the face
    // in the last second before the last chord, together and without grain. The lanes burn red
    // alone, from their own seed on the same columns, and end as crimson lines on the white:
    // the palette's nearest colours would lend them a trace of green, so every lane texel takes
    // a red-only entry of its own red level instead.
    auto& palette = mastered.picture.palette;
    const auto seeded = [](uint8_t level) { return std::max(level, uint8_t{4}); };
    for (int i = 0; i < FaceColours; ++i) {
        auto& entry = palette[static_cast<size_t>(i)];
        if (entry[2] < 12) entry[2] = std::min(entry[2], uint8_t{3});
        palette[static_cast<size_t>(FaceColours + i)] = {seeded(entry[0]), seeded(entry[1]),
                                                         seeded(entry[2])};
    }
    constexpr int Levels = 16;
    constexpr int FirstRed = 2 * FaceColours, FirstSeed = FirstRed + Levels;
    for (int level = 0; level < Levels; ++level) {
        const auto red = static_cast<uint8_t>(level * 4);
        palette[static_cast<size_t>(FirstRed + level)] = {level < 3 ? uint8_t{0} : red, 0, 0};
        palette[static_cast<size_t>(FirstSeed + level)] = {seeded(red), 0, 0};
    }
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            uint8_t& index = mastered.picture.pixels[static_cast<size_t>(y * MapSize + x)];
            const int level = palette[index][0] / 4;
            const bool onLane = GreenOnDiagonal(x, y) <= 0.0;
            // Column pairs 12 or 13 texels apart: five pairs to the 64 columns.
            const int column = (x % 64) / 2;
            const bool seed =
                column == 0 || column == 6 || column == 13 || column == 19 || column == 25;
            if (onLane)
                index = static_cast<uint8_t>((seed ? FirstSeed : FirstRed) + level);
            else if (seed)
                index = static_cast<uint8_t>(FaceColours + index);
        }
    return mastered;
}

// The clearing round the map's middle: clouds at this share of their density within the inner
// radius (texels), easing to full by the outer.
constexpr double ClearingFloor = 0.3;
constexpr double ClearingInner = 30.0;
constexpr double ClearingOuter = 70.0;

Mastered DrawNebulaMap() {
    // A night sky: deep blue clouds torn by black dust lanes, violet filaments along the clouds'
    // ridges, two small spiral galaxies with pale cores, and stars, thickest in a clearing at the
    // middle, where every warp zooms through the map. The moons' warps magnify a
    // texel eight times and more, so a screen shows a window of some forty texels: every form is
    // a few tens of texels across, large enough to read there, and the lanes are wide and black,
    // which keeps the moons and the cards clear of the sky. Blue and violet, and black between
    // them: the copper and ember worlds add their light onto this one, and a sum of copper and
    // blue stays copper over dark rather than turning olive. Stars are a few texels wide: a warp
    // or a light can squeeze several texels into one pixel, and a one-texel star would flicker.
    std::vector<Glow> stars = Stars(60, 2.2, {0.80, 0.86, 1.0}, 13);
    for (const Glow& g : Cluster(70, 60, 22, 14, {0.85, 0.80, 1.0}, 131)) stars.push_back(g);
    for (const Glow& g : Cluster(196, 182, 18, 10, {0.75, 0.85, 1.0}, 132)) stars.push_back(g);
    for (const Glow& g : Cluster(128, 128, 60, 56, {0.85, 0.88, 1.0}, 134)) stars.push_back(g);
    const std::vector<Glow> cores = {
        {70, 60, 9, {0.55, 0.35, 1.0}},
        {70, 60, 3.5, {0.9, 0.85, 1.0}},
        {196, 182, 7, {0.40, 0.40, 1.0}},
        {196, 182, 3, {0.85, 0.9, 1.0}},
    };
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double arms = Spiral(From(70, 60, x, y), 44.0, 2, 2.0, 0.0) +
                            Spiral(From(196, 182, x, y), 34.0, 2, 1.8, 0.4);
        // Every warp's square is centred 30 texels from the map's middle, so as a warp zooms
        // through the map the screen's middle shows texels round that circle, magnified many
        // times; dense clouds there would cover the whole frame with one pale wash over the
        // sun of 4. The middle is a clearing of thin clouds, lanes and stars instead.
        const double clearing =
            ClearingFloor +
            (1.0 - ClearingFloor) * Smoothstep(ClearingInner, ClearingOuter,
                                               Length(x - MapSize / 2.0, y - MapSize / 2.0));
        const double cloud = Cloud(x, y, 3, 133, 0.35, 0.75) * clearing;
        const double dust = Cloud(x, y, 6, 135, 0.3, 0.8);
        // Where a fractal crosses its middle value, a bright thread; where another does, a dark
        // lane a few texels wide, across everything but the galaxies' cores and the stars.
        const double thread = TileFractal(x * 4.0 / MapSize, y * 4.0 / MapSize, 4, 3, 137) - 0.5;
        const double rift = TileFractal(x * 3.0 / MapSize, y * 3.0 / MapSize, 3, 2, 139) - 0.5;
        const double lane = SoftLine(rift, 0.035);
        const double filament = SoftLine(thread, 0.018) * Smoothstep(0.1, 0.6, cloud + 0.3 * dust);
        const Colour sky = Colour{0.10, 0.12, 0.80} * cloud * (0.55 + 0.45 * dust);
        const Colour threads = Colour{0.50, 0.12, 0.95} * filament;
        const Colour galaxy = Colour{0.40, 0.28, 0.95} * arms * (0.6 + 0.4 * dust);
        return (sky + threads + galaxy) * (1.0 - lane) + Glows(cores, x, y) + Glows(stars, x, y);
    });
    // The clouds' densest hearts, the filaments' crests, the galaxies' cores and the stars step
    // to white: on a map this dark, the frame's coarse contrast comes from them, and without it the
    // fine lines of the light beneath (the engraving, the worlds) stand out as speckle. Blurred
    // over a few texels, neighbouring texels settle on the same terraces or the next, so that
    // magnified the clouds show soft steps instead of blocks and speckle.
    return Finish(BlurWrapped(image, 2.5), Presentation::Light2,
                  {.strength = 1.15, .highlight = {.from = 0.6, .white = 0.6}});
}

Mastered DrawCopperMap() {
    // A banded copper giant: belts of copper, amber and dark umber, wavering along their length,
    // with a great oval storm riding one of them. The globe turns this map one texel across and
    // two down a tick, so the belts run along that line (2x - y constant) and slide along
    // themselves, the trails of the decay falling along the belts instead of across them.
    // Green stays well under red and blue near nothing: this light adds onto the nebula's, and a
    // sum whose red is full while green and blue climb reads as mint and olive, not as copper.
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double along = (x + 2.0 * y) / MapSize;  // one turn of the belts' length: x + 2y
        const double across = (2.0 * x - y) / MapSize; // whole periods across the belts
        // The waver runs along the belts only: a term across them as well folds their edges into
        // chevrons, which a magnifying warp turns into staircases.
        const double waver =
            0.035 * Sin(TwoPi * (3.0 * along + 0.3)) + 0.015 * Sin(TwoPi * (5.0 * along + 0.7));
        const double w = across + waver;
        const double belts = 0.5 + 0.3 * Sin(TwoPi * 3.0 * w) + 0.2 * Sin(TwoPi * 7.0 * w + 1.3);
        const double eddies = Cloud(x, y, 8, 151, 0.3, 0.8);
        const double copperBelt = Smoothstep(0.45, 0.85, belts);
        const double darkBelt = Smoothstep(0.5, 0.25, belts);
        const double zone = Saturate(1.0 - copperBelt - darkBelt);
        Colour light = Colour{1.00, 0.36, 0.05} * copperBelt * (0.6 + 0.4 * eddies) +
                       Colour{0.45, 0.16, 0.03} * zone * (0.4 + 0.6 * eddies) +
                       Colour{0.05, 0.01, 0.0} * darkBelt;
        // The storm: an oval along the belts, a hot eye in a dark collar, its own bands
        // curling round it.
        const double dx = WrapDelta(150.0, x, MapSize), dy = WrapDelta(90.0, y, MapSize);
        const double a = (dx + 2.0 * dy) / 2.236 / 26.0, b = (2.0 * dx - dy) / 2.236 / 13.0;
        const double oval = Length(a, b);
        if (oval < 1.6) {
            const double curl = 0.5 + 0.5 * Sin(TwoPi * (2.5 * oval + 0.6 * Atan2(b, a) / Pi));
            const double inside = Smoothstep(1.0, 0.7, oval);
            const double collar = Smoothstep(1.6, 1.1, oval) * (1.0 - inside);
            light = light * (1.0 - collar) + Colour{0.10, 0.02, 0.0} * collar;
            light =
                light * (1.0 - inside) + (Colour{0.95, 0.40, 0.08} * (0.5 + 0.5 * curl) +
                                          Colour{0.60, 0.45, 0.20} * Smoothstep(0.35, 0.0, oval)) *
                                             inside;
        }
        return light;
    });
    return Finish(image, Presentation::Light3,
                  {.strength = 0.6, .highlight = {.from = 0.55, .white = 1.0}});
}

Mastered DrawEmberMap() {
    // A lava world: black crust broken into plates, glowing cracks between them that burn white
    // in their hottest runs, a few lakes of open fire, and the heat of the cracks reddening the
    // plates' edges. Cracks are three texels wide: the globe shows a texel as one pixel or less,
    // and a thinner line would break into dots as the world turns.
    const std::vector<Glow> lakes = {
        {60, 70, 11, {1.0, 0.42, 0.06}},   {60, 70, 4, {1.0, 0.85, 0.5}},
        {190, 150, 14, {1.0, 0.38, 0.05}}, {190, 150, 5, {1.0, 0.8, 0.45}},
        {120, 220, 8, {0.95, 0.32, 0.04}},
    };
    ColourImage image(MapSize, MapSize);
    image.Fill([&](int x, int y) {
        const double plates = Cells(x, y, 9, 171).Border();
        const double fine = Cells(x, y, 20, 173).Border();
        const double heat = Cloud(x, y, 4, 172, 0.3, 0.7);
        const double crack = Exp(-plates * plates / 2.2) * (0.35 + 0.65 * heat * heat);
        const double vein = Exp(-fine * fine / 1.2) * heat * 0.4;
        const double glow = Exp(-plates / 4.0) * heat;
        const Colour hot = Colour{0.70, 0.26, 0.02} * std::max(crack, vein);
        const Colour edge = Colour{0.30, 0.02, 0.0} * glow;
        return hot + edge + Glows(lakes, x, y);
    });
    // Over the nebula's warp a lower peak keeps the crust dark, and the cracks burn white.
    return Finish(image, Presentation::Light3,
                  {.strength = 0.9, .peak = 0.15, .highlight = {.from = 0.55, .white = 1.0}});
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
    return Finish(image, Presentation::Light3, {.strength = 0.75, .toe = false});
}

} // namespace pictures
