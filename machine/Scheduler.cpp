#include "machine/Scheduler.h"

#include <algorithm>

namespace orv {

Scheduler::EventId Scheduler::At(uint64_t when, Action action) {
    EventId id = nextId_++;
    queue_.push({std::max(when, now_), id});
    actions_.emplace_back(id, std::move(action));
    return id;
}

void Scheduler::Cancel(EventId id) {
    auto it =
        std::find_if(actions_.begin(), actions_.end(), [id](auto& a) { return a.first == id; });
    if (it != actions_.end()) actions_.erase(it);
}

void Scheduler::DropCancelled() {
    while (!queue_.empty()) {
        EventId id = queue_.top().id;
        bool pending =
            std::any_of(actions_.begin(), actions_.end(), [id](auto& a) { return a.first == id; });
        if (pending) return;
        queue_.pop();
    }
}

uint64_t Scheduler::NextDue() {
    DropCancelled();
    return queue_.empty() ? UINT64_MAX : queue_.top().when;
}

bool Scheduler::RunNext(uint64_t limit) {
    if (NextDue() > limit) {
        now_ = std::max(now_, limit);
        return false;
    }
    Event event = queue_.top();
    queue_.pop();
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [&](auto& a) { return a.first == event.id; });
    Action action = std::move(it->second);
    actions_.erase(it);
    now_ = std::max(now_, event.when);
    action();
    return true;
}

} // namespace orv
