#include "host/audio/SdlAudio.h"

#include "host/audio/SdlSubSystem.h"

#include <SDL.h>

#include <cstdio>

namespace orv {

namespace {
constexpr int PreferredRate = 48000;
constexpr uint16_t CallbackFrames = 1024;
// The machine hands over sound in bursts of about one drawn frame; this much waiting sound
// rides over a late frame, and four times as much bounds the delay behind the picture.
constexpr uint32_t PrebufferMs = 60;
constexpr uint32_t CapacityMs = 4 * PrebufferMs;
} // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    if (StartSdlSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "orv: no sound output (%s)\n", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    SDL_AudioSpec want{};
    want.freq = PreferredRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = CallbackFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = audio.get();
    SDL_AudioSpec have{};
    audio->device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio->device_ == 0) {
        std::fprintf(stderr, "orv: no sound output (%s)\n", SDL_GetError());
        return nullptr;
    }
    // The device opens paused: the callback cannot run before the ring exists.
    auto rate = static_cast<uint32_t>(have.freq);
    audio->ring_ =
        std::make_unique<AudioRing>(rate, rate * CapacityMs / 1000, rate * PrebufferMs / 1000);
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Flush() {
    SDL_LockAudioDevice(device_);
    ring_->Clear();
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Callback(void* self, uint8_t* stream, int bytes) {
    auto frames = static_cast<uint32_t>(bytes) / (2 * sizeof(int16_t));
    static_cast<SdlAudio*>(self)->ring_->Read(reinterpret_cast<int16_t*>(stream), frames);
}

} // namespace orv
