/*
 * Checks how the program settles on a sound card at its start and how it then takes the music
 * module from the end of its own program file. A case puts the sound globals into a known state,
 * builds a machine with an environment and typed-ahead keys, runs ChooseSoundCard and compares the
 * printed text and the globals. The globals outlive a case, so loops over cases reset them on
 * every pass. The module tests go on to LoadModule, which needs ChooseSoundCard to have run first
 * because that sets ModuleImage. A program exit arrives as an ExitRequest exception.
 */
#include "startup/SoundSetup.h"
#include "sound/DriverState.h"
#include "sound/ModuleLoader.h"
#include "sound/SoundDriver.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace orv {
namespace {

// The tests compare the output byte for byte, carriage returns included, so a change of wording in
// the menu has to be made here too.
const std::string CardMenu = "What soundcard do you have?\r\n1] Sound Blaster\r\n"
                             "2] Gravis Ultrasound\r\n3] Sound Blaster Pro\r\nQ] No sound\r\n";
// The key is a place in this list, not the IRQ itself: key 5 means IRQ 11.
const std::string IrqPrompt = "Choose IRQ: 1=2, 2=3, 3=5, 4=7, 5=11, 6=15\r\n";
// Key n stands for port 200h + n x 10h, so 4 is 240h and 6 is 260h.
const std::string PortPrompt = "Choose I/O port: 1=210h, 2=220h etc..\r\n";

class SoundSetupTest : public ::testing::Test {
  protected:
    // These are also the values expected when no card is chosen: cases answered with "q" check
    // that IRQ 7 and port 220h are still there. Loops call this by hand, since the framework runs
    // it once per test and not once per case.
    void SetUp() override {
        SoundCard = SoundBlasterCard;
        CardIrq = 7;
        CardPort = 0x220;
        // Cleared so that a pointer found after ChooseSoundCard must have been set by that call.
        ModuleImage = nullptr;
    }

