// The 8237 channel as the Sound Blaster driver programs it, and its limits.
#include "platform/Platform.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

// Channel 1 in the driver's order: mask, mode, flip-flop, address, page, count, unmask.
void ProgramChannel1(uint32_t physical, uint16_t count, uint8_t mode) {
    // Setting mask bit 2 for channel 1 keeps it from delivering bytes while its address and count
    // are only half written; the last write clears the bit again.
    PortOut8(0x0A, 0x05);
    PortOut8(0x0B, mode);
    // The value is ignored: a write here resets the byte flip-flop, so the next byte is taken as
    // the low one. The two address bytes bring it back to low, which is why the count needs no
    // second reset.
    PortOut8(0x0C, 0xFF);
    PortOut8(0x02, static_cast<uint8_t>(physical));
    PortOut8(0x02, static_cast<uint8_t>(physical >> 8));
    PortOut8(0x83, static_cast<uint8_t>(physical >> 16));
    // The count register holds the number of bytes less one: 99 moves 100 bytes.
    PortOut8(0x03, static_cast<uint8_t>(count));
    PortOut8(0x03, static_cast<uint8_t>(count >> 8));
    PortOut8(0x0A, 0x01);
}

// Gives only the low 16 bits, since the page is held apart from the 8237, so callers cut the
// expected address to 16 bits too. The low byte is read in a statement of its own because C++
// leaves the order of the operands of | open.
uint16_t CurrentAddress() {
    PortOut8(0x0C, 0);
    uint8_t low = PortIn8(0x02);
    return static_cast<uint16_t>(low | PortIn8(0x02) << 8);
}

TEST(Dma, AutoInitialiseReadsTheRingOverAndOver) {
    test::TestMachine m;
    ConventionalBlock block = AllocConventional(8192);
    for (uint32_t i = 0; i < 4096; ++i) block.data[i] = static_cast<uint8_t>(i * 7);
    ProgramChannel1(block.physical, 4095, 0x59);
    EXPECT_EQ(CurrentAddress(), static_cast<uint16_t>(block.physical));

    std::vector<uint8_t> got(4096 + 10);
    EXPECT_EQ(m->dma.Transfer(1, got.data(), 4000), 4000u);
    EXPECT_EQ(CurrentAddress(), static_cast<uint16_t>(block.physical + 4000));
    EXPECT_EQ(PortIn8(0x08) & 0x02, 0) << "no terminal count yet";
    // 4000 + 106 = 4106 bytes, ten more than the ring of 4096, so the address ends at the base
    // plus 10.
    EXPECT_EQ(m->dma.Transfer(1, got.data() + 4000, 106), 106u);
    EXPECT_EQ(CurrentAddress(), static_cast<uint16_t>(block.physical + 10));
    EXPECT_EQ(PortIn8(0x08) & 0x02, 0x02) << "terminal count of channel 1";
    EXPECT_EQ(PortIn8(0x08) & 0x02, 0) << "cleared by reading the status";
    for (uint32_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], static_cast<uint8_t>((i % 4096) * 7)) << i;
}

TEST(Dma, SingleTransferStopsAtTerminalCountAndMasksItself) {
    test::TestMachine m;
    ConventionalBlock block = AllocConventional(256);
    // 0x49 is 0x59 without the auto-initialise bit 0x10, so nothing reloads address and count
    // after the 100th byte.
    ProgramChannel1(block.physical, 99, 0x49);
    std::vector<uint8_t> got(300);
    EXPECT_EQ(m->dma.Transfer(1, got.data(), 300), 100u);
    EXPECT_EQ(m->dma.Transfer(1, got.data(), 300), 0u);
}

TEST(Dma, AMaskedChannelDeliversNothing) {
    test::TestMachine m;
    ConventionalBlock block = AllocConventional(256);
    ProgramChannel1(block.physical, 99, 0x59);
    PortOut8(0x0A, 0x05);
    uint8_t byte = 0;
    EXPECT_EQ(m->dma.Transfer(1, &byte, 1), 0u);
    PortOut8(0x0F, 0x00); // all masks clear
    EXPECT_EQ(m->dma.Transfer(1, &byte, 1), 1u);
}

TEST(Dma, AddressWrapsInsideItsPageAndMemoryAboveOneMegabyteFloats) {
    test::TestMachine m;
    m->memory.Physical(0x1FFFF)[0] = 0x11;
    m->memory.Physical(0x10000)[0] = 0x22;
    m->memory.Physical(0x20000)[0] = 0x33;
    // Page 1 and offset 0xFFFF: the offset wraps to 0, so the second byte comes from 0x10000 and
    // not from 0x20000.
    ProgramChannel1(0x1FFFF, 9, 0x59);
    uint8_t got[2] = {};
    m->dma.Transfer(1, got, 2);
    EXPECT_EQ(got[0], 0x11);
    EXPECT_EQ(got[1], 0x22) << "no carry into the page register";

    ProgramChannel1(0xFF0000, 9, 0x59);
    m->dma.Transfer(1, got, 2);
    EXPECT_EQ(got[0], 0xFF);
}

} // namespace
} // namespace orv
