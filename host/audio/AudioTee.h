// One card, several listeners: the realtime player and the WAV recorder hear the same frames.
#pragma once

#include "machine/AudioSink.h"

#include <vector>

namespace orv {

class AudioTee : public AudioSink {
  public:
    void Add(AudioSink* sink) { sinks_.push_back(sink); }
    bool Empty() const { return sinks_.empty(); }

    void Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) override {
        for (AudioSink* sink : sinks_) sink->Write(interleaved, frames, rate);
    }

  private:
    std::vector<AudioSink*> sinks_;
};

} // namespace orv