    // Runs ChooseSoundCard on a machine with `environment` and `keys` typed ahead; returns
    // what it printed.
    static std::string Choose(std::vector<std::string> environment, std::string_view keys) {
        MachineConfig config;
        config.environment = std::move(environment);
        test::TestMachine m(config);
        m->dos.TypeAhead(keys);
        ChooseSoundCard();
        // Holds for "q" as well: the module's memory is claimed even when no sound is wanted.
        EXPECT_NE(ModuleImage, nullptr);
        return m.output;
    }
};

TEST_F(SoundSetupTest, UltrasndChoosesTheUltraSoundWithoutAMenu) {
    struct Case {
        std::vector<std::string> environment;
        uint16_t port;
        uint8_t irq;
    };
    // The first number is the port, read as hex, and the fourth is the IRQ. In "2A0,1,1,5,5" the A
    // ends the first number, so the four are 2, 0, 1, 1: port 0x2 and IRQ 1. The empty expected
    // output shows that no menu came up.
    for (const Case& c : {
             Case{{"ULTRASND=220,1,1,5,5"}, 0x220, 5},
             Case{{"PATH=C:\\", "ULTRASND=240,1,1,11,11", "X=1"}, 0x240, 11},
             Case{{"ULTRASNDX=240,3,3,7,7"}, 0x240, 7}, // only eight letters are compared
             Case{{"ULTRASND=2A0,1,1,5,5"}, 0x2, 1},    // a hex letter ends a number
             Case{{"ULTRASND=260,1,1,3"}, 0x260, 3},    // the fifth number is not needed
         }) {
        SetUp();
        EXPECT_EQ(Choose(c.environment, ""), "") << c.environment.back();
        EXPECT_EQ(SoundCard, UltraSoundCard);
        EXPECT_EQ(CardPort, c.port) << c.environment.back();
        EXPECT_EQ(CardIrq, c.irq) << c.environment.back();
    }
}

TEST_F(SoundSetupTest, UnusableUltrasndLeadsToTheMenu) {
    // The name is matched with its case and needs all eight letters. In the short value, reading
    // on into PATH would find 5 and 7 as the third and fourth numbers and choose IRQ 7.
    for (const std::vector<std::string>& environment : {
             std::vector<std::string>{"ultrasnd=240,1,1,11,11"},
             {"ULTRASN=240,1,1,11,11"},
             // Fewer than four numbers: nothing is taken from the variables behind it.
             {"ULTRASND=240,1", "PATH=C:\\5\\7"},
             {"ULTRASND=240,1,1,99,99"}, // no such IRQ line
             {},
         }) {
        SetUp();
        EXPECT_EQ(Choose(environment, "q"), CardMenu);
        EXPECT_EQ(SoundCard, NoSoundCard);
        // Still the value from SetUp, although most of these variables name port 240h: a variable
        // that is turned down leaves nothing behind.
        EXPECT_EQ(CardPort, 0x220);
        EXPECT_EQ(CardIrq, 7);
    }
}

TEST_F(SoundSetupTest, ParseNumberStopsAtTheEndOfAnUnterminatedText) {
    const std::string text = "=220,1,1,5"; // no NUL: the block ends with the value
    // The middle value is the read position and the last the size, which is the sole mark of where
    // the text ends. The bytes are not copied here, so `text` has to outlive the calls below.
    Environment = {reinterpret_cast<const uint8_t*>(text.data()), 0,
                   static_cast<uint32_t>(text.size())};
    EXPECT_EQ(ParseNumber(16), 0x220u);
    // The "=" at 0 is skipped, 220 takes positions 1 to 3 and the comma at 4 is consumed with it.
    // The next two numbers move the position to 7 and 9.
    EXPECT_EQ(Environment.position, 5u); // after the comma that ended it
    EXPECT_EQ(ParseNumber(16), 1u);
    EXPECT_EQ(ParseNumber(16), 1u);
    EXPECT_EQ(ParseNumber(10), 5u);
    EXPECT_EQ(Environment.position, text.size());
    // At the end the answer is no number rather than 0, and the position stays put, so further
    // calls are harmless.
    EXPECT_EQ(ParseNumber(10), std::nullopt);
    EXPECT_EQ(Environment.position, text.size());
}

TEST_F(SoundSetupTest, MenuKeysChooseCardIrqAndPort) {
    struct Case {
        const char* keys;
        uint8_t card;
        uint8_t irq;
        uint16_t port;
        std::string output;
    };
    // In "307x36", 3 picks the card, then 0, 7 and x are turned down, 3 gives IRQ 5 and 6 gives
    // port 260h: four IRQ prompts in all. The card menu does not ask again: "4" there means no
    // sound. In "1410" the port is settled by the second 1 and the last key is not needed.
    for (const Case& c : {
             Case{"q", NoSoundCard, 7, 0x220, CardMenu},
             Case{"Q", NoSoundCard, 7, 0x220, CardMenu},
             Case{"4", NoSoundCard, 7, 0x220, CardMenu},
             Case{"254", UltraSoundCard, 11, 0x240, CardMenu + IrqPrompt + PortPrompt},
             Case{"1410", SoundBlasterCard, 7, 0x210, CardMenu + IrqPrompt + PortPrompt},
             // "0", "7" and a letter are no choice: the prompt comes again.
             Case{"307x36", SoundBlasterProCard, 5, 0x260,
                  CardMenu + IrqPrompt + IrqPrompt + IrqPrompt + IrqPrompt + PortPrompt},
             Case{"11!6", SoundBlasterCard, 2, 0x260,
                  CardMenu + IrqPrompt + PortPrompt + PortPrompt},
         }) {
        SetUp();
        EXPECT_EQ(Choose({}, c.keys), c.output) << c.keys;
        EXPECT_EQ(SoundCard, c.card) << c.keys;
        EXPECT_EQ(CardIrq, c.irq) << c.keys;
        EXPECT_EQ(CardPort, c.port) << c.keys;
    }
}

TEST_F(SoundSetupTest, MenuKeysForTheHostOptions) {
    struct Case {
        uint8_t card;
        uint8_t irq;
        uint16_t port;
        std::optional<std::string> keys;
    };
    // MenuKeysFor is the menu read backwards: IRQ 7 is key 4 and port 220h key 2, so a Sound
    // Blaster there is "142". IRQ 9, port 280h and card 0x13 have no key and give no answer.
    for (const Case& c :
         {Case{UltraSoundCard, 11, 0x240, "254"}, Case{SoundBlasterCard, 7, 0x220, "142"},
          Case{SoundBlasterProCard, 5, 0x210, "331"}, Case{NoSoundCard, 7, 0x220, "q"},
          Case{SoundBlasterCard, 9, 0x220, std::nullopt},
          Case{SoundBlasterCard, 7, 0x280, std::nullopt}, Case{0x13, 7, 0x220, std::nullopt}}) {
        const std::optional<std::string> keys = MenuKeysFor(c.card, c.irq, c.port);
        EXPECT_EQ(keys, c.keys) << +c.card;
        if (!keys) continue;
        SetUp();
        // The keys go back through the real menu, so the two tables cannot drift apart unnoticed.
        Choose({}, *keys);
        EXPECT_EQ(SoundCard, c.card);
        // Without a card the menu asks for neither IRQ nor port, so there is nothing more to
        // compare.
        if (c.card == NoSoundCard) continue;
        EXPECT_EQ(CardIrq, c.irq) << +c.card;
        EXPECT_EQ(CardPort, c.port) << +c.card;
    }
}

TEST_F(SoundSetupTest, NoMemoryForTheModuleEndsTheProgramSilently) {
    MachineConfig config;
    // One byte too little for the module's block. The empty output below shows that the memory is
    // claimed before the menu is printed.
    config.extendedLimit = ModuleAreaSize - 1;
    test::TestMachine m(config);
    m->dos.TypeAhead("q");
    EXPECT_THROW(ChooseSoundCard(), ExitRequest);
    EXPECT_EQ(m.output, "");
}

// LoadModule against an "orv.exe" that the machine finds through its fallback.
class LoadModuleTest : public SoundSetupTest {
  protected:
    void SetUp() override {
        SoundSetupTest::SetUp();
        // The process id keeps test processes that run at the same time from sharing a file.
        path_ = std::filesystem::temp_directory_path() /
                ("orv-load-module-test-" + std::to_string(getpid()));
    }
    // remove_all copes with a file, a directory and a missing path, and the cases leave all three.
    void TearDown() override { std::filesystem::remove_all(path_); }

