#include "content/pictures/Surface.h"

#include "content/maths/Maths.h"
#include "content/pictures/Shapes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pictures {

using namespace orv::maths;

namespace {

constexpr double CentreX = FrameWidth / 2.0;
constexpr double CentreY = FrameHeight * RowHeight / 2.0;
constexpr double Lowest = -1e9;

// One part of the relief at a point: its height in pixel widths (Lowest where it is absent).
struct Relief {
    double height = Lowest;
    double engraving = 0.5;
    Colour albedo;
};

Relief Higher(const Relief& a, const Relief& b) {
    return b.height > a.height ? b : a;
}

constexpr Colour DarkBrass = {0.52, 0.36, 0.14};
constexpr Colour Brass = {0.78, 0.60, 0.27};
constexpr Colour ChartNavy = {0.05, 0.10, 0.48};
constexpr Colour ChartGold = {1.00, 0.74, 0.26};

// Teeth round a wheel: 1 on a tooth, 0 in a gap, with sloped flanks.
double Tooth(double theta, int teeth, double phase) {
    const double t = Fract(theta / TwoPi * teeth + phase);
    return Smoothstep(0.12, 0.28, t) * (1.0 - Smoothstep(0.62, 0.78, t));
}

// Engine-turned sunburst around the plate: broad radial ridges under a slow swell, so that
// light runs round the field in streaks. A ridge tilts the normal, and the normal picks the
// light map's texel: steep or narrow ridges throw neighbouring pixels to distant texels, which
// the screen shows as dots and checkers, and the worlds' fine cells and granules as moiré. 24
// shallow ridges to the turn, whose slope shrinks towards the middle where they crowd, keep
// neighbouring pixels a few texels apart. Its engraving stays in the middle of the bump
// light's range, where it never lights: the field is left to the other lights, and the lit
// lines belong to the chart.
Relief Field(double r, double theta) {
    const double ridge = Sin(theta * 24.0);
    const double swell = Sin(r * 0.07);
    const double depth = 0.8 * Smoothstep(100.0, 170.0, r);
    return {depth * ridge + 3.0 * swell, 0.5 + 0.1 * ridge, DarkBrass * (0.55 + 0.1 * ridge)};
}

// The toothed ring around the plate, turned in fine concentric grooves.
Relief GearRing(double r, double theta) {
    const double outer = 110.0 + 7.0 * Tooth(theta, 48, 0.0);
    if (r > outer) return {};
    const double bevel = Smoothstep(outer, outer - 2.5, r);
    return {5.0 + 3.0 * bevel, 0.5 + 0.5 * Sin(r * 0.4), DarkBrass};
}

// Rounded rim that frames the plate; its engraving follows the rounding, crest in the middle.
Relief Rim(double r) {
    const double d = r - 104.0;
    if (d * d >= 25.0) return {};
    return {7.0 + Sqrt(25.0 - d * d), 0.5 + 0.5 * Cos(d * Pi / 5.0), Brass};
}

constexpr double PlateRadius = 101.0;

// The plate bulges like a watch glass, so that its reflection changes everywhere across it.
double PlateHeight(double r) {
    return 6.0 + 20.0 * (1.0 - (r * r) / (PlateRadius * PlateRadius));
}

Relief Plate(double r) {
    if (r > PlateRadius) return {};
    return {PlateHeight(r), 0.5, Brass};
}

Relief FrameAt(double r, double theta) {
    Relief relief{Field(r, theta)};
    relief = Higher(relief, GearRing(r, theta));
    relief = Higher(relief, Rim(r));
    return Higher(relief, Plate(r));
}

// The plate as a globe facing the viewer: a map read through these offsets wraps round the
// sphere, spread evenly along its surface from the middle of the face, so that its texels crowd
// towards the limb and a shift of the map turns the world rather than sliding a glow over it.
// The sphere is a little larger than the plate, so that the crowding at the rim stays within
// two texels a pixel and the map's detail does not break into grain there.
constexpr double GlobeRadius = 106.0;
constexpr double GlobeReach = 56.0; // texels per radian of arc

Globe GlobeAt(double dx, double dy) {
    const double r = Length(dx, dy);
    if (r > PlateRadius) return {};
    if (r < 1e-9) return {0.0, 0.0, true};
    const double s = r / GlobeRadius;
    const double arc = GlobeReach * Atan2(s, Sqrt(1.0 - s * s));
    return {arc * dx / r, arc * dy / r, true};
}

// Read through its normals, the field's shallow ridges fold a patch of the map a few dozen
// texels wide to and fro across the whole field, magnified five times and more: a map's spots
// and lanes swell into blots there, and the rest is one flat colour. The field winds the map
// round the plate instead, twice round and outwards at about a texel to every 1.7 pixels, so
// that a map's shapes sweep round the frame at near their own size, and show as rays under a
// light that reads the first coordinate alone. The map wraps, so the turns close on themselves.
// The ridges are left out of it: bent by their normals, even by a few texels, the sheet
// scatters neighbouring pixels over the map's fine detail, which shows as grain and, in the
// burn-out, as red speckle along the lanes.
constexpr double FieldScale = 0.6; // texels per pixel width, outwards
constexpr double FieldTurns = 2.0; // times the map goes round the plate
constexpr double MapTexels = 256.0;

// The map as the field winds it: across with the angle, outwards with the distance.
Globe FieldSheet(double r, double theta) {
    return {FieldTurns * MapTexels * theta / TwoPi, FieldScale * r, true};
}

Globe FieldAt(double dx, double dy) {
    const double r = Length(dx, dy), theta = Atan2(dy, dx);
    if (FrameAt(r, theta).height > Field(r, theta).height) return {}; // ring, rim or plate
    return FieldSheet(r, theta);
}

// Under the sun the toothed ring read through its normals one texel on its flat top and a sweep
// of the face's own gold on its flanks, and lay as one orange surface with the field round it:
// its teeth showed only as specks. The globe variant reads it instead along the map's diagonal
// half a lane of the sun's (see LaneWave) on from the field's just outside it at each angle. The
// sun's lanes run along the diagonals, so wherever the field beside a tooth burns gold the tooth
// lies in a dark lane, and where the field is in a lane the tooth is gold: the teeth stand
// against the field all round as the lanes pass. The rim keeps its normals, whose sweep across
// its rounding draws it as turned lines against the face.
constexpr double LanePeriod = MapTexels / 3.0;
constexpr double RingEdge = 113.5; // between the ring's tooth gaps and tips

RingDiagonal RingAt(double dx, double dy) {
    const double r = Length(dx, dy), theta = Atan2(dy, dx);
    const Relief here = FrameAt(r, theta);
    if (r <= PlateRadius || here.height <= Field(r, theta).height ||
        here.height > GearRing(r, theta).height)
        return {};
    const Globe field = FieldSheet(RingEdge, theta);
    return {field.u + field.v + LanePeriod / 2.0, true};
}

// The planetary train on the plate: a sun wheel, three planets meshing round it and the plate
// cut back into a ring wheel whose teeth point inwards. The lights read the train through the
// normal's vertical lean alone, so a part shows only as far as its lean differs from its
// surroundings'. Drawn as a relief with upright walls, the wheels' faces lay as level as the
// floor and read the same rows of the map, and only their walls and fine teeth, whose normals
// swing through the whole map within a pixel, showed: a field of specks. Each part therefore
// has a lean of its own that changes smoothly across it, and the parts meet over a couple of
// pixels, so that a wheel is a patch of the map in a different place with a soft silhouette:
// the wheels' webs, shallow domes, face a little downwards, the floor straight out, the ring
// wheel a little upwards with some of the plate's bulge, and the windows and axle holes show
// the floor. Teeth are half a wheel's pitch deep and some fifteen pixels apart, so that even where
// they point up or down they span several of the frame's rows.
struct Wheel {
    double x, y;   // centre, from the plate's centre
    double radius; // pitch radius
    int teeth;
    double phase; // of the teeth, in teeth
};

constexpr double Module = 4.9;     // pitch radius per tooth, times two
constexpr double ToothReach = 3.8; // tip and root from the pitch circle
constexpr double Edge = 2.2;       // width over which two parts meet, in pixel widths
// The parts' leans, which pick their belts of the copper giant (see LightCoords.cpp): the
// wheels its copper, the floor the dark belt and the ring wheel the amber zone beyond it, a
// quarter of the belts' period apart, so that a part's edge crosses no other belt on its way.
constexpr double FloorLean = -0.04;
constexpr double RingLean = -0.29;
constexpr double WheelLean = 0.25;
constexpr double DomeLean = 0.1;     // the webs' lean at the pitch circles, up and down
constexpr double RingFollows = 0.25; // how much of the plate's bulge the ring wheel keeps
constexpr int SunTeeth = 12, PlanetTeeth = 9, RingTeeth = SunTeeth + 2 * PlanetTeeth;
constexpr double FirstPlanet = 0.3; // direction of the first planet, radians

// Teeth centred at 0.45 of a tooth, gaps at 0.95: the phase that puts a tooth (or a gap) of
// `teeth` in the direction `theta`.
double PhaseFacing(double theta, int teeth, double at) {
    return Fract(at - theta / TwoPi * teeth);
}

std::array<Wheel, 4> TrainWheels() {
    const double sun = Module * SunTeeth / 2.0, planet = Module * PlanetTeeth / 2.0;
    std::array<Wheel, 4> wheels{};
    wheels[0] = {0.0, 0.0, sun, SunTeeth, PhaseFacing(FirstPlanet, SunTeeth, 0.45)};
    for (int k = 0; k < 3; ++k) {
        const double a = FirstPlanet + TwoPi * k / 3.0;
        // A gap towards the sun; with an odd count of teeth a tooth then faces the ring's gap.
        wheels[k + 1] = {(sun + planet) * Cos(a), (sun + planet) * Sin(a), planet, PlanetTeeth,
                         PhaseFacing(a + Pi, PlanetTeeth, 0.95)};
    }
    return wheels;
}

// Distance (negative inside) to a toothed outline of pitch radius `radius` round a centre at
// distance d and angle theta; `inward` for teeth pointing to the centre. Divided by the slope of
// the outline, so that the flanks are as soft as the tips.
double ToothedDistance(double d, double theta, double radius, int teeth, double phase,
                       bool inward) {
    const auto outline = [&](double t) {
        const double tooth = 2.0 * Tooth(t, teeth, phase) - 1.0;
        return radius + (inward ? -ToothReach : ToothReach) * tooth;
    };
    constexpr double Step = 1e-3;
    const double slope = (outline(theta + Step) - outline(theta - Step)) / (2.0 * Step);
    const double distance = inward ? outline(theta) - d : d - outline(theta);
    return distance / Length(1.0, slope / std::max(d, 1.0));
}

Normal Lerp(const Normal& a, const Normal& b, double t) {
    return {a.nx + (b.nx - a.nx) * t, a.ny + (b.ny - a.ny) * t, a.nz + (b.nz - a.nz) * t};
}

Normal Leaning(double nx, double ny) {
    return {nx, ny, Sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny))};
}

