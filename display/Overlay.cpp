#include "display/Overlay.h"

#include "display/DisplayMode.h"
#include "display/Page.h"
#include "display/PaletteTables.h"
#include "display/VgaAccess.h"
#include "effects/Blend.h"
#include "platform/Platform.h"
#include "resources/Frame.h"

#include <cstring>

namespace orv {

namespace {

constexpr uint32_t RowsShown = 198;
constexpr uint32_t LayerWidth = 320;

uint8_t OverlayColour(uint8_t value) {
    return static_cast<uint8_t>(value + OverlayBase);
}

} // namespace

void ClearOverlay() {
    std::memset(OverlayLayer, 0, sizeof OverlayLayer);
}

void DecayOverlay() {
    DecayBytes(OverlayLayer, OverlaySize);
}

void DrawOverlay() {
    // A plane at a time, its Map Mask set once and only if one of its pixels is lit, and the rows
    // from the first lit one to the last stored whole but for the unlit pixels, on both scanlines
    // of each: a port write and a store per pixel cost more than drawing. The pixels land where a
    // pass over the groups would put them.
    const auto rowLit = [](uint32_t q) {
        const uint8_t* row = OverlayLayer + q * LayerWidth;
        uint8_t any = 0; // a bitwise or, which vectorises where a logical one does not
        for (uint32_t x = 0; x < LayerWidth; ++x) any |= row[x];
        return any != 0;
    };
    uint32_t first = 0, end = RowsShown;
    while (first < end && !rowLit(first)) ++first;
    if (first == end) return;
    while (!rowLit(end - 1)) --end;
    const uint32_t rows = end - first;
    SplitIntoPlanes(OverlayLayer + first * LayerWidth, LayerWidth, rows, OverlayBase);
    const uint8_t transparent = OverlayColour(0);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint8_t* colours = PlanarRows[k][0];
        uint8_t lit = 0;
        for (uint32_t b = 0; b < rows * ScanlineBytes; ++b) lit |= colours[b] ^ transparent;
        if (lit == 0) continue;
        SelectPlanes(static_cast<uint8_t>(1 << k));
        for (uint32_t line = 0; line < 2; ++line)
            VgaStoreRowsExcept(VgaWindow + PageOffset + (2 * first + line) * ScanlineBytes, colours,
                               ScanlineBytes, rows, 2 * ScanlineBytes, transparent);
    }
}

void DrawOverlayOpaque() {
    SplitIntoPlanes(OverlayLayer, LayerWidth, RowsShown, OverlayBase);
    for (uint32_t k = 0; k < 4; ++k) {
        SelectPlanes(static_cast<uint8_t>(1 << k));
        VgaStoreRows(VgaWindow + PageOffset, PlanarRows[k][0], ScanlineBytes, RowsShown,
                     2 * ScanlineBytes);
    }
}

} // namespace orv
