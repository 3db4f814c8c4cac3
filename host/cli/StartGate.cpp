/*
 * Holds sound back until a retrace finds the show time at the start tick, then lets it through for
 * good and tells the waiting listeners.
 */
#include "host/cli/StartGate.h"

#include "machine/Machine.h"
#include "startup/Show.h"

namespace orv {

StartGate::StartGate(Machine& machine, uint32_t startTick, AudioSink* downstream)
    : machine_(machine), startTick_(startTick), downstream_(downstream) {
    if (startTick_ == 0) {
        open_ = true;
        return;
    }
    retraces_ = machine_.vga.OnRetrace([this] {
        if (!open_ && ShowTime() >= startTick_) Open();
    });
}

void StartGate::Open() {
    // Sound the cards owe for the time before this instant belongs to the unheard part.
    machine_.CatchUpSound();
    // Set before the listeners run, so that an OnOpen call from one of them runs at once and
    // leaves the list being walked alone.
    open_ = true;
    for (auto& listener : listeners_) listener();
}

void StartGate::OnOpen(std::function<void()> listener) {
    if (open_) {
        listener();
    } else {
        listeners_.push_back(std::move(listener));
    }
}

void StartGate::Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) {
    if (open_ && downstream_) downstream_->Write(interleaved, frames, rate);
}

} // namespace orv
