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
    // A plane at a time, its Map Mask set once and only if one of its pixels is lit, and its rows
    // stored whole but for the unlit pixels, on both scanlines of each: a port write and a store
    // per pixel cost more than drawing. The pixels land where a pass over the groups would put
    // them.
    uint8_t any = 0;
    for (uint32_t p = 0; p < RowsShown * LayerWidth; ++p) any |= OverlayLayer[p];
    if (any == 0) return;
    SplitIntoPlanes(OverlayLayer, LayerWidth, RowsShown, OverlayBase);
    const uint8_t transparent = OverlayColour(0);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint8_t* colours = PlanarRows[k][0];
        uint8_t lit = 0; // a bitwise or, which vectorises where a logical one does not
        for (uint32_t b = 0; b < RowsShown * ScanlineBytes; ++b) lit |= colours[b] ^ transparent;
        if (lit == 0) continue;
        SelectPlanes(static_cast<uint8_t>(1 << k));
        for (uint32_t line = 0; line < 2; ++line)
            VgaStoreRowsExcept(VgaWindow + PageOffset + line * ScanlineBytes, colours,
                               ScanlineBytes, RowsShown, 2 * ScanlineBytes, transparent);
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
