// The module composed for the show, played by the player as the show plays it.
#include "sound/Channels.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "startup/Clock.h"
#include "startup/ShowTime.h"
#include "startup/Timeline.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace orv::test {
namespace {

TEST(ShowModule, LoadsAndPlaysTheWholeShowWithinItsBlock) {
    std::ifstream file(ORV_MUSIC_MODULE, std::ios::binary);
    BuiltModule module;
    module.image.assign(std::istreambuf_iterator<char>(file), {});
    ASSERT_GT(module.image.size(), 0x60u);
    ASSERT_LE(module.image.size(), ModuleSize);
    module.image.resize(ModuleAreaSize);
    ASSERT_TRUE(StartSong(module));
    EXPECT_EQ(Speed, 6u); // the first row sets speed 6 at tempo 148
    EXPECT_EQ(TickRate, 59u);
    NextOrder = 0; // as the show does right after the start: the first pattern plays twice

    // The show and its closing, in sequencer ticks at the module's pace.
    const auto ticks = static_cast<uint32_t>(
        static_cast<double>(MicrosecondsOfTick(ClosingEndTick)) / 1e6 * TickRate);
    uint32_t patternChanges = 0;
    bool everPlaying = false;
    for (uint32_t tick = 0; tick < ticks; ++tick) {
        PlayTick();
        patternChanges += FirstTick && RowCounter == 1;
        for (uint32_t c = 0; c < ChannelCount; ++c) everPlaying |= ChannelState.playing[c];
    }
    EXPECT_TRUE(everPlaying);
    EXPECT_GT(patternChanges, 30u); // about 6.4 s per pattern over 217 s
    for (uint32_t c = 0; c < MaxChannels; ++c) {
        EXPECT_LE(ChannelState.length[c], SampleLimit - ChannelState.sample[c]) << c;
    }
}

} // namespace
} // namespace orv::test
