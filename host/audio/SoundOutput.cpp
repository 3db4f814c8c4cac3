/*
 * Connects the machine's sound to the audio device and a WAV recording through one tee. A missing
 * device is tolerated, while a recording that cannot start leaves its reason in `error_` and stays
 * out of the tee. Close completes the file, so Keep comes after it.
 */
#include "host/audio/SoundOutput.h"

#include <cstdio>

namespace orv {

SoundOutput::SoundOutput(bool play, const std::string& wavPath) {
    if (play) device_ = SdlAudio::Open();
    if (device_) tee_.Add(&device_->Ring());
    if (!wavPath.empty()) {
        wavFile_ = std::make_unique<OutputFile>(wavPath);
        wav_ = std::make_unique<WavWriter>(wavFile_->Descriptor());
        if (!wavFile_->Error().empty())
            error_ = wavFile_->Error();
        else if (!wav_->Ok())
            error_ = "cannot write " + Printable(wavFile_->Path()) + ": " + wav_->Failure();
        else
            tee_.Add(wav_.get());
    }
}

// Nothing may write to the sink from here on: the tee still points at the ring that goes away with
// the device.
bool SoundOutput::Close() {
    device_.reset();
    if (wav_ && !wav_->Shortfall().empty())
        std::fprintf(stderr, "orv: %s %s\n", Printable(wavFile_->Target()).c_str(),
                     wav_->Shortfall().c_str());
    if (!wav_ || wav_->Close()) return true;
    std::fprintf(stderr, "orv: writing %s failed: %s\n", Printable(wavFile_->Target()).c_str(),
                 wav_->Failure().c_str());
    return false;
}

bool SoundOutput::Keep() {
    std::string error;
    if (!wavFile_ || wavFile_->Keep(error)) return true;
    std::fprintf(stderr, "orv: %s\n", error.c_str());
    return false;
}

} // namespace orv
