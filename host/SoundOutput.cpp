/*
 * Feeds one tee from which the audio device's ring and a WAV recorder take sound, each joined only
 * once it has opened.
 */
#include "host/SoundOutput.h"

#include <cstdio>

namespace orv {

SoundOutput::SoundOutput(bool play, const std::string& wavPath) : wavPath_(wavPath) {
    if (play) device_ = SdlAudio::Open();
    if (device_) tee_.Add(&device_->Ring());
    if (!wavPath.empty()) {
        wav_ = std::make_unique<WavWriter>(wavPath);
        if (wav_->Ok())
            tee_.Add(wav_.get());
        else
            error_ = "cannot create '" + wavPath + "'";
    }
}

bool SoundOutput::Finish() {
    device_.reset();
    // Without a recorder there is nothing to fail; one that never opened its file reports failure
    // here.
    if (!wav_ || wav_->Close()) return true;
    std::fprintf(stderr, "orv: writing '%s' failed\n", wavPath_.c_str());
    return false;
}

} // namespace orv
