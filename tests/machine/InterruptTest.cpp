// The interrupt controllers, the interval timer and the CPU's interrupt flag working together.
#include "platform/Platform.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Indexed by IRQ number, and global because a handler gets no argument through which to reach the
// fixture.
int Calls[16];
template <int Irq>
void CountingHandler() {
    ++Calls[Irq];
    // IRQs 8 to 15 come through the second controller and need an end of interrupt there as well
    // as on the first.
    if (Irq >= 8) PortOut8(0xA0, 0x20);
    PortOut8(0x20, 0x20);
}

class InterruptTest : public ::testing::Test {
  protected:
    void SetUp() override { std::fill(std::begin(Calls), std::end(Calls), 0); }
    test::TestMachine m;
};

TEST_F(InterruptTest, HandlerRunsOnlyWhenUnmaskedAndEnabled) {
    SetIrqHandler(7, CountingHandler<7>);
    m->pic.Raise(7);
    Poll(); // masked by the BIOS and interrupts off
    EXPECT_EQ(Calls[7], 0);
    UnmaskIrq(7);
    EXPECT_EQ(Calls[7], 0) << "interrupts are still disabled";
    EnableInterrupts();
    // The request raised at the start was kept while masked and disabled, and is taken here
    // without another Raise or Poll.
    EXPECT_EQ(Calls[7], 1);
    MaskIrq(7);
    m->pic.Raise(7);
    Poll();
    EXPECT_EQ(Calls[7], 1);
}

TEST_F(InterruptTest, SlaveIrqNeedsEndOfInterruptOnBothControllers) {
    SetIrqHandler(11, CountingHandler<11>);
    UnmaskIrq(11);
    EnableInterrupts();
    m->pic.Raise(11);
    Poll();
    m->pic.Raise(11);
    Poll();
    // The second call proves that the handler's two writes freed both controllers; one left in
    // service would have held the request back.
    EXPECT_EQ(Calls[11], 2);
    EXPECT_EQ(m->pic.InService(), 0);
}

TEST_F(InterruptTest, WithoutEndOfInterruptLowerPrioritiesWait) {
    // Static, so that the lambda can set it without a capture and still convert to a plain
    // handler.
    static bool sawSeven = false;
    SetIrqHandler(0, [] {}); // forgets its end of interrupt
    SetIrqHandler(7, [] {
        sawSeven = true;
        PortOut8(0x20, 0x20);
    });
    UnmaskIrq(7);
    EnableInterrupts();
    m->pic.Raise(0);
    Poll();
    m->pic.Raise(7);
    Poll();
    EXPECT_FALSE(sawSeven);
    PortOut8(0x20, 0x20); // ends IRQ 0; IRQ 7 is taken at this very port write
    EXPECT_TRUE(sawSeven);
}

TEST_F(InterruptTest, HandlerThatEnablesInterruptsCanBeInterrupted) {
    static std::vector<int> order;
    order.clear();
    SetIrqHandler(0, [] {
        // A handler starts with interrupts off. It must turn them on and also end IRQ 0, whose
        // priority is higher, before IRQ 7 can break in.
        EnableInterrupts();
        PortOut8(0x20, 0x20);
        order.push_back(0);
        Machine::Current().pic.Raise(7);
        Poll();
        order.push_back(1);
    });
    SetIrqHandler(7, [] {
        order.push_back(7);
        PortOut8(0x20, 0x20);
    });
    UnmaskIrq(7);
    EnableInterrupts();
    m->pic.Raise(0);
    Poll();
    // The 7 between 0 and 1 shows that the second handler ran inside the first.
    EXPECT_EQ(order, (std::vector<int>{0, 7, 1}));
}

TEST_F(InterruptTest, TimerRateFollowsDivisor) {
    SetIrqHandler(0, CountingHandler<0>);
    // IRQ 0 is not unmasked here: unlike IRQ 7 it is open from the start.
    EnableInterrupts();
    struct Case {
        uint8_t low, high;
        uint32_t period;
    };
    for (Case c : {Case{0x25, 0x9C, 39973}, Case{0, 0, 65536}, Case{0x10, 0, 16}}) {
        // Selects counter 0, mode 3, low byte then high, which fixes the order of the two writes
        // below.
        PortOut8(0x43, 0x36);
        PortOut8(0x40, c.low);
        PortOut8(0x40, c.high);
        // 0x9C25 is 39973, while a divisor of 0 counts as 65536.
        EXPECT_EQ(m->pit.Period(), c.period);
        Calls[0] = 0;
        uint64_t start = m->scheduler.Now();
        m->AdvanceTo(start + 100ull * c.period);
        EXPECT_EQ(Calls[0], 100);
        // One cycle short of the 101st tick, so the count must still be 100; together with the
        // check before it this fixes the period to the cycle.
        m->AdvanceTo(start + 100ull * c.period + c.period - 1);
        EXPECT_EQ(Calls[0], 100);
    }
}

TEST_F(InterruptTest, ExitRestoresVectorsAndMasks) {
    // Taken before anything is changed, as the state the exit has to bring back.
    IrqHandler bios = GetIrqHandler(0);
    uint32_t vector = RealModeVector(0);
    uint16_t masks = m->pic.Masks();
    SetIrqHandler(0, CountingHandler<0>);
    SetupRealModePassUp(0);
    EXPECT_NE(RealModeVector(0), vector);
    UnmaskIrq(7);
    try {
        // Exit is an exception here, so the machine is still there to be examined afterwards.
        PlatformExit(3);
    } catch (const ExitRequest& exit) {
        EXPECT_EQ(exit.status, 3);
    }
    EXPECT_EQ(GetIrqHandler(0), bios);
    EXPECT_EQ(RealModeVector(0), vector);
    EXPECT_EQ(m->pic.Masks(), masks);
}

} // namespace
} // namespace orv
