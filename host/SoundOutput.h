// Where the machine's sound goes on this host: the audio device in realtime runs, a WAV file
// when one is asked for, or both.
#pragma once

#include "host/AudioTee.h"
#include "host/SdlAudio.h"
#include "host/WavWriter.h"

#include <memory>
#include <string>

namespace orv {

class SoundOutput {
  public:
    // `play`: open the audio device (a missing device leaves the run silent).
    // `wavPath`: record there unless empty.
    SoundOutput(bool play, const std::string& wavPath);

    // Empty when the recording file could not be created.
    const std::string& Error() const { return error_; }
    // Another listener, such as a video recording.
    void AddSink(AudioSink* sink) { tee_.Add(sink); }
    // What the machine's cards write into; nullptr when nothing listens.
    AudioSink* Sink() { return tee_.Empty() ? nullptr : &tee_; }
    // Completes the recording; false (after a line on standard error) when it failed.
    bool Finish();

  private:
    std::unique_ptr<SdlAudio> device_;
    std::unique_ptr<WavWriter> wav_;
    std::string wavPath_;
    std::string error_;
    AudioTee tee_;
};

} // namespace orv