// A wheel's web at (px, py) from its centre: a dome.
Normal Web(const Wheel& w, double px, double py) {
    const double k = DomeLean / w.radius;
    return Leaning(k * px, WheelLean + k * py);
}

// How much of a wheel's web is at (px, py): not its windows, four round holes between the
// hub and the teeth, nor its axle hole.
double WebCover(const Wheel& w, double px, double py) {
    const double d = Length(px, py);
    double cover = Cover(-(d - 0.16 * w.radius), Edge); // the axle hole
    for (int i = 0; i < 4; ++i) {
        const double a = TwoPi * (i + w.phase) / 4.0;
        const double hole = Length(px - 0.58 * w.radius * Cos(a), py - 0.58 * w.radius * Sin(a));
        cover = std::min(cover, Cover(-(hole - 0.2 * w.radius), Edge));
    }
    return cover;
}

// The train's normal on the plate, and how much of it a wheel covers; `plate` is the plain
// plate's normal there.
struct Train {
    Normal normal;
    double wheels = 0.0;
};

Train GearsAt(double dx, double dy, const Normal& plate) {
    static const std::array<Wheel, 4> Wheels = TrainWheels();
    const double r = Length(dx, dy), theta = Atan2(dy, dx);
    const double ringPhase = PhaseFacing(FirstPlanet, RingTeeth, 0.95);
    const double ringInner = Module * RingTeeth / 2.0;
    const double ring = ToothedDistance(r, theta, ringInner, RingTeeth, ringPhase, true);
    const Normal ringFace = Leaning(RingFollows * plate.nx, RingLean + RingFollows * plate.ny);
    Train train{Lerp(Leaning(0.0, FloorLean), ringFace, Cover(ring, Edge))};
    for (const Wheel& w : Wheels) {
        const double px = dx - w.x, py = dy - w.y;
        const double outline =
            ToothedDistance(Length(px, py), Atan2(py, px), w.radius, w.teeth, w.phase, false);
        const double cover = Cover(outline, Edge) * WebCover(w, px, py);
        if (cover <= 0.0) continue;
        train.normal = Lerp(train.normal, Web(w, px, py), cover);
        train.wheels = std::max(train.wheels, cover);
    }
    return train;
}

