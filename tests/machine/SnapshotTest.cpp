// A snapshot of the whole virtual PC, restored into the same machine, continues exactly as the
// machine did: the same interrupts at the same cycles, the same sound to the sample, the same
// video memory and DAC. Every device is busy when the snapshot is taken: the timer ticks, the
// UltraSound plays a looped voice whose timer interrupt retunes it, and the Sound Blaster streams
// a DMA ring whose interrupt rewrites the ring, so that pending events of all three are in flight.
#include "platform/Platform.h"
#include "support/CaptureSink.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace orv {
namespace {

constexpr uint16_t Gus = 0x240;
constexpr uint16_t Blaster = 0x220;
constexpr uint8_t GusIrq = 11;
constexpr uint8_t BlasterIrq = 7;

// What the handlers did, in order, with the cycle at which they ran. Kept by the test, outside
// the machine: each run after a restore records its own.
std::vector<std::pair<uint64_t, int>> Events;
uint32_t RingPhysical = 0;

void GusRegister8(uint8_t reg, uint8_t value) {
    PortOut8(Gus + 0x103, reg);
    PortOut8(Gus + 0x105, value);
}
void GusRegister16(uint8_t reg, uint16_t value) {
    PortOut8(Gus + 0x103, reg);
    PortOut16(Gus + 0x104, value);
}
uint16_t GusRead16(uint8_t reg) {
    PortOut8(Gus + 0x103, reg);
    return PortIn16(Gus + 0x104);
}

// State lives in the machine only: the DAC, the voice's frequency, the DMA ring.
void TimerTick() {
    Events.emplace_back(Machine::Current().scheduler.Now(), 0);
    PortOut8(0x3C7, 5);
    const uint8_t red = PortIn8(0x3C9);
    PortOut8(0x3C8, 5);
    PortOut8(0x3C9, static_cast<uint8_t>(red + 1));
    PortOut8(0x20, 0x20);
}
void GusTimer() {
    Events.emplace_back(Machine::Current().scheduler.Now(), 1);
    GusRegister8(0x45, 0); // acknowledge
    GusRegister8(0x45, 4);
    PortOut8(Gus + 0x102, 0);
    GusRegister16(0x01, static_cast<uint16_t>(GusRead16(0x81) + 0x40));
    PortOut8(0xA0, 0x20);
    PortOut8(0x20, 0x20);
}
void BlasterBlockEnd() {
    Events.emplace_back(Machine::Current().scheduler.Now(), 2);
    PortIn8(Blaster + 0xE);
    uint8_t* ring = Machine::Current().memory.Physical(RingPhysical);
    for (uint32_t i = 0; i < 512; ++i) ring[i] = static_cast<uint8_t>(ring[i] * 5 + 3);
    PortOut8(0x20, 0x20);
}

struct BusyMachine {
    test::TestMachine m;
    test::CaptureSink sink;

    BusyMachine() {
        Events.clear();
        SetIrqHandler(0, TimerTick);
        SetIrqHandler(GusIrq, GusTimer);
        SetIrqHandler(BlasterIrq, BlasterBlockEnd);
        for (uint8_t irq : {uint8_t{0}, uint8_t{2}, GusIrq, BlasterIrq}) UnmaskIrq(irq);
        BiosSetVideoMode(0x13);
        for (uint32_t i = 0; i < 4000; ++i) VgaStore(0xA0000 + i, static_cast<uint8_t>(i * 7));
        StartTimer();
        StartUltraSound();
        StartBlaster();
        EnableInterrupts();
    }
    void StartTimer() {
        PortOut8(0x43, 0x36);
        PortOut8(0x40, 0x25);
        PortOut8(0x40, 0x9C);
    }
    void StartUltraSound() {
        GusRegister8(0x4C, 0);
        GusRegister8(0x4C, 7);
        GusRegister8(0x0E, 0xC0 | 13);
        for (uint32_t a = 0; a < 256; ++a) {
            GusRegister16(0x43, static_cast<uint16_t>(a));
            GusRegister8(0x44, 0);
            PortOut8(Gus + 0x107, static_cast<uint8_t>(a < 128 ? 0x40 : 0xC0));
        }
        PortOut8(Gus + 0x102, 0);
        GusRegister16(0x02, 0);
        GusRegister16(0x03, 0);
        GusRegister16(0x04, 255 >> 7);
        GusRegister16(0x05, static_cast<uint16_t>(255 << 9));
        GusRegister16(0x0A, 0);
        GusRegister16(0x0B, 0);
        GusRegister16(0x01, 0x400);
        GusRegister16(0x09, 0xE000);
        GusRegister8(0x0C, 3);
        GusRegister8(0x00, 0x08); // play, looped
        GusRegister8(0x46, 0x40);
        GusRegister8(0x45, 4);
        PortOut8(Gus + 0x008, 4);
        PortOut8(Gus + 0x009, 1);
        PortOut8(Gus + 0x000, 0x08);
    }
    void StartBlaster() {
        ConventionalBlock ring = AllocConventional(1024);
        RingPhysical = ring.physical;
        for (uint32_t i = 0; i < 1024; ++i) ring.data[i] = static_cast<uint8_t>(i * 13);
        PortOut8(Blaster + 0x6, 1);
        PortOut8(Blaster + 0x6, 0);
        PortOut8(0x0A, 0x05);
        PortOut8(0x0B, 0x59);
        PortOut8(0x0C, 0);
        PortOut8(0x02, static_cast<uint8_t>(ring.physical));
        PortOut8(0x02, static_cast<uint8_t>(ring.physical >> 8));
        PortOut8(0x83, static_cast<uint8_t>(ring.physical >> 16));
        PortOut8(0x03, 0xFF);
        PortOut8(0x03, 0x03);
        PortOut8(0x0A, 0x01);
        for (uint8_t b : {0xD1, 0x40, 211, 0x48, 0xFF, 0x01, 0x1C}) PortOut8(Blaster + 0xC, b);
    }

