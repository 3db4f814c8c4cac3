#include "host/audio/SoundOutput.h"

#include <cstdio>

namespace orv {

SoundOutput::SoundOutput(bool play, const std::string& wavPath) {
    if (play) device_ = SdlAudio::Open();
    if (device_) tee_.Add(&device_->Ring());
    if (!wavPath.empty()) {
        wavFile_ = std::make_unique<OutputFile>(wavPath);
        wav_ = std::make_unique<WavWriter>(wavFile_->Path());
        if (wav_->Ok())
            tee_.Add(wav_.get());
        else
            error_ = "cannot create " + wavFile_->Path();
    }
}

bool SoundOutput::Finish(bool keep) {
    device_.reset();
    if (!wav_) return true;
    const bool written = wav_->Close();
    std::string error;
    if (!keep || (written && wavFile_->Keep(error))) return true;
    std::fprintf(stderr, "orv: writing %s failed%s%s\n", wavFile_->Target().c_str(),
                 error.empty() ? "" : ": ", error.c_str());
    return false;
}

} // namespace orv
