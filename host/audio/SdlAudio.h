// Realtime sound: an SDL2 audio device whose callback, on SDL's audio thread, drains an
// AudioRing that the machine fills.
#pragma once

#include "host/audio/AudioRing.h"

#include <cstdint>
#include <memory>

namespace orv {

class SdlAudio {
  public:
    // Opens the default output device; nullptr (after one line on standard error) when there is
    // none, and the show then runs silently.
    static std::unique_ptr<SdlAudio> Open();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    AudioRing& Ring() { return *ring_; }
    // Silences at once what waits to be played (a pause, a jump).
    void Flush();

  private:
    SdlAudio() = default;
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    std::unique_ptr<AudioRing> ring_;
};

} // namespace orv
