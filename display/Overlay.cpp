#include "display/Overlay.h"

#include "display/DisplayMode.h"
#include "display/Page.h"
#include "display/PaletteTables.h"
#include "display/VgaAccess.h"
#include "effects/Blend.h"
#include "platform/Platform.h"
#include "resources/Frame.h"

#include <cassert>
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
    for (uint8_t& value : OverlayLayer) {
        assert(value < DecayTable.size());
        value = DecayTable[value];
    }
}

void DrawOverlay() {
    const uint8_t* group = OverlayLayer;
    uint32_t destination = VgaWindow + PageOffset;
    for (uint32_t q = 0; q < RowsShown; ++q) {
        for (uint32_t g = 0; g < LayerWidth / 4; ++g, group += 4, ++destination) {
            uint32_t four;
            std::memcpy(&four, group, sizeof four);
            if (four == 0) continue; // the common case: nothing drawn here
            for (int x = 3; x >= 0; --x) {
                const uint8_t value = group[x];
                if (value == 0) continue;
                SelectPlanes(static_cast<uint8_t>(1 << x));
                VgaStore(destination, OverlayColour(value));
                VgaStore(destination + ScanlineBytes, OverlayColour(value));
            }
        }
        destination += ScanlineBytes;
    }
}

void DrawOverlayOpaque() {
    for (uint32_t k = 0; k < 4; ++k) {
        SelectPlanes(static_cast<uint8_t>(1 << k));
        uint32_t destination = VgaWindow + PageOffset;
        for (uint32_t q = 0; q < RowsShown; ++q) {
            uint8_t bytes[ScanlineBytes];
            PlaneBytes(OverlayLayer + q * LayerWidth, k, OverlayBase, bytes);
            VgaStoreSpan(destination, bytes, ScanlineBytes);
            destination += 2 * ScanlineBytes;
        }
    }
}

} // namespace orv
