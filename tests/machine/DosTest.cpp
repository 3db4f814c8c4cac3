// DOS services, memory, files and the keyboard port as the show uses them.
#include "platform/Platform.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace orv {
namespace {

TEST(Dos, PrintStopsAtFirstDollar) {
    test::TestMachine m;
    // DOS strings end at a dollar sign, not at a zero byte, so the second call, whose string is
    // empty, adds nothing to the output.
    DosPrintString("one$two");
    DosPrintString("$");
    EXPECT_EQ(m.output, "one");
}

TEST(Dos, KeysTypedAheadComeFirstThenTheTerminal) {
    MachineConfig config;
    config.keys = [] { return 'z'; };
    test::TestMachine m(config);
    m->dos.TypeAhead("ab");
    EXPECT_EQ(DosReadKey(), 'a');
    EXPECT_EQ(DosReadKey(), 'b');
    EXPECT_EQ(DosReadKey(), 'z');
}

TEST(Dos, ClosedTerminalEndsTheProgram) {
    test::TestMachine m;
    EXPECT_THROW(DosReadKey(), ExitRequest);
}

TEST(Dos, EnvironmentBlockIsReachedThroughThePsp) {
    MachineConfig config;
    config.environment = {"PATH=C:\\", "ULTRASND=240,1,1,11,11"};
    test::TestMachine m(config);
    // The word at offset 2Ch of the PSP is the environment's segment, which must still be turned
    // into a pointer.
    SegmentView env = ConventionalSegment(PspWord(0x2C));
    ASSERT_NE(env.data, nullptr);
    std::string block(reinterpret_cast<const char*>(env.data), env.size);
    EXPECT_EQ(block.find("PATH=C:\\"), 0u);
    // The length is given because a plain literal would end at the first zero: 22 characters, the
    // zero that ends the string and the zero that ends the list make 24.
    EXPECT_NE(block.find(std::string("ULTRASND=240,1,1,11,11\0\0", 24)), std::string::npos);
    EXPECT_LT(env.size, 64u) << "the view ends with the block";
    EXPECT_EQ(ConventionalSegment(0xFFFF).data, nullptr);
}

TEST(Dos, AReplacedEnvironmentIsTheOneThePspNames) {
    MachineConfig config;
    config.environment = {"ULTRASND=240,1,1,11,11"};
    test::TestMachine m(config);
    const SegmentView before = ConventionalSegment(PspWord(0x2C));
    m->dos.SetEnvironment(m->memory, {"A=1", "B=22"});

    // The segment is read from the PSP again, because the new block lies elsewhere and the earlier
    // view still points at the old one.
    const SegmentView env = ConventionalSegment(PspWord(0x2C));
    ASSERT_NE(env.data, nullptr);
    EXPECT_NE(env.data, before.data);
    const std::string block(reinterpret_cast<const char*>(env.data), env.size);
    // After the list's closing zero come a 16-bit count of 1 and the program's path. The 23 bytes
    // fit in two paragraphs, hence the bound of 32 below.
    EXPECT_EQ(block.substr(0, 23), std::string("A=1\0B=22\0\0\x01\0C:\\ORV.EXE\0", 23));
    EXPECT_LE(env.size, 32u) << "the view ends with the new block";
}

TEST(Memory, BlocksAreZeroedDisjointAndBounded) {
    MachineConfig config;
    config.extendedLimit = 1000;
    test::TestMachine m(config);
    uint8_t* a = AllocExtended(600);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[0] | a[599], 0);
    // 600 of the 1000 bytes are taken, so a second 600 would pass the limit and yields null.
    EXPECT_EQ(AllocExtended(600), nullptr);
    ConventionalBlock b = AllocConventional(8192);
    ConventionalBlock c = AllocConventional(100);
    ASSERT_NE(b.data, nullptr);
    EXPECT_EQ(b.physical % 16, 0u);
    // The segment names the block exactly, with no offset, because the address is a multiple of
    // 16.
    EXPECT_EQ(b.segment, b.physical >> 4);
    EXPECT_GE(c.physical, b.physical + 8192);
    // Conventional memory ends at 640 KB, where video memory begins.
    EXPECT_LT(c.physical + 100, 0xA0000u);
    EXPECT_EQ(m->memory.Physical(b.physical), b.data);
    EXPECT_EQ(AllocConventional(0x100000).data, nullptr);
}

