/*
 * Maps key names to controls, and controls to a target tick or a new speed exponent. The functions
 * keep no state: the caller passes in the current tick or exponent and applies what comes back. A
 * control that a function does not handle returns the value it was given.
 */
#include "host/view/Controls.h"

#include "startup/ShowTime.h"
#include "startup/Timeline.h"

#include <algorithm>

namespace orv {

Control ControlForKey(std::string_view key) {
    struct Binding {
        std::string_view key;
        Control control;
    };
    static constexpr Binding Bindings[] = {
        {"Space", Control::PauseResume},
        {"Left", Control::Back},
        {"Right", Control::Forward},
        {"PageUp", Control::PreviousSegment},
        {"Up", Control::PreviousSegment},
        {"PageDown", Control::NextSegment},
        {"Down", Control::NextSegment},
        {"Home", Control::Start},
        {".", Control::Step},
        {"[", Control::Slower},
        {"]", Control::Faster},
        {"F1", Control::Help},
    };
    for (const Binding& b : Bindings)
        if (b.key == key) return b.control;
    return Control::None;
}

uint32_t ControlTarget(Control control, uint32_t tick) {
    const uint64_t now = MicrosecondsOfTick(tick);
    // Past the end tick the limit is the current tick, so a forward jump never moves backwards.
    const uint32_t forwardLimit = std::max(tick, ShowEndTick);
    switch (control) {
    case Control::Back:
        // The times are unsigned: at 4 s, subtracting 10 s would wrap round, so the jump ends at
        // 0.
        return now < ControlJumpMicroseconds
                   ? 0
                   : static_cast<uint32_t>(TickAtMicroseconds(now - ControlJumpMicroseconds));
    case Control::Forward:
        return std::min<uint32_t>(
            static_cast<uint32_t>(TickAtMicroseconds(now + ControlJumpMicroseconds)), forwardLimit);
    case Control::PreviousSegment: {
        uint32_t target = 0;
        // The last match wins, which relies on the entries rising. With a segment starting at
        // 1000, tick 1059 still goes to the one before, and tick 1060 goes to 1000.
        for (uint32_t segment = 1; segment <= SegmentCount; ++segment)
            if (SegmentFirstEntry[segment] + PreviousSegmentGraceTicks <= tick)
                target = SegmentFirstEntry[segment];
        return target;
    }
    case Control::NextSegment:
        for (uint32_t segment = 1; segment <= SegmentCount; ++segment)
            if (SegmentFirstEntry[segment] > tick) return SegmentFirstEntry[segment];
        return tick;
    case Control::Start:
        return 0;
    case Control::Step:
        return tick + 1;
    default:
        return tick;
    }
}

int ChangeSpeed(Control control, int exponent) {
    // The exponent is held at its limits: slower from -2 stays -2.
    if (control == Control::Slower) return std::max(exponent - 1, SlowestSpeedExponent);
    if (control == Control::Faster) return std::min(exponent + 1, FastestSpeedExponent);
    return exponent;
}

} // namespace orv
