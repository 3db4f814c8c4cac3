/*
 * Runs the sound driver against a fake card that writes each call it gets into one shared list,
 * with the handler or interrupt mask state where that matters, so tests can compare both the calls
 * and their order. The fixture puts this card in the SoundBlaster slot, empties the UltraSound
 * slot and clears the player and driver state. Tests then use the numbered entry, which carries
 * arguments and results in a SoundCall, or the direct functions; both act on the same globals.
 * Init comes first because it picks the card, then the module load, then the start.
 */
#include "sound/SoundDriver.h"
#include "platform/Platform.h"
#include "sound/DriverState.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundBackend.h"
#include "support/MachineFixture.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace orv::test {
namespace {

// A card that records the driver's calls and what the machine looked like at each.
std::vector<std::string> Calls;
// What the fake card's init returns; a test sets it to false to see the refusal come back through
// SoundInit.
bool InitAnswer = true;

void CardInterrupt() {}

const SoundBackend FakeCard = {
    .init =
        [](uint8_t rateIndex) {
            Calls.push_back("init " + std::to_string(rateIndex));
            return InitAnswer;
        },
    .handler = CardInterrupt,
    .load = [] { Calls.push_back("load"); },
    .prime =
        [] {
            // Start has to prime the card before it installs the handler, so the expected text is
            // "handler out".
            Calls.push_back(std::string("prime, handler ") +
                            (GetIrqHandler(SoundDriverState.irq) == CardInterrupt ? "in" : "out"));
        },
    .startOutput =
        [] {
            // The shift binds tighter than the and, so this picks the one mask bit of the driver's
            // interrupt; a set bit means the controller holds that line back.
            const bool masked = Machine::Current().pic.Masks() >> SoundDriverState.irq & 1;
            Calls.push_back(std::string("start, irq ") + (masked ? "masked" : "open"));
        },
    .stopOutput = [] { Calls.push_back("stop"); },
    .service = [] { Calls.push_back("service"); },
    .amplify = [] { Calls.push_back("amplify " + std::to_string(Amplification)); },
};

class SoundDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPlayer();
        SoundDriverState = {};
        Calls.clear();
        InitAnswer = true;
        std::copy(std::begin(CardBackends), std::end(CardBackends), std::begin(savedBackends));
        CardBackends[SoundBlasterCard] = &FakeCard;
        // An empty slot is a card the build lacks, and selecting it makes init fail.
        CardBackends[UltraSoundCard] = nullptr;
    }
    // The build's own cards go back in their slots for the tests that follow.
    void TearDown() override {
        std::copy(std::begin(savedBackends), std::end(savedBackends), std::begin(CardBackends));
    }

    const SoundBackend* savedBackends[std::size(CardBackends)] = {};

    TestMachine m;
};

TEST_F(SoundDriverTest, ReservedAndUnknownNumbersSucceedAndDoNothing) {
    for (uint8_t function : {0, 6, 9, 11, 12, 255}) {
        // The 77 shows that an ignored function leaves the result untouched instead of clearing
        // it.
        SoundCall call{.value = 1, .result = 77};
        EXPECT_TRUE(SoundDriver(function, call)) << +function;
        EXPECT_EQ(call.result, 77u);
    }
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(SoundDriverState.cardType, 0);
}

TEST_F(SoundDriverTest, CardByteSelectsTypeAndStereo) {
    struct Case {
        uint8_t card;
        bool succeeds;
        uint8_t type;
        bool stereo;
        std::vector<std::string> calls;
    };
    // The low six bits give the type and bit 7 asks for stereo: 0x80 is type 0 with stereo, 0x3F
    // is 63, and 0x40 lies outside both and gives type 0. Types 3 and 63 succeed without a card
    // call, while type 1 fails on its empty slot but is still stored.
    for (const Case& c :
         {Case{0x40, true, 0, false, {"init 6"}}, Case{0x80, true, 0, true, {"init 6"}},
          Case{0x03, true, 3, false, {}}, Case{0x3F, true, 63, false, {}},
          Case{0x01, false, 1, false, {}}}) { // no UltraSound in this build
        // Stereo survives a new init, so without this reset the 0x80 case would leave it set for
        // the cases after it.
        SoundDriverState = {};
        Calls.clear();
        SoundCall call{.value = c.card, .rateIndex = 6, .irq = 5, .port = 0x240};
        EXPECT_EQ(SoundDriver(SoundFunction::Init, call), c.succeeds) << +c.card;
        EXPECT_EQ(SoundDriverState.cardType, c.type) << +c.card;
        EXPECT_EQ(SoundDriverState.stereo, c.stereo) << +c.card;
        EXPECT_EQ(SoundDriverState.basePort, 0x240);
        EXPECT_EQ(SoundDriverState.irq, 5);
        EXPECT_EQ(Calls, c.calls) << +c.card;
    }
    // Stereo, once requested, stays.
    ASSERT_TRUE(SoundInit(0x80, 6, 7, 0x220));
    ASSERT_TRUE(SoundInit(0x00, 6, 7, 0x220));
    EXPECT_TRUE(SoundDriverState.stereo);
    InitAnswer = false;
    EXPECT_FALSE(SoundInit(0x00, 6, 7, 0x220));
}

