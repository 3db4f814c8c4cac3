// Where a sound card's output goes: the hosts play it, record it or both. Cards write in virtual
// time order, from the machine's thread only.
#pragma once

#include <cstdint>

namespace orv {

class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // The next `frames` stereo frames (left, right interleaved) produced at `rate` frames a second.
    virtual void Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) = 0;
};

} // namespace orv
