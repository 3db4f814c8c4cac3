#include "host/record/Recording.h"

#include "host/cli/StartGate.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"

#include <cstring>

namespace orv {

Recording::Recording(Machine& machine, StartGate& gate, std::unique_ptr<Mp4Recorder> recorder,
                     Filter filter)
    : machine_(machine), gate_(gate), recorder_(std::move(recorder)), filter_(std::move(filter)),
      image_(ScreenBytes) {
    // A gate open from the start opens at time 0, before any retrace: the screen as it stands
    // then is the first picture, so that picture n is the instant of retrace n.
    if (gate_.IsOpen()) {
        ScanOut(machine_.vga, image_.data());
        AddPicture(image_.data());
    }
    retraces_ = machine_.vga.OnRetrace([this] {
        if (gate_.IsOpen()) AddPicture(machine_.vga.RetraceImage());
    });
}

void Recording::AddPicture(const uint8_t* rgb) {
    if (rgb != image_.data()) std::memcpy(image_.data(), rgb, ScreenBytes);
    if (filter_) filter_(image_.data());
    ok_ = recorder_->AddFrame(image_.data()) && ok_;
}

void Recording::Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) {
    ok_ = recorder_->AddAudio(interleaved, frames, rate) && ok_;
}

bool Recording::Finish() {
    machine_.CatchUpSound();
    return recorder_->Finish() && ok_;
}

} // namespace orv
