// The virtual Sound Blaster DSP and Pro mixer, driven through their ports as a driver does.
#include "platform/Platform.h"
#include "support/CaptureSink.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

// Programs a virtual sound card through its ports, lets virtual time run and checks what came out.
// Card supplies a machine with a capturing audio sink, a 4096-byte DMA ring of known bytes and a
// handler that logs interrupt times in the shared InterruptTimes. A test resets the DSP, sets the
// rate, programs the DMA controller and starts a block; After then turns a byte count into the
// time to advance to.
constexpr uint16_t Base = 0x220;
constexpr uint8_t Irq = 7;
// The DSP takes 256 minus the microseconds per byte: 256 - 211 = 45, and 1000000 / 45 gives 22222
// bytes a second.
constexpr uint8_t TimeConstant22222 = 211;

std::vector<uint64_t> InterruptTimes;
void CountingHandler() {
    InterruptTimes.push_back(Machine::Current().scheduler.Now());
    // Ends the interrupt at the controller only. The card's own line stays up until Base + 0xE is
    // read, which the tests of unacknowledged interrupts depend on.
    PortOut8(0x20, 0x20);
}

struct Card {
    test::TestMachine m;
    test::CaptureSink sink;
    ConventionalBlock ring;

    explicit Card(MachineConfig config = {}) : m(std::move(config)) {
        m->audio = &sink;
        ring = AllocConventional(4096);
        // Each byte is the low byte of its offset, so a captured sample tells its ring position
        // modulo 256.
        for (uint32_t i = 0; i < 4096; ++i) ring.data[i] = static_cast<uint8_t>(i);
        InterruptTimes.clear();
        SetIrqHandler(Irq, CountingHandler);
        UnmaskIrq(Irq);
        EnableInterrupts();
    }
    void Dsp(uint8_t value) { PortOut8(Base + 0xC, value); }
    bool Reset() {
        PortOut8(Base + 0x6, 1);
        PortOut8(Base + 0x6, 0);
        return (PortIn8(Base + 0xE) & 0x80) && PortIn8(Base + 0xA) == 0xAA;
    }
    // Makes DMA channel 1 read the ring over and over. The count is one less than the bytes, 4095
    // for the whole ring. The channel stays masked while its registers change, and the write to
    // 0x0C makes the next byte pairs go in low byte first.
    void ProgramDma(uint16_t count) {
        PortOut8(0x0A, 0x05);
        PortOut8(0x0B, 0x59);
        PortOut8(0x0C, 0);
        PortOut8(0x02, static_cast<uint8_t>(ring.physical));
        PortOut8(0x02, static_cast<uint8_t>(ring.physical >> 8));
        PortOut8(0x83, static_cast<uint8_t>(ring.physical >> 16));
        PortOut8(0x03, static_cast<uint8_t>(count));
        PortOut8(0x03, static_cast<uint8_t>(count >> 8));
        PortOut8(0x0A, 0x01);
    }
    void Block(uint16_t length) {
        Dsp(0x14);
        Dsp(static_cast<uint8_t>(length));
        Dsp(static_cast<uint8_t>(length >> 8));
    }
    uint16_t Played() {
        PortOut8(0x0C, 0);
        uint8_t low = PortIn8(0x02);
        // The address register has only 16 bits, so the difference is cut to 16 too. It is the
        // offset in the ring, back at 0 after a full lap.
        return static_cast<uint16_t>((low | PortIn8(0x02) << 8) - ring.physical);
    }
    // Virtual time at which `bytes` bytes have played at 22222 bytes a second.
    uint64_t After(uint64_t start, uint64_t bytes) {
        // Rounds up to a whole cycle: 1000 bytes take 45000 us, or 53693.19 cycles at 1193182 Hz,
        // so 53694.
        return start + (bytes * 45 * PitHz + 999999) / 1000000;
    }
};

TEST(SoundBlaster, ResetAnswersAaAndAnAbsentCardDoesNot) {
    Card card;
    EXPECT_EQ(PortIn8(Base + 0xE) & 0x80, 0) << "nothing to read before a reset";
    EXPECT_TRUE(card.Reset());
    card.Dsp(0xE1);
    EXPECT_EQ(PortIn8(Base + 0xA), 3);
    EXPECT_EQ(PortIn8(Base + 0xA), 2);

    MachineConfig none;
    none.soundBlaster.reset();
    test::TestMachine bare(none);
    PortOut8(Base + 0x6, 1);
    PortOut8(Base + 0x6, 0);
    EXPECT_EQ(PortIn8(Base + 0xA), 0xFF);

    MachineConfig moved;
    moved.soundBlaster->port = 0x240;
    test::TestMachine elsewhere(moved);
    PortOut8(0x246, 1);
    PortOut8(0x246, 0);
    EXPECT_EQ(PortIn8(0x24A), 0xAA);
}

