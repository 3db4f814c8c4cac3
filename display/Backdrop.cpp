/*
 * Writes a backdrop into video memory ahead of the frames, touching only odd scanlines, so that it
 * survives while DrawOverlayOpaque redraws the even ones. The palette is loaded separately,
 * through the shared FadeLevel.
 */
#include "display/Backdrop.h"

#include "display/DisplayMode.h"
#include "display/Fade.h"
#include "display/Page.h"
#include "display/VgaAccess.h"
#include "platform/Platform.h"
#include "resources/Picture.h"

namespace orv {

namespace {
constexpr uint32_t RowsShown = 198;
constexpr uint32_t PictureWidth = 320;
constexpr uint32_t BackdropColours = 191;
} // namespace

void ShowBackdrop(const uint8_t* picture) {
    // Colour c goes to entry c + 1: entry 0 stays the black of the border.
    SplitIntoPlanes(picture + PicturePixelOffset, PictureWidth, RowsShown, 1);
    // Going plane by plane needs four mask changes instead of four per row.
    for (uint32_t k = 0; k < 4; ++k) {
        SelectPlanes(static_cast<uint8_t>(1 << k));
        uint32_t destination = VgaWindow + ScanlineBytes;
        for (uint32_t q = 0; q < RowsShown; ++q) {
            VgaStoreSpan(destination, PlanarRows[k][q], ScanlineBytes);
            // Both pages need the picture, because drawing the overlay does not restore it.
            VgaStoreSpan(destination + PageSize, PlanarRows[k][q], ScanlineBytes);
            destination += 2 * ScanlineBytes;
        }
    }
    FadeLevel = 63;
}

void LoadBackdropPalette(const uint8_t* picture) {
    UploadFaded(1, picture + PicturePaletteOffset, 3 * BackdropColours);
}

} // namespace orv
