// One song on both kinds of card: the same notes in the same order, each card at its own pace:
// the UltraSound's timer ticks every 2 x 126 x 80 us = 20.16 ms, the Sound Blaster's mixer every
// 444 frames at 1000000 / 45 Hz = 19.98 ms.
#include "sound/DriverState.h"
#include "sound/Mixer.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundBlasterDriver.h"
#include "sound/SoundDriver.h"
#include "sound/UltraSound.h"
#include "support/CaptureSink.h"
#include "support/MachineFixture.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace orv::test {
namespace {

constexpr uint32_t RowsApart = 4;
constexpr uint32_t SongSpeed = 5;

// Seconds from the start of the output at which sound begins after at least 20 ms of quiet.
std::vector<double> Onsets(const CaptureSink& sink, double rate) {
    std::vector<double> onsets;
    const size_t quietNeeded = static_cast<size_t>(rate * 0.02);
    size_t quiet = quietNeeded;
    for (size_t i = 0; i < sink.Frames(); ++i) {
        const int level = std::abs(sink.samples[2 * i]) + std::abs(sink.samples[2 * i + 1]);
        if (level < 512) {
            ++quiet;
            continue;
        }
        if (quiet >= quietNeeded) onsets.push_back(static_cast<double>(i) / rate);
        quiet = 0;
    }
    return onsets;
}

// Plays the song on `card` for six seconds, servicing the sound as a main loop would, on a
// machine whose cards sit at `irq`.
std::vector<double> PlayOn(uint8_t card, uint8_t irq, uint16_t port, double rate) {
    MachineConfig config;
    config.soundBlaster->irq = irq;
    config.ultraSound.irq = irq;
    TestMachine m(config);
    CaptureSink sink;
    m->audio = &sink;
    ResetPlayer();
    SoundDriverState = {};
    GusIrqParity = 0;
    FillPosition = 0;
    Amplification = 48;
    TestSong song;
    song.speed = SongSpeed;
    song.channels = {0};
    song.instruments = {TestInstrument{.length = 400, .volume = 64}};
    std::vector<Cell> cells;
    for (uint8_t row = 0; row < 64; row += RowsApart)
        cells.push_back({.row = row, .note = 0x40, .instrument = 1});
    song.patterns = {cells};
    BuiltModule module = BuildModule(song);
    EnableInterrupts();
    EXPECT_TRUE(SoundInit(card, 6, irq, port));
    EXPECT_TRUE(SoundLoadModule(module.image.data()));
    SoundStart();
    for (uint32_t i = 0; i < 300; ++i) { // 6 s
        m->AdvanceTo(m->scheduler.Now() + PitHz / 50);
        SoundService();
    }
    SoundStop();
    return Onsets(sink, rate);
}

TEST(CardPacing, SameNotesAtTheSameRowsEachAtItsCardsPace) {
    const double gusRate = 617400.0 / 16, sbRate = 1e6 / 45;
    const std::vector<double> gus = PlayOn(UltraSoundCard, 11, 0x240, gusRate);
    const std::vector<double> sb = PlayOn(SoundBlasterProCard, 7, 0x220, sbRate);
    ASSERT_GE(gus.size(), 12u);
    ASSERT_GE(sb.size(), 12u);
    for (uint32_t k = 1; k < 12; ++k) {
        const uint32_t ticks = k * RowsApart * SongSpeed;
        // Row r is parsed by tick r x speed, run by interrupt 2 r speed - 1 of 10.08 ms each; the
        // note sounds from that frame on, at its predecessor's volume.
        EXPECT_NEAR(gus[k], (2 * ticks - 1) * 0.01008, 1 / gusRate) << "note " << k;
        // The mixer starts a tick every 444 frames.
        EXPECT_NEAR(sb[k] - sb[0], ticks * 444 / sbRate, 1 / sbRate) << "note " << k;
    }
    // The UltraSound starts its second tick 10.08 ms early and then falls behind by 0.18 ms a
    // tick (0.9 %): 1.9 s over the show's 212.7 seconds.
    const double behind = gus[11] - (sb[11] - sb[0]);
    EXPECT_NEAR(behind, 11 * RowsApart * SongSpeed * 0.00018 - 0.01008, 2 / sbRate);
}

// A card on IRQ 2 raises slave input 1 (IRQ 9) on an AT, and the BIOS hands IRQ 9 to the IRQ 2
// vector: the show's handler, installed for IRQ 2, is reached on every card and the song goes on.
TEST(CardPacing, EveryCardIsHeardOnIrq2) {
    const double gusRate = 617400.0 / 16, sbRate = 1e6 / 45;
    const struct {
        uint8_t card;
        uint16_t port;
        double rate;
    } cards[] = {{UltraSoundCard, 0x240, gusRate},
                 {SoundBlasterCard, 0x220, sbRate},
                 {SoundBlasterProCard, 0x220, sbRate}};
    for (const auto& c : cards) {
        const std::vector<double> onsets = PlayOn(c.card, 2, c.port, c.rate);
        // A note every 0.4 s: all of the six seconds are heard.
        EXPECT_GE(onsets.size(), 14u) << "card " << int{c.card};
        ASSERT_FALSE(onsets.empty()) << "card " << int{c.card};
        EXPECT_GT(onsets.back(), 5.0) << "card " << int{c.card};
    }
}

} // namespace
} // namespace orv::test
