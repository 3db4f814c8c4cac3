/*
 * Steps an output position through the input in 32-bit fractions of a frame; the fraction and last
 * frame left by one call are where the next one starts.
 */
#include "host/audio/Resampler.h"

namespace orv {

namespace {
constexpr uint64_t One = uint64_t{1} << 32;

int16_t Lerp(int16_t a, int16_t b, uint64_t phase) {
    int64_t delta = static_cast<int64_t>(b) - a;
    return static_cast<int16_t>(a + ((delta * static_cast<int64_t>(phase)) >> 32));
}
} // namespace

void Resampler::Convert(const int16_t* in, uint32_t frames, uint32_t inRate,
                        std::vector<int16_t>& out) {
    // A zero rate would make `step` 0 and the loop below endless.
    if (frames == 0 || inRate == 0) return;
    if (inRate == outRate_ && phase_ == 0) {
        out.insert(out.end(), in, in + 2 * frames);
        previous_[0] = in[2 * frames - 2];
        previous_[1] = in[2 * frames - 1];
        return;
    }
    uint64_t step = (uint64_t{inRate} << 32) / outRate_;
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t* next = in + 2 * i;
        // From 22050 to 44100 Hz the step is One / 2: starting at phase 0, an input frame yields
        // the previous frame and the midpoint.
        for (; phase_ < One; phase_ += step) {
            out.push_back(Lerp(previous_[0], next[0], phase_));
            out.push_back(Lerp(previous_[1], next[1], phase_));
        }
        phase_ -= One;
        previous_[0] = next[0];
        previous_[1] = next[1];
    }
}

} // namespace orv
