// Seconds, ticks and timer cycles: "at S seconds" is the first tick at or past S.
#include "startup/ShowTime.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ShowTime, TheFirstTickAtOrPastATime) {
    EXPECT_EQ(TickAtMicroseconds(0), 0u);
    EXPECT_EQ(TickAtMicroseconds(1), 1u);
    // Tick 1 falls at 39973 / 1193182 s = 33501.3 us.
    EXPECT_EQ(TickAtMicroseconds(33501), 1u);
    EXPECT_EQ(TickAtMicroseconds(33502), 2u);
    // 6348 ticks make the show: 212.665 s.
    EXPECT_EQ(TickAtMicroseconds(MicrosecondsOfTick(6348)), 6348u);
    EXPECT_EQ(MicrosecondsOfTick(6348), 212665464u);
    EXPECT_EQ(CyclesOfTick(6348), 6348u * 39973);
    // Far beyond any show, without overflow.
    EXPECT_EQ(TickAtMicroseconds(1000000ull * 1000000), 29849699u);
}

TEST(ShowTime, EveryTickRoundTrips) {
    for (uint64_t tick = 0; tick < 7000; ++tick) {
        ASSERT_EQ(TickAtMicroseconds(MicrosecondsOfTick(tick)), tick) << tick;
        ASSERT_EQ(TickAtMicroseconds(MicrosecondsOfTick(tick) + 1), tick + 1) << tick;
    }
}

} // namespace
} // namespace orv
