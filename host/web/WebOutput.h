// What the show hands the page's script: its sound as floats, and its pictures as RGBA, each
// picture held until the sound of its moment is heard.
#pragma once

#include "host/audio/Resampler.h"
#include "machine/AudioSink.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

// The sound the cards wrote since the page last took it, at the page's audio rate, as the
// interleaved floats that Web Audio plays: the page copies them as they stand.
class WebAudio : public AudioSink {
  public:
    explicit WebAudio(uint32_t rate) : resampler_(rate) {}

    void Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) override;
    const float* Data() const { return pending_.data(); }
    uint32_t Frames() const { return static_cast<uint32_t>(pending_.size() / 2); }
    void Clear() { pending_.clear(); }

  private:
    Resampler resampler_;
    std::vector<int16_t> converted_; // kept between calls: no allocation once it has grown
    std::vector<float> pending_;
};

// The retraces of the frames run ahead of the sound heard, each with the virtual time at which
// it was scanned out, so that the page can show the one whose sound is being heard. The oldest
// goes when a new one finds the queue full.
class PictureQueue {
  public:
    static constexpr size_t Length = 32; // about half a second of retraces

    struct Picture {
        uint32_t tick = 0;  // show time
        double seconds = 0; // virtual time
        std::vector<uint8_t> rgb;
    };

    PictureQueue();
    void Push(uint32_t tick, double seconds, const uint8_t* rgb);
    // The latest picture scanned out at or before `seconds`, taken off the queue with every one
    // before it; nullptr when none is that old. It stays valid until the next Push.
    const Picture* TakeUpTo(double seconds);
    void Clear() { count_ = 0; }
    size_t Size() const { return count_; }

  private:
    std::vector<Picture> slots_;
    size_t first_ = 0;
    size_t count_ = 0;
};

// 320x400 RGB to the RGBA a canvas takes, opaque.
void RgbToRgba(const uint8_t* rgb, uint8_t* rgba);

} // namespace orv