    // The machine as far as a test can see it.
    struct Seen {
        std::vector<std::pair<uint64_t, int>> events;
        std::vector<int16_t> sound;
        std::vector<uint8_t> dac, plane, ring;
        uint64_t now, frames;
        bool operator==(const Seen&) const = default;
    };
    Seen RunTo(uint64_t when) {
        Events.clear();
        sink.samples.clear();
        m->audio = &sink;
        for (uint64_t t = m->scheduler.Now(); t < when;) {
            t = std::min(when, t + PitHz / 70);
            m->AdvanceTo(t);
            m->FrameDrawn();
        }
        m->CatchUpSound();
        const uint8_t* ring = m->memory.Physical(RingPhysical);
        return {Events,
                sink.samples,
                {m->vga.Dac(), m->vga.Dac() + 768},
                {m->vga.Plane(1), m->vga.Plane(1) + 4000},
                {ring, ring + 1024},
                m->scheduler.Now(),
                m->FramesDrawn()};
    }
};

TEST(MachineSnapshot, RestoredMachineRepeatsWhatItDidToTheSample) {
    BusyMachine busy;
    busy.RunTo(PitHz / 3);
    const MachineSnapshot snapshot = busy.m->Save();
    const BusyMachine::Seen first = busy.RunTo(PitHz);
    ASSERT_FALSE(first.sound.empty());
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_TRUE(std::any_of(first.events.begin(), first.events.end(),
                                [kind](auto& e) { return e.second == kind; }))
            << "handler " << kind << " never ran";

    // The same snapshot, twice: restoring does not use it up.
    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        busy.m->Restore(snapshot);
        EXPECT_EQ(busy.m->scheduler.Now(), snapshot.scheduler.now);
        const BusyMachine::Seen repeat = busy.RunTo(PitHz);
        EXPECT_EQ(repeat.events, first.events);
        EXPECT_EQ(repeat.sound.size(), first.sound.size());
        EXPECT_TRUE(repeat.sound == first.sound) << "the sound differs after the restore";
        EXPECT_TRUE(repeat.dac == first.dac);
        EXPECT_TRUE(repeat.ring == first.ring);
        EXPECT_EQ(repeat.now, first.now);
        EXPECT_EQ(repeat.frames, first.frames);
    }

    // Backwards from further on, across memory the run has overwritten.
    busy.RunTo(2 * PitHz);
    busy.m->Restore(snapshot);
    EXPECT_TRUE(busy.RunTo(PitHz) == first);
}

TEST(MachineSnapshot, BelongsToTheMachineThatTookIt) {
    test::TestMachine a;
    const MachineSnapshot snapshot = a->Save();
    test::TestMachine b;
    EXPECT_THROW(b->Restore(snapshot), std::invalid_argument);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

TEST(MemorySnapshot, ReleaseHandsBackWhatWasHandedOutAfterIt) {
    Memory memory(3 << 20);
    uint8_t* kept = memory.AllocExtended(1 << 20);
    ASSERT_NE(kept, nullptr);
    const Memory::Snapshot snapshot = memory.Save();
    const ConventionalBlock first = memory.AllocConventional(4096);
    // Far more than the limit in all: each round gets back what the last one had.
    for (int round = 0; round < 50; ++round) {
        memory.Restore(snapshot);
        memory.Release(snapshot);
        uint8_t* extended = memory.AllocExtended(2 << 20);
        ASSERT_NE(extended, nullptr) << "round " << round;
        const ConventionalBlock block = memory.AllocConventional(4096);
        ASSERT_EQ(block.physical, first.physical) << "round " << round;
        EXPECT_EQ(block.data[100], 0) << "the last round's bytes read back";
        EXPECT_EQ(extended[(2 << 20) - 1], 0) << "the last round's bytes read back";
        block.data[100] = 0xAB;
        extended[(2 << 20) - 1] = 0xCD;
    }
    EXPECT_EQ(memory.AllocExtended(2 << 20), nullptr) << "the limit still holds";
}

} // namespace
} // namespace orv
