// The virtual clock: time counted in PIT input cycles (1193182 per second) and a queue of device
// events sorted by the time they fall due. Integer time, so every run that makes the same calls
// sees the same order of events.
#pragma once

#include "platform/Hardware.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

namespace orv {

class Scheduler {
  public:
    using Action = std::function<void()>;
    using EventId = uint64_t;

    uint64_t Now() const { return q_.now; }

    // Runs `action` when the clock reaches `when` (at once on the next step if `when` has passed).
    EventId At(uint64_t when, Action action);
    void Cancel(EventId id);

    // Time of the earliest pending event, or UINT64_MAX.
    uint64_t NextDue();
    // Moves the clock to the earliest event due at or before `limit` and runs it; returns false
    // (and moves the clock to `limit`) when there is none.
    bool RunNext(uint64_t limit);

  private:
    struct Event {
        uint64_t when;
        EventId id;
        bool operator>(const Event& other) const {
            return when != other.when ? when > other.when : id > other.id;
        }
    };
    void DropCancelled();

    // Everything but the methods, so that a snapshot is one copy.
    struct Queue {
        uint64_t now = 0;
        EventId nextId = 1;
        std::priority_queue<Event, std::vector<Event>, std::greater<>> events;
        std::vector<std::pair<EventId, Action>> actions; // pending, by id
    };

  public:
    // The clock and its pending events, actions included. An action holds the device that
    // scheduled it and plain values, never a reference into state a snapshot leaves out, so a
    // snapshot restored into the same machine runs the same events, in the same order (ids kept).
    using Snapshot = Queue;
    Snapshot Save() const { return q_; }
    void Restore(const Snapshot& snapshot) { q_ = snapshot; }

  private:
    Queue q_;
};

} // namespace orv
