/*
 * Subtracts one shared level from palette colours as they are uploaded; the step functions move
 * only that level, so a change shows at the next upload.
 */
#include "display/Fade.h"

#include "display/Pace.h"
#include "display/PaletteTables.h"
#include "display/VgaAccess.h"

#include <array>
#include <cassert>

namespace orv {

uint8_t FadeLevel = 0;

namespace {

bool Negative(uint8_t value) {
    return value & 0x80;
}

} // namespace

void UploadFaded(uint8_t first, const uint8_t* components, uint32_t count) {
    std::array<uint8_t, 768> faded;
    assert(count <= faded.size());
    for (uint32_t i = 0; i < count; ++i) {
        // With components and level at most 63, a negative difference wraps to 193 or more and
        // sets bit 7: 10 - 63 gives 203, stored as 0.
        const auto value = static_cast<uint8_t>(components[i] - FadeLevel);
        faded[i] = Negative(value) ? 0 : value;
    }
    UploadPalette(first, faded.data(), count);
}

void UploadRampPalette() {
    UploadFaded(0, RampPalette.data(), RampPalette.size());
}

void StepFadeIn(uint8_t& accumulator, uint8_t rate) {
    if (Pace(accumulator, rate)) --FadeLevel;
    // A step down from 0 wraps to 255, which counts as negative.
    if (Negative(FadeLevel)) FadeLevel = 0;
}

void StepFadeOut(uint8_t& accumulator, uint8_t rate) {
    if (Pace(accumulator, rate)) ++FadeLevel;
    if (FadeLevel >= 64) FadeLevel = 63;
}

} // namespace orv
