// Callbacks that hosts hang on the virtual PC (a retrace, a drawn frame, catching up the sound),
// each held by the Subscription its adder keeps: when the Subscription goes, so does the
// callback, whatever order the adder's members and the machine are destroyed in. An observer may
// add or remove observers, itself included, while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orv {

class ObserverList;

class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept
        : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Cancel();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    // The callback runs no more; nothing happens when the list has gone first.
    void Cancel();

  private:
    friend class ObserverList;
    struct Entries;
    Subscription(std::weak_ptr<Entries> list, uint64_t id) : list_(std::move(list)), id_(id) {}

    std::weak_ptr<Entries> list_;
    uint64_t id_ = 0;
};

struct Subscription::Entries {
    struct Entry {
        uint64_t id;
        // Shared so that a callback that removes itself while it runs stays alive to return.
        std::shared_ptr<std::function<void()>> callback;
    };
    std::vector<Entry> entries;
    uint64_t lastId = 0;
    uint32_t notifying = 0; // nesting depth of Notify
    bool removed = false;   // entries emptied during a Notify, erased after it
};

class ObserverList {
  public:
    ObserverList() : entries_(std::make_shared<Subscription::Entries>()) {}

    Subscription Add(std::function<void()> callback) {
        const uint64_t id = ++entries_->lastId;
        entries_->entries.push_back(
            {id, std::make_shared<std::function<void()>>(std::move(callback))});
        return Subscription(entries_, id);
    }

    bool Empty() const {
        for (const auto& entry : entries_->entries)
            if (entry.callback) return false;
        return true;
    }

    // Runs every callback in the order they were added; one added meanwhile runs too.
    void Notify() {
        Subscription::Entries& list = *entries_;
        ++list.notifying;
        for (size_t i = 0; i < list.entries.size(); ++i) {
            if (const auto callback = list.entries[i].callback) (*callback)();
        }
        if (--list.notifying == 0 && list.removed) {
            std::erase_if(list.entries, [](const auto& entry) { return !entry.callback; });
            list.removed = false;
        }
    }

  private:
    std::shared_ptr<Subscription::Entries> entries_;
};

inline void Subscription::Cancel() {
    const std::shared_ptr<Entries> list = list_.lock();
    list_.reset();
    if (!list || id_ == 0) return;
    for (size_t i = 0; i < list->entries.size(); ++i) {
        if (list->entries[i].id != id_) continue;
        if (list->notifying) {
            list->entries[i].callback.reset();
            list->removed = true;
        } else {
            list->entries.erase(list->entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
    }
    id_ = 0;
}

} // namespace orv
