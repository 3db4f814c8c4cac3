#include "content/pictures/LightCoords.h"

#include "content/pictures/Maths.h"

namespace pictures {

namespace {

// How far the normal reaches into the map: a normal lying flat reads 80 texels from the centre.
// A steep dome or bezel then sweeps the map at a few texels a pixel, not at so many that the
// map's shapes break into hatching and dots.
constexpr double Reach = 80.0;
// The bump light adds light + relief - bias where that sum is 0-127 and nothing where it reads
// as negative, and the scenes sweep the bias from 4 to 67 and back every few seconds. A relief
// of 4..67 lights while the bias is below it; one of -124..-61 (132..195 as a byte) wraps past
// 127 until the bias rises above relief + 127, so it lights while the bias is high. Each engraved
// line runs from -124 in its groove to 67 on its crest: the light sits on the crests while the
// bias is low and slides down into the grooves as it rises, so about the same share of the
// surface is lit at every bias and the engraving always shows. The middle of the range, -60..3,
// never lights, which keeps the lines apart. The engraving goes into the relief unsharpened: its
// crests are round, so the lit band at a crest is several rows wide and has soft edges, where a
// sharpened line would be a one-row step that the frame's rows break into dashes.
constexpr double Groove = -124.0;
constexpr double Crest = 67.0;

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
            const double u = 128.0 + Reach * s.nx;
            const double v = 128.0 + Reach * s.ny;
            const double relief = Groove + (Crest - Groove) * s.engraving;
            const double half = Floor(relief / 2.0 + 0.5);
            const size_t i = Reversed(x, y);
            p0[i] = Coordinate(u);
            p3[i] = Coordinate(v);
            p1[i] = Coordinate(v + half);
            p2[i] = Coordinate(v + half - Floor(relief + 0.5));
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
