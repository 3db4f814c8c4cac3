// Where the machine's sound goes on this host: the audio device in realtime runs, a WAV file
// when one is asked for, or both.
#pragma once

#include "host/audio/AudioTee.h"
#include "host/audio/SdlAudio.h"
#include "host/audio/WavWriter.h"
#include "host/cli/OutputFile.h"

#include <memory>
#include <string>

namespace orv {

class SoundOutput {
  public:
    // `play`: open the audio device (a missing device leaves the run silent).
    // `wavPath`: record there unless empty (beside it until the recording is complete).
    SoundOutput(bool play, const std::string& wavPath);

    // Empty when the recording file could not be created.
    const std::string& Error() const { return error_; }
    // Another listener, such as a video recording.
    void AddSink(AudioSink* sink) { tee_.Add(sink); }
    // What the machine's cards write into; nullptr when nothing listens.
    AudioSink* Sink() { return tee_.Empty() ? nullptr : &tee_; }
    // Silences at once the sound the audio device still has to play.
    void Flush() {
        if (device_) device_->Flush();
    }
    // Closes the audio device and completes the recording; false (after a line on standard
    // error) when the recording could not be written. A recording not kept is thrown away.
    bool Close();
    // Puts the completed recording in place: the last step of a run that succeeded.
    bool Keep();

  private:
    std::unique_ptr<SdlAudio> device_;
    std::unique_ptr<OutputFile> wavFile_;
    std::unique_ptr<WavWriter> wav_;
    std::string error_;
    AudioTee tee_;
};

} // namespace orv
