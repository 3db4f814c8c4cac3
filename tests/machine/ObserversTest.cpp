#include "machine/Observers.h"
#include "machine/Machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace orv {
namespace {

TEST(ObserversTest, ACallbackRunsWhileItsSubscriptionLasts) {
    ObserverList list;
    std::vector<int> calls;
    Subscription first = list.Add([&] { calls.push_back(1); });
    {
        const Subscription second = list.Add([&] { calls.push_back(2); });
        list.Notify();
    }
    list.Notify();
    Subscription moved = std::move(first);
    list.Notify();
    moved.Cancel();
    list.Notify();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 1}));
    EXPECT_TRUE(list.Empty());
}

// The cases that order of destruction used to decide: an observer that ends itself or another
// one while the list runs, one added meanwhile, and a list that goes before its subscriptions.
TEST(ObserversTest, ObserversMayComeAndGoWhileTheListRuns) {
    auto list = std::make_unique<ObserverList>();
    std::vector<int> calls;
    std::optional<Subscription> self, other, added;
    self = list->Add([&] {
        calls.push_back(1);
        self.reset();
        other.reset();
        added = list->Add([&] { calls.push_back(3); });
    });
    other = list->Add([&] { calls.push_back(2); });
    list->Notify();
    list->Notify();
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 3}));
    list.reset();
    added.reset(); // its list has gone: nothing to remove, nothing touched
}

TEST(ObserversTest, RetracesKeepTheirPaceWhenTheWatchersChange) {
    Machine machine{MachineConfig{}};
    machine.MakeCurrent();
    uint32_t seen = 0;
    std::optional<Subscription> watcher = machine.vga.OnRetrace([&] { ++seen; });
    machine.AdvanceTo(PitHz);
    watcher.reset();
    machine.AdvanceTo(2 * PitHz);
    EXPECT_EQ(seen, 70u);
    watcher = machine.vga.OnRetrace([&] { ++seen; });
    machine.AdvanceTo(3 * PitHz);
    EXPECT_EQ(seen, 140u) << "one retrace each 1/70.086 s, never two";
    EXPECT_EQ(machine.vga.Retraces(), 210u);
}

} // namespace
} // namespace orv
