#include "display/Palette.h"

#include "display/PaletteTables.h"
#include "display/VgaAccess.h"
#include "effects/Blend.h"
#include "geometry/Trig.h"
#include "platform/Hardware.h"
#include "platform/Platform.h"

namespace orv {

uint8_t FramePhase = 0;

namespace {

constexpr uint32_t SwingEntries = 32;

// Entries `first`.. take ramp `from` blended towards ramp `to` at step t. The write index is set
// for every entry, so that an upload from the clock between two entries leaves the rest in place.
void UploadSwing(uint8_t first, const uint8_t* from, const uint8_t* to, uint32_t t) {
    for (uint32_t i = 0; i < SwingEntries; ++i) {
        PortOut8(VgaPorts::DacWriteIndex, static_cast<uint8_t>(first + i));
        for (uint32_t c = i * 3; c < i * 3 + 3; ++c)
            PortOut8(VgaPorts::DacData, LerpTable[from[c] * 4096u + to[c] * 64u + t]);
    }
}

} // namespace

void CycleOverlayPalette() {
    const uint32_t t = WaveTable[FramePhase] / 2u;
    InterruptsOff hold;
    UploadSwing(OverlayBase, OverlayRampA.data(), OverlayRampB.data(), t);
    UploadSwing(OverlayBase + SwingEntries, OverlayRampB.data(), OverlayRampA.data(), t);
}

void UploadSepiaRamp() {
    UploadPalette(OverlayBase, SepiaRamp.data(), SepiaRamp.size());
}

} // namespace orv
