#include "host/audio/SdlAudio.h"

#include "host/audio/SdlSubSystem.h"

#include <SDL.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orv {

namespace {

// The audio library writes its own lines on standard error while it looks for a device (ALSA's
// configuration errors on a machine without sound); orv says in one line of its own what failed.
// Standard error points at /dev/null while this lives.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

constexpr int PreferredRate = 48000;
constexpr uint16_t CallbackFrames = 1024;
// The machine hands over sound in bursts of about one drawn frame; this much waiting sound
// rides over a late frame, and four times as much bounds the delay behind the picture.
constexpr uint32_t PrebufferMs = 60;
constexpr uint32_t CapacityMs = 4 * PrebufferMs;
} // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    auto quiet = std::make_unique<QuietStandardError>();
    if (StartSdlSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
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
    quiet.reset();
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
