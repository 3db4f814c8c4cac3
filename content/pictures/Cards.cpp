#include "content/pictures/Cards.h"

#include "content/maths/Maths.h"
#include "content/pictures/Shapes.h"

#include <cmath>
#include <functional>

namespace pictures {

using namespace orv::maths;

namespace {

constexpr int TileWidth = 160;
constexpr int TileHeight = 100;
constexpr Point Centre = {CardWidth / 2.0, CardHeight / 2.0};

// Overlay levels (a tile byte shifted right by 3). A card's colours swing between the overlay's
// two ramps, so a level names a pair: cool on one swing, warm on the other.
constexpr double White = 31.0; // white on both swings
constexpr double Pale = 28.0;  // silver / pale gold
constexpr double Gold = 24.0;  // light silver / gold
constexpr double Amber = 20.0; // grey-blue / orange
constexpr double Dusk = 5.0;   // deep violet / maroon
constexpr double Black = 1.0;  // the darkest opaque level

// Width of the dark line round every symbol, so that it stands off any ground.
constexpr double Outline = 3.5;

// A card's level at a point: 0 is bare (transparent), otherwise an overlay level 1..31.
using Card = std::function<double(Point)>;

// Crisp edges: a texel is inked when most of its samples are, with the mean level of those.
std::vector<uint8_t> SampleCard(const Card& card) {
    constexpr int SamplesX = 2;
    constexpr int SamplesY = 4;
    constexpr double TexelWidth = CardWidth / TileWidth;
    constexpr double TexelHeight = CardHeight / TileHeight;
    std::vector<uint8_t> tile(TileWidth * TileHeight);
    for (int ty = 0; ty < TileHeight; ++ty) {
        for (int tx = 0; tx < TileWidth; ++tx) {
            int inked = 0;
            double level = 0.0;
            for (int sy = 0; sy < SamplesY; ++sy) {
                for (int sx = 0; sx < SamplesX; ++sx) {
                    const Point p = {(tx + (sx + 0.5) / SamplesX) * TexelWidth,
                                     (ty + (sy + 0.5) / SamplesY) * TexelHeight};
                    const double ink = card(p);
                    if (ink <= 0.0) continue;
                    ++inked;
                    level += ink;
                }
            }
            if (inked * 2 < SamplesX * SamplesY) continue;
            // The middle of the level's band of bytes, so that no rounding moves it.
            const double mean = Clamp(std::round(level / inked), Black, White);
            tile[static_cast<size_t>(ty * TileWidth + tx)] = static_cast<uint8_t>(mean * 8.0 + 4.0);
        }
    }
    return tile;
}

// The frame shared by all cards: a dark keyline round the outside, which parts the card from
// a bright or busy picture behind it, then a broad white band with a dark line inside it, so
// that the card keeps a solid edge when it turns edge-on; inside lies the card's own ground.
// Grounds are dark on both swings (black, or deep violet and maroon): the cards fly over orange,
// red and pink pictures, where a crimson or copper ground on the warm swing takes on the hue
// behind it and only the frame tells the card apart.
// A texel is 0.75 units wide and 2.4 tall, so the keyline is cut a little deeper along the
// short sides to stay one texel thick there.
double Framed(Point p, double ground, double symbol) {
    if (RoundBoxDistance(p, Centre, 58.0, 118.0, 12.0) >= 0.0) return 0.0;
    if (RoundBoxDistance(p, Centre, 56.0, 115.0, 11.0) >= 0.0) return Dusk;
    if (RoundBoxDistance(p, Centre, 49.0, 107.0, 8.0) >= 0.0) return White;
    if (RoundBoxDistance(p, Centre, 46.0, 103.0, 6.0) >= 0.0) return Black;
    return symbol > 0.0 ? symbol : ground;
}

// A symbol's fill where the distance is negative and its dark outline just outside it.
double Filled(double distance, double fill) {
    if (distance < 0.0) return fill;
    if (distance < Outline) return Black;
    return 0.0;
}

double Union(double a, double b) {
    return a < b ? a : b;
}

// Distance to a point of a star: a kite from the centre along `angle`, `reach` long and
// `halfWidth` wide at its base. Negative inside; `across` is the signed offset from its spine.
double StarPoint(Point p, Point centre, double angle, double reach, double halfWidth,
                 double* across = nullptr) {
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    const double c = Cos(angle), s = Sin(angle);
    const double along = dx * c + dy * s;
    const double side = -dx * s + dy * c;
    if (across != nullptr) *across = side;
    const double width = halfWidth * (1.0 - along / reach);
    const double slope = halfWidth / reach;
    const double edge = (std::abs(side) - width) / Sqrt(1.0 + slope * slope);
    return along < 0.0 ? Length(dx, dy) - halfWidth * 0.5 : edge;
}

// Four-pointed sparkles, the small stars that fill a card's ends.
double Sparkle(Point p, Point centre, double size) {
    const double dx = std::abs(p.x - centre.x) / size;
    const double dy = std::abs(p.y - centre.y) / size;
    return Sqrt(dx) + Sqrt(dy) < 1.0 ? White : 0.0;
}

} // namespace

std::vector<uint8_t> DrawSunCard() {
    return SampleCard([](Point p) {
        const double dx = p.x - Centre.x, dy = p.y - Centre.y;
        const double r = Length(dx, dy);
        // Twelve tapering rays; the two upright ones run the card's length.
        double rays = 1e9;
        for (int k = 0; k < 12; ++k) {
            const double reach = k % 6 == 3 ? 96.0 : (k % 2 == 0 ? 50.0 : 42.0);
            rays = Union(rays, StarPoint(p, Centre, k * TwoPi / 12.0, reach, 9.0));
        }
        const double disc = r - 27.0;
        double symbol = Filled(Union(disc, rays), disc < 0.0 ? Pale : Gold);
        // A dark ring between disc and rays, and a white-hot core.
        if (disc > -6.0 && disc < -3.0) symbol = Black;
        if (r < 13.0) symbol = White;
        return Framed(p, Dusk, symbol);
    });
}

std::vector<uint8_t> DrawMoonCard() {
    return SampleCard([](Point p) {
        // A crescent lying on its back, horns up, so that it reads the same from either face;
        // the unlit disc is a shade above the ground, so the moon stays whole.
        const Point moon = {Centre.x, 132.0};
        const double disc = CircleDistance(p, moon, 43.0);
        const double shadow = CircleDistance(p, {moon.x, moon.y - 17.0}, 38.0);
        double symbol = Filled(disc, shadow < 0.0 ? Dusk : Pale);
        if (disc < 0.0 && shadow >= 0.0) {
            const Point craters[] = {{60, 164}, {40, 152}, {80, 152}, {27, 134}, {93, 134}};
            const double sizes[] = {6.5, 5.0, 5.0, 3.5, 3.5};
            for (size_t i = 0; i < std::size(craters); ++i)
                if (CircleDistance(p, craters[i], sizes[i]) < 0.0) symbol = Gold;
        }
        const double stars = Sparkle(p, {60, 48}, 16.0) + Sparkle(p, {32, 74}, 9.0) +
                             Sparkle(p, {88, 74}, 9.0) + Sparkle(p, {60, 204}, 10.0);
        if (symbol == 0.0 && stars > 0.0) symbol = White;
        return Framed(p, Black, symbol);
    });
}

std::vector<uint8_t> DrawPlanetCard() {
    return SampleCard([](Point p) {
        // A big plain disc and a broad ring open enough to read as an ellipse, not a line, when
        // the card is small or turned: belts and thin rings only broke into a smear there.
        const Point planet = Centre;
        const double disc = CircleDistance(p, planet, 33.0);
        const double ring = EllipseDistance(p, planet, 45.0, 21.0, 0.0);
        const double ringInner = EllipseDistance(p, planet, 36.0, 12.0, 0.0);
        const double band = ring > -ringInner ? ring : -ringInner;
        // The ring's near half passes in front of the disc, its far half behind it.
        const bool front = p.y > planet.y;
        if (band < 0.0 && (front || disc > 0.0)) return Framed(p, Dusk, White);
        if (std::abs(band) < Outline && (front || disc > 0.0)) return Framed(p, Dusk, Black);
        double symbol = Filled(Union(disc, band), Pale);
        // The night side a crescent along the bottom: lit from above.
        if (disc < 0.0 && CircleDistance(p, {planet.x, planet.y - 10.0}, 33.0) > 0.0)
            symbol = Amber;
        if (symbol == 0.0) {
            const double moons =
                Union(CircleDistance(p, {60, 50}, 10.0), CircleDistance(p, {60, 192}, 12.0));
            symbol = Filled(moons, White);
        }
        return Framed(p, Dusk, symbol);
    });
}

std::vector<uint8_t> DrawStarCard() {
    return SampleCard([](Point p) {
        // A compass star: four long points, the upright ones running the card's length, four
        // short diagonals, each with a bright spine and darker flanks over a ring.
        double star = 1e9;
        double across = 0.0;
        for (int k = 0; k < 8; ++k) {
            const bool upright = k % 4 == 2;
            const bool main = k % 2 == 0;
            const double reach = upright ? 92.0 : (main ? 45.0 : 32.0);
            double side = 0.0;
            const double d = StarPoint(p, Centre, k * TwoPi / 8.0, reach, main ? 13.0 : 9.0, &side);
            if (d < star) {
                star = d;
                across = side;
            }
        }
        double symbol = Filled(star, std::abs(across) < 3.0 ? White : Gold);
        const double r = Length(p.x - Centre.x, p.y - Centre.y);
        if (symbol == 0.0 && r > 30.0 && r < 36.0) symbol = Amber;
        if (r < 6.0) symbol = White;
        return Framed(p, Black, symbol);
    });
}

} // namespace pictures
