#include "content/pictures/Cards.h"

#include "content/maths/Maths.h"
#include "content/pictures/Image.h"
#include "content/pictures/Shapes.h"

#include <cmath>
#include <functional>

namespace pictures {

using namespace orv::maths;

namespace {

constexpr int TileWidth = 160;
constexpr int TileHeight = 100;
constexpr Point Centre = {CardWidth / 2.0, CardHeight / 2.0};

// A card's ink at a point: 0 is bare (transparent), otherwise a grey 0..1.
using Card = std::function<double(Point)>;

// Crisp edges: a texel is inked when most of its samples are, with the mean grey of those.
std::vector<uint8_t> SampleCard(const Card& card) {
    constexpr int SamplesX = 2;
    constexpr int SamplesY = 4;
    constexpr double TexelWidth = CardWidth / TileWidth;
    constexpr double TexelHeight = CardHeight / TileHeight;
    std::vector<uint8_t> tile(TileWidth * TileHeight);
    for (int ty = 0; ty < TileHeight; ++ty) {
        for (int tx = 0; tx < TileWidth; ++tx) {
            int inked = 0;
            double grey = 0.0;
            for (int sy = 0; sy < SamplesY; ++sy) {
                for (int sx = 0; sx < SamplesX; ++sx) {
                    const Point p = {(tx + (sx + 0.5) / SamplesX) * TexelWidth,
                                     (ty + (sy + 0.5) / SamplesY) * TexelHeight};
                    const double ink = card(p);
                    if (ink <= 0.0) continue;
                    ++inked;
                    grey += ink;
                }
            }
            if (inked * 2 < SamplesX * SamplesY) continue;
            // Never below 32, so that dark ink stays visible and never turns transparent.
            const double value = Clamp(grey / inked, 32.0 / 255.0, 1.0);
            tile[static_cast<size_t>(ty * TileWidth + tx)] = GreyByte(value);
        }
    }
    return tile;
}

// The border shared by all cards: a broad rounded frame, bright on its outer half, with an
// inner line; it stays a solid edge when the card turns edge-on.
double Border(Point p) {
    const double outer = RoundBoxDistance(p, Centre, 58.0, 118.0, 10.0);
    const double middle = RoundBoxDistance(p, Centre, 54.0, 112.0, 8.0);
    const double inner = RoundBoxDistance(p, Centre, 50.0, 106.0, 6.0);
    if (outer < 0.0 && middle > 0.0) return 1.0;
    if (middle <= 0.0 && inner > 0.0) return 0.7;
    const double line = RoundBoxDistance(p, Centre, 45.0, 98.0, 5.0);
    if (line < 0.0 && line > -2.2) return 0.6;
    return 0.0;
}

// An opaque dark ground inside the frame, so that a card reads against any light behind it.
double Backing(Point p) {
    return RoundBoxDistance(p, Centre, 50.0, 106.0, 6.0) < 0.0 ? 0.13 : 0.0;
}

// Icons are drawn in the upper part of the grey range, well apart from the ground.
double Bright(double ink) {
    return ink > 0.0 ? 0.5 + 0.5 * ink : 0.0;
}

// A card shows its texels on both faces, the back mirrored, so nothing on a card may have a
// reading direction: the sun card carries the sun's symbol, a ring round a dot, under its disc
// where a title would stand.
double Emblem(Point p) {
    const Point centre = {Centre.x, 190.0};
    // Texels are 3.2 times as tall as wide: the ring is measured squeezed to look round.
    const double r = Length(p.x - centre.x, (p.y - centre.y) * 0.55);
    if (r < 4.0) return 1.0;
    if (r > 9.0 && r < 13.0) return 0.85;
    return 0.0;
}

double FirstInk(std::initializer_list<double> layers) {
    for (double ink : layers)
        if (ink > 0.0) return ink;
    return 0.0;
}

} // namespace

std::vector<uint8_t> DrawSunCard() {
    return SampleCard([](Point p) {
        const Point sun = {Centre.x, 86.0};
        const double r = Length(p.x - sun.x, p.y - sun.y);
        const double theta = Atan2(p.y - sun.y, p.x - sun.x);
        double disc = 0.0;
        if (r < 24.0)
            disc = 1.0 - 0.45 * (r / 24.0) * (r / 24.0);
        else if (r < 27.0)
            disc = 0.0;
        else {
            const double spike = 1.0 - 2.0 * CycleDistance(theta / TwoPi * 12.0);
            const double wave = 1.0 - 2.0 * CycleDistance(theta / TwoPi * 12.0 + 0.5);
            if (r < 30.0 + 22.0 * spike * spike * spike)
                disc = 0.75;
            else if (r < 30.0 + 10.0 * wave * wave)
                disc = 0.5;
        }
        return FirstInk({Border(p), Emblem(p), Bright(disc), Backing(p)});
    });
}

std::vector<uint8_t> DrawMoonCard() {
    return SampleCard([](Point p) {
        // A fat crescent, a third of the disc wide at its middle, with blunt horns: a thin one
        // reads as a feather once the card is small or turned.
        const Point moon = {Centre.x - 6.0, 112.0};
        const double lit = CircleDistance(p, moon, 42.0);
        const double shadow = CircleDistance(p, {moon.x + 26.0, moon.y - 6.0}, 34.0);
        double crescent = 0.0;
        if (lit < 0.0 && shadow > 0.0) crescent = 0.6 + 0.4 * Saturate(shadow / 14.0);
        double stars = 0.0;
        const Point places[] = {{88, 60}, {92, 150}, {30, 190}, {80, 196}, {36, 46}};
        const double sizes[] = {9, 7, 6, 10, 5};
        for (size_t i = 0; i < std::size(places); ++i) {
            const double dx = (p.x - places[i].x) / sizes[i];
            const double dy = (p.y - places[i].y) / (sizes[i] * 1.6);
            // A four-pointed sparkle: |x|^0.5 + |y|^0.5 < 1.
            const double star = Sqrt(std::abs(dx)) + Sqrt(std::abs(dy));
            if (star < 1.0) stars = 1.0 - 0.4 * star;
        }
        return FirstInk({Border(p), Bright(crescent), Bright(stars), Backing(p)});
    });
}

std::vector<uint8_t> DrawPlanetCard() {
    return SampleCard([](Point p) {
        const Point planet = {Centre.x, Centre.y};
        constexpr double Tilt = -0.35;
        const double ring = EllipseDistance(p, planet, 52.0, 15.0, Tilt);
        const double ringInner = EllipseDistance(p, planet, 40.0, 10.0, Tilt);
        const double disc = CircleDistance(p, planet, 28.0);
        // Seen from slightly above: the ring's far half passes behind the disc.
        const double c = Cos(Tilt), s = Sin(Tilt);
        const double along = -(p.x - planet.x) * s + (p.y - planet.y) * c;
        const bool onRing = ring < 0.0 && ringInner > 0.0;
        if (onRing && (along > 0.0 || disc > 0.0)) return FirstInk({Border(p), 1.0});
        if (disc < 0.0) {
            const double band = 0.5 + 0.5 * Sin((p.y - planet.y) * 0.35 + (p.x - planet.x) * 0.12);
            const double shade = 1.0 - 0.5 * Saturate((p.x - planet.x + 28.0) / 56.0);
            return FirstInk({Border(p), Bright(0.35 + 0.45 * shade + 0.2 * band)});
        }
        return FirstInk({Border(p), Backing(p)});
    });
}

std::vector<uint8_t> DrawStarCard() {
    return SampleCard([](Point p) {
        const Point star = {Centre.x, Centre.y - 10.0};
        const double dx = p.x - star.x, dy = p.y - star.y;
        const double r = Length(dx, dy);
        const double theta = Atan2(dy, dx);
        const double point8 = 1.0 - 2.0 * CycleDistance(theta / TwoPi * 8.0);
        const double longPoints = CycleDistance(theta / TwoPi * 4.0) < 0.25 ? 54.0 : 38.0;
        const double reach = 20.0 + (longPoints - 20.0) * point8 * point8;
        double ink = 0.0;
        if (r < reach) {
            // Facets: each point is split into a light and a dark half.
            const double facet = Fract(theta / TwoPi * 16.0) < 0.5 ? 1.0 : 0.65;
            ink = facet * (1.0 - 0.3 * r / reach);
        }
        const double halo = CircleDistance(p, star, 42.0);
        if (ink == 0.0 && halo < 0.0 && halo > -3.5) ink = 0.6;
        return FirstInk({Border(p), Bright(ink), Backing(p)});
    });
}

} // namespace pictures
