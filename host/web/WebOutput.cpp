/*
 * Gathers resampled sound as floats until the page clears it, and copies pictures into a ring of
 * preallocated slots. Pictures leave the ring by time, and the one chosen is then widened to RGBA.
 * Pushes must come in time order, since the search stops at the first later picture.
 */
#include "host/web/WebOutput.h"

#include "machine/VgaScanout.h"

#include <algorithm>
#include <cstring>

namespace orv {

void WebAudio::Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) {
    converted_.clear();
    resampler_.Convert(interleaved, frames, rate, converted_);
    const size_t start = pending_.size();
    pending_.resize(start + converted_.size());
    // Maps -32768 to -1.0 and 32767 to just under 1.0.
    std::transform(converted_.begin(), converted_.end(), pending_.begin() + start,
                   [](int16_t sample) { return static_cast<float>(sample) / 32768.0f; });
}

PictureQueue::PictureQueue() : slots_(Length) {
    for (Picture& slot : slots_) slot.rgb.resize(ScreenBytes);
}

void PictureQueue::Push(uint32_t tick, double seconds, const uint8_t* rgb) {
    if (count_ == Length) {
        // With first_ at 31 this wraps to 0, and the new picture overwrites slot 31.
        first_ = (first_ + 1) % Length;
        --count_;
    }
    Picture& slot = slots_[(first_ + count_) % Length];
    slot.tick = tick;
    slot.seconds = seconds;
    std::memcpy(slot.rgb.data(), rgb, ScreenBytes);
    ++count_;
}

const PictureQueue::Picture* PictureQueue::TakeUpTo(double seconds) {
    const Picture* taken = nullptr;
    while (count_ > 0 && slots_[first_].seconds <= seconds) {
        // Popping moves only the indexes, so the slot's pixels stay readable.
        taken = &slots_[first_];
        first_ = (first_ + 1) % Length;
        --count_;
    }
    return taken;
}

void RgbToRgba(const uint8_t* rgb, uint8_t* rgba) {
    for (uint32_t i = 0; i < ScreenWidth * ScreenHeight; ++i, rgb += 3, rgba += 4) {
        rgba[0] = rgb[0];
        rgba[1] = rgb[1];
        rgba[2] = rgb[2];
        rgba[3] = 255;
    }
}

} // namespace orv
