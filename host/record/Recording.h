// A run recorded to MP4: one picture for every vertical retrace from the moment the start gate
// opens, and the sound the gate lets through, so that both begin at the same instant.
#pragma once

#include "host/record/Mp4Recorder.h"
#include "machine/AudioSink.h"
#include "machine/Observers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orv {

class Machine;
class StartGate;

class Recording : public AudioSink {
  public:
    // Turns a 320x400 RGB retrace image into the one to record (the display filter), in place.
    using Filter = std::function<void(uint8_t* rgb)>;

    Recording(Machine& machine, StartGate& gate, std::unique_ptr<Mp4Recorder> recorder,
              Filter filter);

    void Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) override;
    // Completes the file; false when any write failed on the way.
    bool Finish();
    std::string Failure() const { return recorder_->Failure(); }

  private:
    void AddPicture(const uint8_t* rgb);

    Machine& machine_;
    StartGate& gate_;
    std::unique_ptr<Mp4Recorder> recorder_;
    Filter filter_;
    std::vector<uint8_t> image_;
    bool ok_ = true;
    Subscription retraces_;
};

} // namespace orv
