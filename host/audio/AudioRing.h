// The hand-over between the machine, which produces sound in virtual time, and the host's audio
// thread, which consumes it in wall time: a single-producer single-consumer ring of stereo int16
// frames at the audio device's rate. No locks: one atomic counter per side.
#pragma once

#include "host/audio/Resampler.h"
#include "machine/AudioSink.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace orv {

class AudioRing : public AudioSink {
  public:
    // `prebuffer` frames must be waiting before playback starts, and again after the ring ran
    // dry, so that a late machine is heard as a gap rather than as crackle.
    AudioRing(uint32_t rate, uint32_t capacity, uint32_t prebuffer);

    uint32_t Rate() const { return resampler_.OutRate(); }

    // Machine thread. Frames that do not fit are dropped.
    void Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) override;
    // Audio thread. Fills all `frames`; silence where nothing is waiting.
    void Read(int16_t* interleaved, uint32_t frames);

    uint32_t Waiting() const;
    // Throws away what waits, and primes again. Only while the consumer cannot run.
    void Clear();

  private:
    Resampler resampler_;
    std::vector<int16_t> converted_;
    std::vector<int16_t> frames_; // capacity x 2
    uint32_t capacity_;
    uint32_t prebuffer_;
    std::atomic<uint64_t> written_{0}; // frames ever written; only the producer stores it
    std::atomic<uint64_t> read_{0};    // frames ever read; only the consumer stores it
    bool priming_ = true;              // consumer side
};

} // namespace orv