// A soft engraved line: 1 on its crest, falling off over a few pixels, so that the frame's
// rows never break it into dashes.
double Line(double distance, double width = 2.8) {
    const double d = distance / width;
    return Exp(-d * d);
}

struct ChartStar {
    double x, y, radius;
};

std::vector<ChartStar> ChartStars() {
    Random random(29);
    std::vector<ChartStar> stars;
    while (stars.size() < 34) {
        const double x = random.Range(-84.0, 84.0), y = random.Range(-84.0, 84.0);
        if (Length(x, y) < 80.0 && Length(x, y) > 10.0)
            stars.push_back({x, y, random.Range(1.8, 3.2)});
    }
    return stars;
}

// The star chart engraved into the plate: declination circles, hour lines, the ecliptic off
// centre, the zodiac band with its twelve signs, and the stars as round points.
double ChartLines(double dx, double dy) {
    static const std::vector<ChartStar> Stars = ChartStars();
    const double r = Length(dx, dy);
    if (r > PlateRadius - 2.0) return 0.0;
    const double theta = Atan2(dy, dx);
    double line = std::max(
        {Line(r - 30.0), Line(r - 58.0), Line(r - 86.0), Line(r - 97.0), Line(r - 5.0, 1.8)});
    if (r > 30.0 && r < 86.0)
        line = std::max(line, Line(r * TwoPi / 12.0 * CycleDistance(theta / TwoPi * 12.0)));
    if (r > 86.0) {
        line = std::max(line, Line(r * TwoPi / 12.0 * CycleDistance(theta / TwoPi * 12.0 + 0.5)));
        // One boss in the middle of every sign.
        const double a = (Floor(theta / TwoPi * 12.0) + 0.5) * TwoPi / 12.0;
        line = std::max(line, Line(Length(dx - 91.5 * Cos(a), dy - 91.5 * Sin(a)), 2.2));
    }
    line = std::max(line, 0.8 * Line(Length(dx, dy + 16.0) - 60.0, 2.0));
    for (const ChartStar& s : Stars)
        line = std::max(line, Line(Length(dx - s.x, dy - s.y), s.radius));
    return line;
}

