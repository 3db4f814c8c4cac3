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
    // The layer is mostly empty: sixteen pixels are tested at once before their four groups are.
    constexpr uint32_t Groups = LayerWidth / 4;
    constexpr uint32_t GroupsTestedAtOnce = 4;
    const uint8_t* row = OverlayLayer;
    uint32_t destination = VgaWindow + PageOffset;
    for (uint32_t q = 0; q < RowsShown; ++q, row += LayerWidth, destination += 2 * ScanlineBytes) {
        for (uint32_t first = 0; first < Groups; first += GroupsTestedAtOnce) {
            uint64_t sixteen[2];
            std::memcpy(sixteen, row + 4 * first, sizeof sixteen);
            if ((sixteen[0] | sixteen[1]) == 0) continue;
            for (uint32_t g = first; g < first + GroupsTestedAtOnce; ++g) {
                const uint8_t* group = row + 4 * g;
                uint32_t four;
                std::memcpy(&four, group, sizeof four);
                if (four == 0) continue;
                for (int x = 3; x >= 0; --x) {
                    const uint8_t value = group[x];
                    if (value == 0) continue;
                    SelectPlanes(static_cast<uint8_t>(1 << x));
                    VgaStore(destination + g, OverlayColour(value));
                    VgaStore(destination + g + ScanlineBytes, OverlayColour(value));
                }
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
