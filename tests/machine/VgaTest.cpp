// The virtual VGA: its DAC and registers, the retrace rhythm and the picture it scans out.
#include "machine/VgaScanout.h"
#include "platform/Platform.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace orv {
namespace {

// Drives the virtual VGA through its ports and its memory window at 0xA0000, then checks the
// registers, planes, DAC and pixels that result. Each test first builds a TestMachine, because the
// free port, BIOS and store calls name no machine yet change the state read back through m->vga.
// Map mask, DAC index and registers persist between calls, so a test selects planes before it
// stores. Pictures come either from ScanOut, which renders the state at the moment of the call, or
// from the image taken at a retrace as the machine's clock advances.
constexpr uint16_t Sequencer = 0x3C4, Crtc = 0x3D4, PixelMask = 0x3C6;
constexpr uint16_t DacRead = 0x3C7, DacWrite = 0x3C8, DacData = 0x3C9;

std::vector<uint8_t> Screen(Vga& vga) {
    std::vector<uint8_t> rgb(ScreenBytes);
    ScanOut(vga, rgb.data());
    return rgb;
}

std::array<uint8_t, 3> Pixel(const std::vector<uint8_t>& rgb, uint32_t x, uint32_t y) {
    // Three bytes a pixel, row after row; y counts the 400 output lines, not the 200 rows of mode
    // 13h.
    const uint8_t* p = &rgb[(y * ScreenWidth + x) * 3];
    return {p[0], p[1], p[2]};
}

// Mode 13h turned into the show's unchained 400-line byte mode.
void UnchainedMode() {
    BiosSetVideoMode(0x13);
    // A word write puts the low byte in the index register and the high byte in the data register
    // behind it: 0x0604 sets Sequencer register 4 to 0x06.
    PortOut16(Sequencer, 0x0604);
    PortOut16(Crtc, 0x0014);
    PortOut16(Crtc, 0xE317);
    // Clears the row doubling that mode 13h leaves in register 9 (0x41), so each of the 400 lines
    // gets its own row.
    PortOut16(Crtc, 0x0009);
}

void SetDac(uint8_t entry, uint8_t r, uint8_t g, uint8_t b) {
    PortOut8(DacWrite, entry);
    PortOut8(DacData, r);
    PortOut8(DacData, g);
    PortOut8(DacData, b);
}

TEST(Vga, DacTakesThreeComponentsPerEntryAndWrapsAfterTheLast) {
    test::TestMachine m;
    // The index is set once: 1, 2, 3 fill entry 255 and 4, 5, 6 go on into entry 0, which leaves
    // the next write at the red of entry 1.
    PortOut8(DacWrite, 255);
    for (uint8_t v : {1, 2, 3, 4, 5, 6}) PortOut8(DacData, v);
    EXPECT_EQ(m->vga.Dac()[255 * 3 + 2], 3);
    EXPECT_EQ(m->vga.Dac()[1], 5) << "entry 0 follows entry 255";
    PortOut8(DacData, 0xFF);
    EXPECT_EQ(m->vga.Dac()[3], 0x3F) << "components have six bits";
    PortOut8(DacRead, 255);
    EXPECT_EQ(PortIn8(DacData), 1);
    EXPECT_EQ(PortIn8(DacData), 2);
}

TEST(Vga, ModeSetRestoresTheBiosRegistersAndClearsMemory) {
    test::TestMachine m;
    UnchainedMode();
    // All four planes are enabled so that the 7 also reaches plane 3, where the last check looks
    // for the cleared byte.
    PortOut16(Sequencer, 0x0F02);
    VgaStore(0xA0000, 7);
    PortOut8(PixelMask, 0);
    BiosSetVideoMode(0x13);
    EXPECT_EQ(m->vga.Crtc(0x09), 0x41);
    EXPECT_EQ(m->vga.Crtc(0x17), 0xA3);
    EXPECT_EQ(m->vga.Crtc(0x13), 0x28);
    EXPECT_EQ(m->vga.Sequencer(0x04), 0x0E);
    EXPECT_EQ(m->vga.PixelMask(), 0xFF);
    EXPECT_EQ(m->vga.Plane(3)[0], 0);
}

TEST(Vga, WindowWritesReachThePlanesOfTheMapMask) {
    test::TestMachine m;
    UnchainedMode();
    PortOut16(Sequencer, 0x0A02); // planes 1 and 3
    VgaStore(0xA0000 + 100, 9);
    const std::array<uint8_t, 3> span{1, 2, 3};
    PortOut16(Sequencer, 0x0102);
    // Only the first byte fits at 0xFFFF; the 2 lands at offset 0 and the 3 at offset 1.
    VgaStoreSpan(0xA0000 + 0xFFFF, span.data(), 3);
    EXPECT_EQ(m->vga.Plane(0)[100], 0);
    EXPECT_EQ(m->vga.Plane(1)[100], 9);
    EXPECT_EQ(m->vga.Plane(3)[100], 9);
    EXPECT_EQ(m->vga.Plane(0)[0xFFFF], 1);
    EXPECT_EQ(m->vga.Plane(0)[1], 3) << "the window wraps within the 64 KB plane";
}

TEST(Vga, RowsGoToEveryPlaneOfTheMapMaskAndWrapWithinThePlane) {
    test::TestMachine m;
    UnchainedMode();
    PortOut16(Sequencer, 0x0502); // planes 0 and 2
    const std::array<uint8_t, 6> rows{1, 2, 3, 4, 5, 6};
    // Rows are 3 bytes wide and start 14 apart, so the second begins at 0xFFFE: 4 and 5 fill the
    // last two bytes and 6 wraps to offset 0.
    VgaStoreRows(0xA0000 + 0xFFF0, rows.data(), 3, 2, 14); // the second row straddles the end
    for (const int plane : {0, 2}) {
        EXPECT_EQ(m->vga.Plane(plane)[0xFFF0], 1);
        EXPECT_EQ(m->vga.Plane(plane)[0xFFF2], 3);
        EXPECT_EQ(m->vga.Plane(plane)[0xFFFE], 4);
        EXPECT_EQ(m->vga.Plane(plane)[0xFFFF], 5);
        EXPECT_EQ(m->vga.Plane(plane)[0], 6);
    }
    EXPECT_EQ(m->vga.Plane(1)[0xFFF0], 0);
    EXPECT_EQ(m->vga.Plane(3)[0], 0);
}

TEST(Vga, RowsExceptASkippedByteLeaveThePlanesThereAsTheyWere) {
    test::TestMachine m;
    UnchainedMode();
    PortOut16(Sequencer, 0x0F02);
    // A background of 7 tells a skipped byte from a stored 0.
    VgaFill(0xA0000, 7, 0x10000);
    PortOut16(Sequencer, 0x0902); // planes 0 and 3
    // 20 bytes a row, so that a vector's worth and a remainder are both stored; 0 is skipped.
    std::array<uint8_t, 40> rows{};
    for (uint32_t i = 0; i < rows.size(); ++i) rows[i] = i % 3 ? static_cast<uint8_t>(i) : 0;
    VgaStoreRowsExcept(0xA0000 + 100, rows.data(), 20, 2, 30, 0);
    // Bytes 0 to 7 go to 0xFFF8 to 0xFFFF and bytes 8 to 19 to offsets 0 to 11, clear of the rows
    // at 100.
    VgaStoreRowsExcept(0xA0000 + 0xFFF8, rows.data(), 20, 1, 0, 0); // wraps to the start
    for (const int plane : {0, 3}) {
        for (uint32_t i = 0; i < rows.size(); ++i) {
            // Row i / 20 starts 30 bytes after the one before: byte 20 lies at 130, leaving 120 to
            // 129 untouched.
            const uint32_t at = 100 + i / 20 * 30 + i % 20;
            EXPECT_EQ(m->vga.Plane(plane)[at], rows[i] ? rows[i] : 7) << "byte " << i;
        }
        EXPECT_EQ(m->vga.Plane(plane)[120], 7) << "between the rows";
        EXPECT_EQ(m->vga.Plane(plane)[0xFFF8], 7);
        EXPECT_EQ(m->vga.Plane(plane)[0xFFF9], 1);
        EXPECT_EQ(m->vga.Plane(plane)[11], 19);
        EXPECT_EQ(m->vga.Plane(plane)[12], 7) << "past the row";
    }
    EXPECT_EQ(m->vga.Plane(1)[101], 7);
    EXPECT_EQ(m->vga.Plane(2)[0xFFF9], 7);
}

TEST(Vga, RetracesFollowThe70HzGridWhenEverWatchingStarts) {
    test::TestMachine m;
    // Watching starts between grid points; the first retrace must still come at 17024, not 17024
    // cycles after 5000.
    m->AdvanceTo(5000);
    std::vector<uint64_t> times;
    const Subscription retraces = m->vga.OnRetrace([&] { times.push_back(m->scheduler.Now()); });
    m->AdvanceTo(10 * PitHz);
    ASSERT_EQ(times.size(), 700u) << "70.086 a second";
    EXPECT_EQ(times[0], RetraceCycles(1));
    EXPECT_EQ(times[0], 17024u) << "1193182 * 800 * 449 / 25175000";
    // Multiplying before dividing keeps the fraction of a cycle: the result is 11917127, whereas
    // 700 periods of 17024 would fall 327 cycles short.
    EXPECT_EQ(times[699], 700 * PitHz * 800 * 449 / 25175000);
    EXPECT_EQ(m->vga.Retraces(), 700u);
}

TEST(Vga, ScanOutShowsThePageAtTheStartAddressThroughTheDac) {
    test::TestMachine m;
    UnchainedMode();
    const uint32_t start = 0x7D00;
    // Pixel (x, y) of the page lies in plane x mod 4 at start + 80y + x/4.
    for (uint32_t p = 0; p < 4; ++p) {
        // Selects plane p alone: p = 2 gives 0x0402, map mask 4.
        PortOut16(Sequencer, static_cast<uint16_t>(0x02 | 1 << (p + 8)));
        VgaStore(0xA0000 + start + 80 * 399 + 79, static_cast<uint8_t>(10 + p));
        // Offset 2 of row 1 covers x = 8 to 11, so x = 9 comes from plane 1 and holds 21.
        VgaStore(0xA0000 + start + 80 * 1 + 2, static_cast<uint8_t>(20 + p));
    }
    SetDac(13, 63, 32, 1);
    SetDac(21, 0, 63, 0);
    // Registers 0x0C and 0x0D take the high and low byte of the start address, together 0x7D00.
    PortOut16(Crtc, 0x7D0C);
    PortOut16(Crtc, 0x000D);
    auto rgb = Screen(m->vga);
    EXPECT_EQ(Pixel(rgb, 319, 399), (std::array<uint8_t, 3>{255, 130, 4})) << "6 to 8 bits";
    EXPECT_EQ(Pixel(rgb, 9, 1), (std::array<uint8_t, 3>{0, 255, 0}));
    EXPECT_EQ(Pixel(rgb, 9, 0), (std::array<uint8_t, 3>{0, 0, 0}));

    PortOut8(PixelMask, 0x0F); // entry 21 shows entry 5, entry 13 shows itself
    SetDac(5, 1, 2, 3);
    rgb = Screen(m->vga);
    EXPECT_EQ(Pixel(rgb, 9, 1), (std::array<uint8_t, 3>{4, 8, 12}));
    EXPECT_EQ(Pixel(rgb, 319, 399), (std::array<uint8_t, 3>{255, 130, 4}));
}

TEST(Vga, BiosMode13DoublesEveryRowAndTextModeIsNotDrawn) {
    test::TestMachine m;
    BiosSetVideoMode(0x13);
    PortOut16(Sequencer, 0x0F02);
    VgaStore(0xA0000 + 4 * 80, 1); // doubleword addressing: row 1 starts at counter 80
    SetDac(1, 63, 63, 63);
    auto rgb = Screen(m->vga);
    for (uint32_t y : {2u, 3u})
        EXPECT_EQ(Pixel(rgb, 0, y), (std::array<uint8_t, 3>{255, 255, 255}));
    for (uint32_t y : {0u, 1u, 4u}) EXPECT_EQ(Pixel(rgb, 0, y), (std::array<uint8_t, 3>{0, 0, 0}));

    BiosSetVideoMode(0x83); // text mode, memory kept
    // Entry 0 turns red so that a scan of the text mode would show; black proves that nothing was
    // drawn.
    SetDac(0, 63, 0, 0);
    rgb = Screen(m->vga);
    EXPECT_EQ(Pixel(rgb, 0, 2), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST(Vga, RetraceImageIsTheStateAtTheRetrace) {
    test::TestMachine m;
    UnchainedMode();
    std::vector<uint8_t> seen;
    const Subscription retraces = m->vga.OnRetrace([&] {
        const uint8_t* image = m->vga.RetraceImage();
        // Copies the first pixel out, since the image lasts only until the next retrace.
        seen.assign(image, image + 3);
    });
    SetDac(0, 63, 0, 0);
    m->AdvanceTo(RetraceCycles(1));
    EXPECT_EQ(seen, (std::vector<uint8_t>{255, 0, 0}));
    // Changes the DAC after the first retrace: the held image stays red, and blue appears only
    // with the second.
    SetDac(0, 0, 0, 63);
    EXPECT_EQ(m->vga.RetraceImage()[2], 0) << "kept until the next retrace";
    m->AdvanceTo(RetraceCycles(2));
    EXPECT_EQ(seen, (std::vector<uint8_t>{0, 0, 255}));
}

} // namespace
} // namespace orv
