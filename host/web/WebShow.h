// The show on a web page: the virtual PC and the show in the page's one thread, run a frame at a
// time by the page's script, which presents the picture and plays the sound. The script decides
// when the next frame runs (the audio clock leads); between frames the browser has the thread.
#pragma once

#include "host/audio/Resampler.h"
#include "machine/AudioSink.h"

#include <cstdint>
#include <vector>

namespace orv {

// The cards of the page's start screen.
enum class WebCard : int { None = 0, UltraSound = 1, SoundBlaster = 2, SoundBlasterPro = 3 };

// The sound the cards wrote since the page last took it, at the page's audio rate.
class WebAudio : public AudioSink {
  public:
    explicit WebAudio(uint32_t rate) : resampler_(rate) {}

    void Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) override {
        resampler_.Convert(interleaved, frames, rate, pending_);
    }
    const int16_t* Data() const { return pending_.data(); }
    uint32_t Frames() const { return static_cast<uint32_t>(pending_.size() / 2); }
    void Clear() { pending_.clear(); }

  private:
    Resampler resampler_;
    std::vector<int16_t> pending_;
};

} // namespace orv
