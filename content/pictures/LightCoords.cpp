#include "content/pictures/LightCoords.h"

#include "content/pictures/Maths.h"

namespace pictures {

namespace {

// How far the normal reaches into the map: a normal lying flat reads 110 texels from the centre.
constexpr double Reach = 110.0;
// Bump relief P1 - P2: a floor everywhere, plus the engraving, plus the height of the relief.
constexpr double ReliefFloor = 6.0;
constexpr double EngravingDepth = 26.0;
constexpr double HeightDepth = 30.0;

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
            const double relief =
                ReliefFloor + EngravingDepth * s.engraving + HeightDepth * s.height;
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
