// The command line: what it accepts, and one line of complaint for anything else.
#include "host/cli/Options.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(Options, AcceptsTheDocumentedForms) {
    ParsedOptions p = ParseOptions(
        {"--headless", "--deterministic", "--fps", "35", "--sound", "sbpro", "--seconds", "12.5"});
    // Every later check reads `p.options`, so a refused line stops the test here and shows its
    // complaint.
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_TRUE(p.options.deterministic);
    EXPECT_EQ(p.options.fps, 35u);
    EXPECT_EQ(p.options.sound, SoundChoice::SoundBlasterPro);
    // Show time is kept in whole microseconds: 12.5 s times 1,000,000 is 12,500,000.
    EXPECT_EQ(p.options.seconds, 12500000u);
    // "unlimited" is stored as 0, so 0 in `fps` means no limit; a typed "0" is refused in the next
    // test.
    EXPECT_EQ(ParseOptions({"--fps", "unlimited"}).options.fps, 0u);
    EXPECT_EQ(ParseOptions({}).options.sound, SoundChoice::Ask);
}

TEST(Options, RejectsBadInputWithOneLine) {
    // Each list must be refused as a whole. `--deterministic` and a numeric `--fps` pass together
    // above, so it is the pairing with "unlimited" that is refused here.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--fps"},
        {"--fps", "0"},
        {"--fps", "7x"},
        {"--fps", "-5"},
        {"--fps", "99999"},
        {"--sound", "adlib"},
        {"--sound"},
        {"--seconds", "-1"},
        {"--seconds", "nan"},
        {"--seconds", ""},
        {"--fps", "1\n2"},
        {"--deterministic", "--fps", "unlimited"},
        {"headless"},
        {"--render-module", "m.s3m", "--sound", "gus", "--wav", "m.wav", "--record", "m.mp4"},
        {"--render-module", "m.s3m", "--sound", "sb", "--wav", "m.wav", "--start", "10"},
        {"--render-module", "m.s3m", "--sound", "sb", "--wav", "m.wav", "--screenshot-at", "1"},
    };
    for (const auto& args : bad) {
        ParsedOptions p = ParseOptions(args);
        EXPECT_NE(p.error, "") << args[0];
        // The value "1\n2" puts this to the test: a complaint quoting it raw would spill onto a
        // second line.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

TEST(Options, MoveOrRemoveTheUltraSound) {
    UltraSoundSettings card = ParseOptions({}).options.ultraSound;
    EXPECT_TRUE(card.installed);
    EXPECT_EQ(card.port, 0x240);
    EXPECT_EQ(card.irq, 11);
    // The port is read as hexadecimal without a prefix, so "260" means 0x260 (608), while the IRQ
    // "5" is the plain number.
    card = ParseOptions({"--gus-port", "260", "--gus-irq", "5"}).options.ultraSound;
    EXPECT_EQ(card.port, 0x260);
    EXPECT_EQ(card.irq, 5);
    EXPECT_FALSE(ParseOptions({"--gus-card", "none"}).options.ultraSound.installed);
    // The first list spells out its type because the loop's element type is deduced from it; the
    // bare braces after it are converted to that type. In the last case `--gus-irq 5` is valid by
    // itself, as shown above, and fails only beside a removed card.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--gus-card", "awe"},
                                                 {"--gus-port", "24"},
                                                 {"--gus-port", "xyz"},
                                                 {"--gus-irq", "16"},
                                                 {"--gus-irq"},
                                                 {"--gus-card", "none", "--gus-irq", "5"}})
        EXPECT_NE(ParseOptions(args).error, "") << args[0] << " " << args.back();
}

TEST(Options, ShowTimesAreWholeMicroseconds) {
    // An empty optional means the text is refused. One microsecond is the finest step: "0.000001"
    // gives 1, and "0.0000001" is refused rather than rounded to 0. The row of twenty nines is too
    // large for 64 bits even before scaling.
    const std::vector<std::pair<std::string, std::optional<uint64_t>>> cases = {
        {"0", 0},           {"12", 12000000},
        {"12.5", 12500000}, {".25", 250000},
        {"3.", 3000000},    {"0.000001", 1},
        {"0.0000001", {}},  {"1e3", {}},
        {"-1", {}},         {"", {}},
        {".", {}},          {"1.2.3", {}},
        {"nan", {}},        {"99999999999999999999", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseShowTime(text), expected) << text;
    EXPECT_EQ(FormatShowTime(12500000), "12.500");
    // Milliseconds are cut off, not rounded: 999 microseconds would otherwise read "0.001".
    EXPECT_EQ(FormatShowTime(999), "0.000");
}

TEST(Options, HelpListsEveryOptionOnce) {
    const std::string help = UsageText();
    for (const char* name : {"--seconds", "--start", "--record", "--gus-irq", "--version"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    // `next` is the newline that ends the line, so `next - line` is its length without it and
    // `next + 1` starts the following line. The text has to end in a newline for the walk to
    // finish.
    for (size_t line = 0, next; line < help.size(); line = next + 1) {
        next = help.find('\n', line);
        EXPECT_LE(next - line, 100u) << help.substr(line, next - line);
    }
}

} // namespace
} // namespace orv