constexpr double HighestPoint = 26.0; // the crown of the plate

template <typename HeightAt>
Normal NormalAt(const HeightAt& heightAt, double dx, double dy) {
    constexpr double Step = 0.35; // finite-difference step for the gradient
    const double hx = heightAt(dx + Step, dy) - heightAt(dx - Step, dy);
    const double hy = heightAt(dx, dy + Step) - heightAt(dx, dy - Step);
    // Steps across a cliff between parts give huge slopes; the normal then lies almost flat,
    // which is what a vertical wall shows.
    const double gx = -hx / (2.0 * Step);
    const double gy = -hy / (2.0 * Step);
    const double length = Length(Length(gx, gy), 1.0);
    return {gx / length, gy / length, 1.0 / length};
}

struct NormalSum {
    double x = 0.0, y = 0.0, z = 0.0;
    void Add(const Normal& n) {
        x += n.nx;
        y += n.ny;
        z += n.nz;
    }
    Normal Unit() const {
        const double n = Length(Length(x, y), z);
        return {x / n, y / n, z / n};
    }
};

} // namespace

Image<SurfaceSample> BuildSurface() {
    // Supersampled normals: 2 x 4 samples per frame pixel, which is 1 x 1.8 square units.
    constexpr int SamplesX = 2;
    constexpr int SamplesY = 4;
    auto frameHeight = [](double dx, double dy) {
        return FrameAt(Length(dx, dy), Atan2(dy, dx)).height;
    };
    Image<SurfaceSample> surface(FrameWidth, FrameHeight);
    surface.Fill([&](int px, int py) {
        NormalSum frame, gears;
        Colour albedo;
        double engraving = 0.0, height = 0.0, wheels = 0.0;
        for (int sy = 0; sy < SamplesY; ++sy) {
            for (int sx = 0; sx < SamplesX; ++sx) {
                const double dx = px + (sx + 0.5) / SamplesX - CentreX;
                const double dy = (py + (sy + 0.5) / SamplesY) * RowHeight - CentreY;
                const double r = Length(dx, dy);
                const bool onPlate = r <= PlateRadius;
                const Normal plain = NormalAt(frameHeight, dx, dy);
                frame.Add(plain);
                if (onPlate) {
                    const Train train = GearsAt(dx, dy, plain);
                    gears.Add(train.normal);
                    wheels += train.wheels;
                } else {
                    gears.Add(plain);
                }
                const Relief here = FrameAt(r, Atan2(dy, dx));
                const double chart = ChartLines(dx, dy);
                engraving += onPlate ? PlainPlate + (1.0 - PlainPlate) * Smoothstep(0.3, 0.8, chart)
                                     : here.engraving;
                albedo = albedo + (onPlate ? MixColour(ChartNavy, ChartGold, chart) : here.albedo);
                height += here.height;
            }
        }
        constexpr double Count = SamplesX * SamplesY;
        SurfaceSample sample;
        sample.frame = frame.Unit();
        // The globe is read at the pixel's centre: coordinates averaged across the limb would
        // point at texels that lie on neither side of it.
        sample.globe = GlobeAt(px + 0.5 - CentreX, (py + 0.5) * RowHeight - CentreY);
        sample.field = FieldAt(px + 0.5 - CentreX, (py + 0.5) * RowHeight - CentreY);
        sample.ring = RingAt(px + 0.5 - CentreX, (py + 0.5) * RowHeight - CentreY);
        sample.gears = gears.Unit();
        sample.wheels = wheels / Count;
        sample.albedo = albedo * (1.0 / Count);
        sample.engraving = engraving / Count;
        sample.height = Saturate(height / Count / HighestPoint);
        return sample;
    });
    return surface;
}

} // namespace pictures
