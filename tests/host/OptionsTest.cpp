// The command line: what it accepts, and one line of complaint for anything else.
#include "platform/host/Options.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(Options, AcceptsTheDocumentedForms) {
    ParsedOptions p = ParseOptions(
        {"--headless", "--deterministic", "--fps", "35", "--sound", "sbpro", "--seconds", "12.5"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_TRUE(p.options.deterministic);
    EXPECT_EQ(p.options.fps, 35u);
    EXPECT_EQ(p.options.sound, SoundChoice::SoundBlasterPro);
    EXPECT_EQ(p.options.seconds, 12.5);
    EXPECT_EQ(ParseOptions({"--fps", "unlimited"}).options.fps, 0u);
    EXPECT_EQ(ParseOptions({}).options.sound, SoundChoice::Ask);
}

TEST(Options, RejectsBadInputWithOneLine) {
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
        {"--card", "adlib"},
        {"--render-module", "m.s3m", "--wav", "m.wav", "--sound", "gus"},
        {"--render-module", "m.s3m", "--wav", "m.wav", "--card", "gus", "--gus-card", "none"},
        {"--render-module", "m.s3m", "--wav", "m.wav", "--sb-card", "none"},
    };
    for (const auto& args : bad) {
        ParsedOptions p = ParseOptions(args);
        EXPECT_NE(p.error, "") << args[0];
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

TEST(Options, MoveOrRemoveTheUltraSound) {
    UltraSoundSettings card = ParseOptions({}).options.ultraSound;
    EXPECT_TRUE(card.installed);
    EXPECT_EQ(card.port, 0x240);
    EXPECT_EQ(card.irq, 11);
    card = ParseOptions({"--gus-port", "260", "--gus-irq", "5"}).options.ultraSound;
    EXPECT_EQ(card.port, 0x260);
    EXPECT_EQ(card.irq, 5);
    EXPECT_FALSE(ParseOptions({"--gus-card", "none"}).options.ultraSound.installed);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--gus-card", "awe"},
                                                 {"--gus-port", "24"},
                                                 {"--gus-port", "xyz"},
                                                 {"--gus-irq", "16"},
                                                 {"--gus-irq"},
                                                 {"--gus-card", "none", "--gus-irq", "5"}})
        EXPECT_NE(ParseOptions(args).error, "") << args[0] << " " << args.back();
}

TEST(Options, TimesBeyondTheShowAreClampedOrRefused) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--start", "1e20"},
                                               {"--start", "300", "--record", "s.mp4"},
                                               {"--start", "217.4"},
                                               {"--seconds", "0"},
                                               {"--start", "100", "--seconds", "50"},
                                               {"--screenshot-at", "300"},
                                               {"--seconds", "20", "--screenshot-at", "30"}}) {
        ParsedOptions p = ParseOptions(args);
        EXPECT_NE(p.error, "") << args[0] << " " << args[1];
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
    EXPECT_EQ(ParseOptions({"--seconds", "1e20"}).options.seconds, std::nullopt)
        << "the show ends by itself";
    EXPECT_EQ(ParseOptions({"--seconds", "217"}).options.seconds, 217.0);
    EXPECT_EQ(ParseOptions({"--start", "217", "--screenshot-at", "217.3"}).error, "");
    // A module render is not bound to the show's length.
    EXPECT_EQ(ParseOptions({"--render-module", "m.s3m", "--wav", "m.wav", "--seconds", "3600"})
                  .options.seconds,
              3600.0);
}

TEST(Options, RenderModuleTakesItsCardFromCard) {
    const std::pair<const char*, SoundChoice> cards[] = {{"gus", SoundChoice::UltraSound},
                                                         {"sb", SoundChoice::SoundBlaster},
                                                         {"sbpro", SoundChoice::SoundBlasterPro}};
    for (const auto& [name, card] : cards) {
        ParsedOptions p =
            ParseOptions({"--render-module", "m.s3m", "--wav", "m.wav", "--card", name});
        EXPECT_EQ(p.error, "") << name;
        EXPECT_EQ(p.options.renderCard, card) << name;
    }
    EXPECT_EQ(ParseOptions({}).options.renderCard, SoundChoice::SoundBlaster);
}

} // namespace
} // namespace orv