TEST(Files, OpenFallsBackToTheHostsCopy) {
    auto dir = std::filesystem::temp_directory_path() / "orv-files-test";
    std::filesystem::create_directories(dir);
    auto path = dir / "data.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";
    MachineConfig config;
    config.fileFallbacks["DATA.BIN"] = {path.string()};
    test::TestMachine m(config);

    EXPECT_EQ(FileOpen("no-such-file"), -1);
    int32_t h = FileOpen("DATA.BIN");
    ASSERT_GE(h, 0);
    EXPECT_EQ(FileSeekFromEnd(h, 0), 10);
    EXPECT_EQ(FileSeekFromEnd(h, 4), 6);
    uint8_t buf[8] = {};
    EXPECT_EQ(FileRead(h, buf, 8), 4);
    EXPECT_EQ(std::memcmp(buf, "6789", 4), 0);
    EXPECT_EQ(FileSeekFromEnd(h, 11), -1);
    FileClose(h);
    EXPECT_EQ(FileRead(h, buf, 1), -1);
    std::filesystem::remove_all(dir);
}

// The fallbacks are tried in order: the first that holds the file is opened, one that exists but
// cannot be opened ends the search (a broken copy is reported, not passed over), and with none
// the message names every place tried.
TEST(Files, FallbacksAreTriedInOrder) {
    auto dir = std::filesystem::temp_directory_path() / "orv-fallbacks-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder.bin");
    const std::string missing = (dir / "missing.bin").string();
    const std::string present = (dir / "present.bin").string();
    const std::string folder = (dir / "folder.bin").string();
    std::ofstream(present, std::ios::binary) << "here";
    struct Case {
        const char* name;
        std::vector<std::string> places;
        const char* opened; // nullptr: the open fails
        std::string says;
    };
    const Case cases[] = {
        {"second", {missing, present}, "present.bin", ""},
        {"first", {present, missing}, "present.bin", ""},
        {"none",
         {missing, missing + "2"},
         nullptr,
         "DATA.BIN is not in the current directory, nor at " + missing + ", nor at " + missing +
             "2"},
        {"directory first", {folder, present}, nullptr, folder + " is a directory"},
        {"no fallback", {}, nullptr, "DATA.BIN is not in the current directory"},
    };
    for (const Case& c : cases) {
        MachineConfig config;
        config.fileFallbacks["DATA.BIN"] = c.places;
        test::TestMachine m(config);
        const int32_t h = FileOpen("DATA.BIN");
        if (c.opened) {
            ASSERT_GE(h, 0) << c.name;
            EXPECT_EQ(std::filesystem::path(m.machine->files.HostName(h)).filename(), c.opened)
                << c.name;
            FileClose(h);
        } else {
            EXPECT_EQ(h, -1) << c.name;
            EXPECT_EQ(FileOpenFailure(), c.says) << c.name;
        }
    }
}

TEST(Files, APipeInAFilesPlaceIsRefusedNotWaitedOn) {
    auto dir =
        std::filesystem::temp_directory_path() / ("orv-files-fifo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "data.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    MachineConfig config;
    config.fileFallbacks["FIFO.BIN"] = {fifo.string()};
    test::TestMachine m(config);
    EXPECT_EQ(FileOpen("FIFO.BIN"), -1);
    EXPECT_NE(std::string(FileOpenFailure()).find("is not a regular file"), std::string::npos)
        << FileOpenFailure();
    std::filesystem::remove_all(dir);
}

TEST(Keyboard, PortHoldsTheLastScanCode) {
    test::TestMachine m;
    EXPECT_EQ(PortIn8(0x60), 0);
    m->keyboard.Press(0x01);
    EXPECT_EQ(PortIn8(0x60), 0x01);
    m->keyboard.Release(0x01);
    // A release is the key's scan code with bit 7 set, 0x01 | 0x80, and it replaces the press in
    // the port.
    EXPECT_EQ(PortIn8(0x60), 0x81);
}

TEST(Ports, SixteenBitWriteIsIndexThenValue) {
    test::TestMachine m;
    // The low byte 0x0C goes to the index port 0x3D4 and the high byte 0x7D to the data port
    // 0x3D5, all in one write.
    PortOut16(0x3D4, 0x7D0C);
    EXPECT_EQ(m->vga.Crtc(0x0C), 0x7D);
    EXPECT_EQ(PortIn8(0x3D4), 0x0C);
    EXPECT_EQ(PortIn8(0x2F8), 0xFF) << "nothing answers there";
}

} // namespace
} // namespace orv
