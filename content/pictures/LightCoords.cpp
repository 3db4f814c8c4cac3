#include "content/pictures/LightCoords.h"

#include "content/maths/Maths.h"

namespace pictures {

using namespace orv::maths;

namespace {

// How far the normal reaches into the map: a normal lying flat reads 80 texels from the centre.
// A steep dome or bezel then sweeps the map at a few texels a pixel, not at so many that the
// map's shapes break into hatching and dots.
constexpr double Reach = 80.0;
// The bump light adds light + relief - bias where that sum is 0-127 and nothing where it reads
// as negative, and the scenes sweep the bias from 4 to 67 and back every few seconds. A relief
// of -124..-61 (132..195 as a byte) wraps past 127 until the bias rises above relief + 127, so
// it lights while the bias is high; the middle of the range, about -60..3, never lights, and
// the plain plate sits there, dark. A crest of 92 stays below the wrap with the brightest light
// at the lowest bias and still adds 25 of 63 at the highest, so the chart's lines
// and stars are lit at every bias; their flanks light only while the bias is low, so the lines
// swell and thin with the sweep. The engraving goes into the relief unsharpened: its crests are
// round, so the lit band is several rows wide and has soft edges, where a sharpened line would
// be a one-row step that the frame's rows break into dashes.
constexpr double Groove = -124.0;
constexpr double Crest = 92.0;
constexpr double PlainRelief = Groove + (Crest - Groove) * PlainPlate;

// The copper giant's belts lie along 2u - v (see DrawCopperMap), and while the gear train is
// lit by it both shifts step forward, one texel across and two down a tick, which leaves
// 2u - v at every pixel where it is: the belts stand still on the screen. On the plate the
// train's plane follows the globe's across at twice its rate, so that a pixel's belt depends
// on its lean alone and a part leaning one way lies on one belt across its whole width, where
// under a plane that ignored the across the belts ran as upright stripes through every part.
// With the shifts as segment 20 holds them the floor reads 2u - v = GearTrainBeltPhase + 128 -
// BeltOffset: the offset puts it on a dark belt, FloorBelt.
constexpr int FloorBelt = 55;
constexpr double BeltOffset = (GearTrainBeltPhase + 128 - FloorBelt) & 0xff;

uint8_t Coordinate(double value) {
    return static_cast<uint8_t>(static_cast<int>(Floor(value + 0.5)) & 0xff);
}

// Frame pixel j (row-major from the top left) is stored at index PlaneSize - 1 - j.
size_t Reversed(int x, int y) {
    return static_cast<size_t>(PlaneSize - 1 - (y * FrameWidth + x));
}

} // namespace

std::vector<uint8_t> DrawLightCoords(const Image<SurfaceSample>& surface) {
    std::vector<uint8_t> planes(4 * static_cast<size_t>(PlaneSize));
    uint8_t* p0 = planes.data();
    uint8_t* p1 = p0 + PlaneSize;
    uint8_t* p2 = p1 + PlaneSize;
    uint8_t* p3 = p2 + PlaneSize;
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            const SurfaceSample& s = surface.At(x, y);
            const double relief = Groove + (Crest - Groove) * s.engraving;
            const size_t i = Reversed(x, y);
            const Globe& sheet = s.globe.on ? s.globe : s.field;
            p0[i] = Coordinate(128.0 + (sheet.on ? sheet.u : Reach * s.frame.nx));
            p3[i] = sheet.on    ? Coordinate(128.0 + sheet.v)
                    : s.ring.on ? Coordinate(256.0 + s.ring.diagonal - p0[i])
                                : Coordinate(128.0 + Reach * s.frame.ny);
            // Over the wheels the chart's lines go into P1 (see the header); the difference of
            // the two planes stays the relief.
            const double line = s.wheels * (relief - PlainRelief);
            const double train = Reach * s.gears.ny + line;
            p1[i] = s.globe.on ? Coordinate(2.0 * p0[i] - 128.0 + BeltOffset + train)
                               : Coordinate(128.0 + train);
            p2[i] = Coordinate(p1[i] - Floor(relief + 0.5));
        }
    }
    return planes;
}

std::vector<uint8_t> DrawHeightPlane(const Image<SurfaceSample>& surface) {
    std::vector<uint8_t> plane(static_cast<size_t>(PlaneSize));
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x)
            plane[Reversed(x, y)] = GreyByte(surface.At(x, y).height);
    return plane;
}

} // namespace pictures
