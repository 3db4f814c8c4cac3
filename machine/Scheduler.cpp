/*
 * Runs actions in order of virtual time, using a heap of due times and a separate list of actions
 * joined by id. Cancel removes just the action, and the orphaned heap entry stays until
 * DropCancelled finds it on top. RunNext goes through NextDue first, which guarantees that the top
 * entry still has an action.
 */
#include "machine/Scheduler.h"

#include <algorithm>

namespace orv {

Scheduler::EventId Scheduler::At(uint64_t when, Action action) {
    EventId id = q_.nextId++;
    q_.events.push({std::max(when, q_.now), id});
    q_.actions.emplace_back(id, std::move(action));
    return id;
}

void Scheduler::Cancel(EventId id) {
    auto it =
        std::find_if(q_.actions.begin(), q_.actions.end(), [id](auto& a) { return a.first == id; });
    if (it != q_.actions.end()) q_.actions.erase(it);
}

void Scheduler::DropCancelled() {
    while (!q_.events.empty()) {
        EventId id = q_.events.top().id;
        bool pending = std::any_of(q_.actions.begin(), q_.actions.end(),
                                   [id](auto& a) { return a.first == id; });
        if (pending) return;
        q_.events.pop();
    }
}

uint64_t Scheduler::NextDue() {
    DropCancelled();
    return q_.events.empty() ? UINT64_MAX : q_.events.top().when;
}

bool Scheduler::RunNext(uint64_t limit) {
    if (NextDue() > limit) {
        q_.now = std::max(q_.now, limit);
        return false;
    }
    Event event = q_.events.top();
    q_.events.pop();
    auto it = std::find_if(q_.actions.begin(), q_.actions.end(),
                           [&](auto& a) { return a.first == event.id; });
    // The action is moved out and its entry erased before the call, because it may itself call At
    // or Cancel and change both containers.
    Action action = std::move(it->second);
    q_.actions.erase(it);
    q_.now = std::max(q_.now, event.when);
    action();
    return true;
}

} // namespace orv
