#include "display/Present.h"

#include "display/DisplayMode.h"
#include "display/Page.h"
#include "display/VgaAccess.h"
#include "platform/Platform.h"
#include "resources/Frame.h"

#include <cstdint>

namespace orv {

namespace {

constexpr uint32_t RowsShown = 132;
constexpr uint32_t PictureWidth = 320;

// One channel, plane by plane, so that the Map Mask changes four times. `scanline` is the row
// triple's scanline that shows the channel.
void PresentChannel(uint8_t colourBase, uint32_t scanline, const uint8_t* channel) {
    SplitIntoPlanes(channel, PictureWidth, RowsShown, colourBase);
    for (uint32_t k = 0; k < 4; ++k) {
        SelectPlanes(static_cast<uint8_t>(1 << k));
        VgaStoreRows(VgaWindow + PageOffset + scanline * ScanlineBytes, PlanarRows[k][0],
                     ScanlineBytes, RowsShown, 3 * ScanlineBytes);
    }
}

} // namespace

void PresentRgbFrame() {
    PresentChannel(0, 0, RgbFrame);
    PresentChannel(64, 1, RgbFrame + RgbPlaneStride);
    PresentChannel(128, 2, RgbFrame + 2 * RgbPlaneStride);
}

} // namespace orv
