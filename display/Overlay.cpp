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
    // A plane at a time, its Map Mask set once and only if one of its pixels is lit, and each
    // row's lit pixels stored in runs: a port write and a store per pixel cost more than drawing.
    // The pixels land where a pass over the groups would put them, each on both of its scanlines.
    bool lit[RowsShown];
    bool anyLit = false;
    for (uint32_t q = 0; q < RowsShown; ++q) {
        uint8_t any = 0;
        for (uint32_t x = 0; x < LayerWidth; ++x) any |= OverlayLayer[q * LayerWidth + x];
        lit[q] = any != 0;
        anyLit = anyLit || lit[q];
    }
    if (!anyLit) return;
    SplitIntoPlanes(OverlayLayer, LayerWidth, RowsShown, OverlayBase);
    const uint8_t transparent = OverlayColour(0);
    uint64_t transparentWord;
    std::memset(&transparentWord, transparent, sizeof transparentWord);
    static_assert(ScanlineBytes % 8 == 0);
    for (uint32_t k = 0; k < 4; ++k) {
        bool selected = false;
        for (uint32_t q = 0; q < RowsShown; ++q) {
            if (!lit[q]) continue;
            const uint8_t* colours = PlanarRows[k][q];
            const uint32_t destination = VgaWindow + PageOffset + 2 * q * ScanlineBytes;
            for (uint32_t g = 0; g < ScanlineBytes;) {
                if (g % 8 == 0) {
                    uint64_t eight;
                    std::memcpy(&eight, colours + g, sizeof eight);
                    if (eight == transparentWord) {
                        g += 8;
                        continue;
                    }
                }
                if (colours[g] == transparent) {
                    ++g;
                    continue;
                }
                uint32_t end = g + 1;
                while (end < ScanlineBytes && colours[end] != transparent) ++end;
                if (!selected) SelectPlanes(static_cast<uint8_t>(1 << k));
                selected = true;
                VgaStoreSpan(destination + g, colours + g, end - g);
                VgaStoreSpan(destination + ScanlineBytes + g, colours + g, end - g);
                g = end;
            }
        }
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