TEST_F(SoundDriverTest, StartAndStopInstallAndRestoreTheHandler) {
    BuiltModule module = BuildModule(TestSong{});
    ASSERT_TRUE(SoundInit(SoundBlasterCard, 6, 7, 0x220));
    SoundCall load{.image = module.image.data()};
    ASSERT_TRUE(SoundDriver(SoundFunction::LoadModule, load));
    const IrqHandler before = GetIrqHandler(7);
    const uint32_t vectorBefore = RealModeVector(7);

    SoundStop(); // not started: nothing
    SoundService();
    // The second start and the second stop must be ignored: the list below holds one prime, one
    // start and one stop.
    SoundStart();
    SoundStart();
    EXPECT_EQ(RowCounter, 1); // the first row was played at once
    EXPECT_EQ(SamplesPerTick, 444u);
    EXPECT_TRUE(SoundDriverState.started);
    EXPECT_EQ(GetIrqHandler(7), CardInterrupt);
    EXPECT_NE(RealModeVector(7), vectorBefore);
    SoundService();
    SoundStop();
    SoundStop();
    SoundService();
    EXPECT_FALSE(SoundDriverState.started);
    EXPECT_EQ(GetIrqHandler(7), before);
    EXPECT_EQ(RealModeVector(7), vectorBefore);
    // Service reaches the card once, from the call made between start and stop. The interrupt is
    // already open at the controller when output begins.
    EXPECT_EQ(Calls, (std::vector<std::string>{"init 6", "load", "prime, handler out",
                                               "start, irq open", "service", "stop"}));
}

TEST_F(SoundDriverTest, NoSoundTouchesNothing) {
    BuiltModule module = BuildModule(TestSong{});
    const IrqHandler before = GetIrqHandler(7);
    const uint16_t masks = m->pic.Masks();
    ASSERT_TRUE(SoundInit(NoSoundCard, 6, 7, 0x220));
    ASSERT_TRUE(SoundLoadModule(module.image.data()));
    SoundStart();
    SoundService();
    // The level is stored even when there is no card to pass it to.
    SoundSetAmplify(20);
    SoundStop();
    EXPECT_FALSE(SoundDriverState.started);
    EXPECT_EQ(RowCounter, 0); // nothing played
    EXPECT_EQ(Amplification, 20);
    EXPECT_EQ(GetIrqHandler(7), before);
    EXPECT_EQ(m->pic.Masks(), masks);
    EXPECT_TRUE(Calls.empty());
    Amplification = 48;
}

TEST_F(SoundDriverTest, PositionOrderAndAmplify) {
    TestSong song;
    song.speed = 1;
    // The marker 254 in entry 1 is stepped over, and 255 ends the list.
    song.orders = {0, 254, 1, 255};
    song.patterns.assign(2, {});
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(SoundInit(SoundBlasterCard, 6, 7, 0x220));
    ASSERT_TRUE(SoundLoadModule(module.image.data()));
    SoundStart();
    SoundCall position;
    ASSERT_TRUE(SoundDriver(SoundFunction::GetPosition, position));
    EXPECT_EQ(position.result, 0u);
    // The start has already played row 0. The position works out as (NextOrder - 1) x 64 +
    // RowCounter - 1: first (1 - 1) x 64 + 1 - 1 = 0, then (3 - 1) x 64 + 0 - 1 = 127 after the
    // pattern change. The skipped marker counts as 64 rows too.
    PlayTicks(63); // rows 1 to 63; the pattern changes after row 63
    EXPECT_EQ(NextOrder, 3u);
    EXPECT_EQ(SoundGetPosition(), 2u * 64 - 1); // the new entry minus one, times 64, minus one
    PlayTick();
    EXPECT_EQ(SoundGetPosition(), 2u * 64);

    SoundCall order{.value = 3};
    ASSERT_TRUE(SoundDriver(SoundFunction::SetOrder, order)); // the end marker wraps to entry 0
    EXPECT_EQ(NextOrder, 1u);
    EXPECT_EQ(RowCounter, 0);
    // Reading resumes two bytes into the pattern, not at its first byte.
    EXPECT_EQ(PatternPosition, module.patterns[0] + 2);

    SoundCall amplify{.value = 200};
    ASSERT_TRUE(SoundDriver(SoundFunction::SetAmplify, amplify));
    EXPECT_EQ(Calls.back(), "amplify 200");
    SoundStop();
    Amplification = 48;
}

} // namespace
} // namespace orv::test
