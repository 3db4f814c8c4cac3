#include "machine/Pit.h"

#include "platform/Hardware.h"

namespace orv {

Pit::Pit(PortBus& bus, Scheduler& scheduler, std::function<void()> tick)
    : scheduler_(scheduler), tick_(std::move(tick)) {
    bus.Register(PitPorts::Channel0, this);
    bus.Register(PitPorts::Control, this);
    Restart();
}

void Pit::Restart() {
    scheduler_.Cancel(event_);
    uint64_t due = scheduler_.Now() + period_;
    // Each edge schedules the next one from its own due time, so the rate never drifts.
    struct Next {
        Pit* pit;
        uint64_t due;
        void operator()() const {
            pit->event_ = pit->scheduler_.At(due + pit->period_, Next{pit, due + pit->period_});
            pit->tick_();
        }
    };
    event_ = scheduler_.At(due, Next{this, due});
}

uint8_t Pit::Read8(uint16_t) {
    return 0; // the show never reads the counter back
}

void Pit::Write8(uint16_t port, uint8_t value) {
    if (port == 0x43) {
        if ((value >> 6) != 0) return; // channels 1 and 2 are not wired to anything here
        access_ = (value >> 4) & 3;
        if (access_ == 0) return; // counter latch
        mode_ = (value >> 1) & 7;
        lowWritten_ = false;
        return;
    }
    uint32_t count;
    if (access_ == 3) {
        if (!lowWritten_) {
            low_ = value;
            lowWritten_ = true;
            return;
        }
        lowWritten_ = false;
        count = static_cast<uint32_t>(low_ | value << 8);
    } else {
        count = access_ == 1 ? value : static_cast<uint32_t>(value << 8);
    }
    period_ = count == 0 ? 65536 : count;
    Restart();
}

} // namespace orv