TEST(SoundBlaster, SingleCyclePlaysTheRingAtTheTimeConstantAndInterruptsAtTheEnd) {
    Card card;
    ASSERT_TRUE(card.Reset());
    card.Dsp(0xD1);
    card.Dsp(0x40);
    card.Dsp(TimeConstant22222);
    card.ProgramDma(4095);
    uint64_t start = card.m->scheduler.Now();
    card.Block(999); // 1000 bytes

    card.m->AdvanceTo(card.After(start, 500));
    EXPECT_EQ(card.Played(), 500) << "the DMA address moves as the DSP plays";
    EXPECT_TRUE(InterruptTimes.empty());
    card.m->AdvanceTo(card.After(start, 2000));
    ASSERT_EQ(InterruptTimes.size(), 1u);
    EXPECT_EQ(InterruptTimes[0], card.After(start, 1000));
    EXPECT_EQ(card.Played(), 1000) << "the block ended; the DSP stopped asking";

    ASSERT_GE(card.sink.Frames(), 2000u) << "silence goes on after the block";
    EXPECT_EQ(card.sink.rates.front(), 22222u);
    for (uint32_t i : {0u, 1u, 255u, 999u}) {
        auto expected = static_cast<int16_t>((static_cast<uint8_t>(i) - 128) * 256);
        EXPECT_EQ(card.sink.samples[2 * i], expected) << i;
        EXPECT_EQ(card.sink.samples[2 * i + 1], expected) << i;
    }
    // Ring byte 1000 is 232 and would be audible, so a zero here shows that the block stopped in
    // time.
    EXPECT_EQ(card.sink.samples[2 * 1000], 0);
}

TEST(SoundBlaster, AnInterruptNotAcknowledgedIsNotRaisedAgain) {
    Card card;
    ASSERT_TRUE(card.Reset());
    card.Dsp(0x40);
    card.Dsp(TimeConstant22222);
    card.ProgramDma(4095);
    uint64_t start = card.m->scheduler.Now();
    card.Dsp(0x48);
    card.Dsp(99);
    card.Dsp(0);
    card.Dsp(0x1C); // auto-initialise, 100-byte blocks
    // Blocks end at 100, 200 and 300 bytes, but the handler does not read Base + 0xE, so only the
    // first one interrupts.
    card.m->AdvanceTo(card.After(start, 350));
    EXPECT_EQ(InterruptTimes.size(), 1u);
    // Lowers the card's line, so that the block end at 400 bytes can raise it again.
    PortIn8(Base + 0xE);
    card.m->AdvanceTo(card.After(start, 450));
    EXPECT_EQ(InterruptTimes.size(), 2u);
    EXPECT_EQ(InterruptTimes[1], card.After(start, 400));
}

TEST(SoundBlasterPro, StartSequenceRunsAutoInitialisedInStereo) {
    Card card;
    PortOut8(Base + 0x4, 0x0E);
    PortOut8(Base + 0x5, 0x22);
    ASSERT_TRUE(card.Reset());
    card.Dsp(0xD1);
    card.Dsp(0x40);
    card.Dsp(TimeConstant22222);
    card.Block(0);
    card.ProgramDma(4095);
    card.Block(4095);
    uint64_t start = card.m->scheduler.Now();
    card.Dsp(0x90);
    card.Dsp(0xD3); // ignored in high-speed mode: the speaker stays on

    card.m->AdvanceTo(card.After(start, 3 * 4096 + 100));
    EXPECT_EQ(card.Played(), 100);
    EXPECT_EQ(card.sink.rates.back(), 11111u);
    // Frames pair even (left) and odd (right) bytes of the ring, over and over.
    size_t frames = card.sink.Frames();
    ASSERT_GE(frames, 3u * 2048);
    // Counts back from the newest frame, since other output came before the ring: three laps of
    // 2048 frames, then 50 frames for the last 100 bytes.
    size_t first = frames - (3 * 2048 + 50);
    for (size_t j = 0; j < 3 * 2048; j += 997) {
        uint8_t left = static_cast<uint8_t>(2 * j);
        EXPECT_EQ(card.sink.samples[2 * (first + j)], (left - 128) * 256) << j;
        EXPECT_EQ(card.sink.samples[2 * (first + j) + 1], (left + 1 - 128) * 256) << j;
    }
    // The one-byte block, then the unacknowledged line stays up: a Pro driver that only sends
    // end-of-interrupt hears one interrupt.
    EXPECT_EQ(InterruptTimes.size(), 1u);

    EXPECT_TRUE(card.Reset()) << "a reset leaves high-speed mode";
    size_t before = card.sink.Frames();
    card.m->AdvanceTo(card.m->scheduler.Now() + PitHz / 10);
    ASSERT_GT(card.sink.Frames(), before);
    EXPECT_EQ(card.sink.samples.back(), 0) << "after the reset: silence";
}

TEST(SoundBlaster, SpeakerOffPlaysSilenceButStillConsumesTheRing) {
    Card card;
    ASSERT_TRUE(card.Reset());
    // No 0xD1 is sent in this test, so the speaker stays off as the reset left it.
    card.Dsp(0x40);
    card.Dsp(TimeConstant22222);
    card.ProgramDma(4095);
    uint64_t start = card.m->scheduler.Now();
    card.Block(4095);
    card.m->AdvanceTo(card.After(start, 300));
    EXPECT_EQ(card.Played(), 300);
    for (int16_t s : card.sink.samples) ASSERT_EQ(s, 0);
}

} // namespace
} // namespace orv