    void WriteExecutable(const std::vector<uint8_t>& bytes) {
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Answers the menu with `keys` and loads on a new machine that stays until the next Load;
    // the exit status, or -1 when LoadModule returned.
    int Load(std::string* error = nullptr, std::string_view keys = "q") {
        MachineConfig config;
        config.fileFallbacks["orv.exe"] = {path_.string()};
        // The old machine has to go first: the assignment alone would build the new one while the
        // old one still exists.
        machine_.reset();
        machine_ = std::make_unique<test::TestMachine>(config);
        (*machine_)->dos.TypeAhead(keys);
        ::testing::internal::CaptureStderr();
        // No exit status in these tests is -1, so it can stand for a normal return. An ExitRequest
        // from either call below replaces it.
        int status = -1;
        try {
            ChooseSoundCard();
            LoadModule();
        } catch (const ExitRequest& exit) {
            status = exit.status;
        }
        // Also ends the capture, so it must run whether or not the program exited.
        const std::string printed = ::testing::internal::GetCapturedStderr();
        if (error) *error = printed;
        return status;
    }

    std::filesystem::path path_;
    // Kept in the fixture because tests look at ModuleImage after Load has returned.
    std::unique_ptr<test::TestMachine> machine_;
};

// No instruments; order list 254, 1, 255; two empty patterns.
std::vector<uint8_t> SmallModule() {
    std::vector<uint8_t> module(ModuleSize, 0);
    std::copy_n("SCRM", 4, module.begin() + S3mHeader::Signature);
    module[S3mHeader::OrderCount] = 3;
    module[S3mHeader::PatternCount] = 2;
    module[S3mHeader::InitialSpeed] = 6;
    module[S3mHeader::InitialTempo] = 125;
    // With no instruments the pattern pointers follow the order list directly. They count in
    // 16-byte units, low byte first: 0x0010 is offset 0x100 and 0x0011 is 0x110. The zeros there
    // make patterns of length 0.
    const uint8_t orders[] = {254, 1, 255, 0x10, 0, 0x11, 0};
    std::copy(std::begin(orders), std::end(orders), module.begin() + S3mHeader::OrderList);
    return module;
}

std::vector<uint8_t> ExecutableWith(const std::vector<uint8_t>& module) {
    // The filler in front makes a reader that starts at the beginning of the file miss the module.
    std::vector<uint8_t> executable(5000 + module.size(), 0xEE);
    std::copy(module.begin(), module.end(), executable.begin() + 5000);
    return executable;
}

TEST_F(LoadModuleTest, ReadsTheLastModuleSizeBytes) {
    const std::vector<uint8_t> module = SmallModule();
    WriteExecutable(ExecutableWith(module));
    ASSERT_EQ(Load(), -1);
    EXPECT_EQ(LoadedModule, ModuleImage);
    EXPECT_TRUE(std::equal(module.begin(), module.begin() + 0x60, ModuleImage));
    // Order 0 is 254 and is skipped, order 1 names pattern 1, so 2 comes next. That pattern lies
    // at 0x110 and its data starts behind the two-byte length, at 0x112.
    EXPECT_EQ(NextOrder, 2u);
    EXPECT_EQ(PatternPosition, 0x112u);
    EXPECT_EQ(SoundDriverState.cardType, NoSoundCard);
}

// Every way the program file can fail ends the program with one line that names the file that
// was actually tried or read.
TEST_F(LoadModuleTest, AFileThatHoldsNoPlayableModuleEndsTheProgramWithOneLine) {
    std::vector<uint8_t> unplayable = SmallModule();
    // The order list becomes 254, 254, 255: no entry names a pattern, while the signature stays
    // valid.
    unplayable[S3mHeader::OrderList + 1] = 254;
    std::vector<uint8_t> cutShort = ExecutableWith(SmallModule());
    // The file is still 4000 bytes longer than a module, so the length check passes. Its last
    // ModuleSize bytes now begin at offset 4000, in the filler, where no signature is found.
    cutShort.resize(cutShort.size() - 1000);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool directory;
        std::string says;
    };
    const std::string path = path_.string();
    const Case cases[] = {
        {"missing", {}, false, "orv.exe is not in the current directory, nor at " + path},
        {"directory", {}, true, path + " is a directory"},
        {"short", std::vector<uint8_t>(ModuleSize - 1), false,
         path + " is shorter than the music module"},
        {"cut short", cutShort, false, path + " does not end with a music module"},
        {"no playable order", ExecutableWith(unplayable), false,
         path + " ends with a music module that cannot be played"},
    };
    for (const Case& c : cases) {
        // Clears what the case before left; a directory in the way would keep the file from being
        // written. A case with neither bytes nor a directory leaves the path missing.
        std::filesystem::remove_all(path_);
        if (c.directory) std::filesystem::create_directory(path_);
        if (!c.bytes.empty()) WriteExecutable(c.bytes);
        std::string error;
        EXPECT_EQ(Load(&error), 1) << c.name;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << c.name << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(LoadModuleTest, ASoundBlasterThatDoesNotAnswerEndsTheProgramWithOneLine) {
    // The program file is good, so the exit can only come from the card. Keys "144" mean Sound
    // Blaster, IRQ 7, port 240h, and a leading 3 makes it the Pro.
    WriteExecutable(ExecutableWith(SmallModule()));
    // The machine's card is at 220h; the menu chooses 240h.
    for (const char* keys : {"144", "344"}) {
        std::string error;
        EXPECT_EQ(Load(&error, keys), 1) << keys;
        EXPECT_EQ(error, std::string("orv: no Sound Blaster") + (keys[0] == '3' ? " Pro" : "") +
                             " answers at port 240h\n");
    }
}

} // namespace
} // namespace orv
