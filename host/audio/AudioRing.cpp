/*
 * Resamples incoming sound to the device's rate and passes it through a circular buffer between
 * two threads. The counters run on without wrapping at the capacity: their difference is what
 * waits, and their remainder is the place in the buffer. Write and Read copy frames first and then
 * store their counter with release order, so the other side's acquire load never sees a count
 * ahead of the copying.
 */
#include "host/audio/AudioRing.h"

#include <algorithm>
#include <cstring>

namespace orv {

// A prebuffer above the capacity could never fill, and playback would never start.
AudioRing::AudioRing(uint32_t rate, uint32_t capacity, uint32_t prebuffer)
    : resampler_(rate), frames_(2 * static_cast<size_t>(capacity)), capacity_(capacity),
      prebuffer_(std::min(prebuffer, capacity)) {}

uint32_t AudioRing::Waiting() const {
    return static_cast<uint32_t>(written_.load(std::memory_order_acquire) -
                                 read_.load(std::memory_order_acquire));
}

void AudioRing::Clear() {
    read_.store(written_.load(std::memory_order_acquire), std::memory_order_release);
    priming_ = true;
}

void AudioRing::Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) {
    converted_.clear();
    resampler_.Convert(interleaved, frames, rate, converted_);
    uint64_t written = written_.load(std::memory_order_relaxed);
    uint64_t free = capacity_ - (written - read_.load(std::memory_order_acquire));
    uint64_t count = std::min<uint64_t>(converted_.size() / 2, free);
    for (uint64_t i = 0; i < count;) {
        uint64_t at = (written + i) % capacity_;
        uint64_t run = std::min(count - i, capacity_ - at);
        std::memcpy(&frames_[2 * at], &converted_[2 * i], run * 2 * sizeof(int16_t));
        i += run;
    }
    written_.store(written + count, std::memory_order_release);
}

void AudioRing::Read(int16_t* interleaved, uint32_t frames) {
    uint64_t read = read_.load(std::memory_order_relaxed);
    uint64_t waiting = written_.load(std::memory_order_acquire) - read;
    if (priming_ && waiting < prebuffer_) waiting = 0;
    // A short read plays what there is and primes again: with 500 frames waiting and 1024 wanted,
    // 524 silent ones follow, then silence until `prebuffer_` frames wait.
    priming_ = waiting < frames;
    uint64_t count = std::min<uint64_t>(waiting, frames);
    for (uint64_t i = 0; i < count;) {
        uint64_t at = (read + i) % capacity_;
        uint64_t run = std::min(count - i, capacity_ - at);
        std::memcpy(interleaved + 2 * i, &frames_[2 * at], run * 2 * sizeof(int16_t));
        i += run;
    }
    std::memset(interleaved + 2 * count, 0, (frames - count) * 2 * sizeof(int16_t));
    read_.store(read + count, std::memory_order_release);
}

} // namespace orv
