// The window and screenshot options.
#include "host/cli/Options.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DisplayOptions, WindowAndScreenshotForms) {
    ParsedOptions p = ParseOptions({"--scale", "3", "--fullscreen", "--filter", "crt",
                                    "--screenshot-at", "10,2.5,0", "--screenshot-dir", "shots"});
    // Stops here on a refused command line, since the option checks below would only add noise.
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.scale, 3u);
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_EQ(p.options.filter, ScreenFilter::Crt);
    // Seconds become microseconds, 2.5 giving 2,500,000, and the order of the command line is
    // kept, not sorted.
    EXPECT_EQ(p.options.screenshotAt, (std::vector<uint64_t>{10000000, 2500000, 0}));
    EXPECT_EQ(p.options.screenshotDir, "shots");

    ParsedOptions defaults = ParseOptions({});
    // 0 can stand for "fit" because the command line can't ask for it: --scale 0 is refused in the
    // next test.
    EXPECT_EQ(defaults.options.scale, 0u) << "fit the screen";
    EXPECT_FALSE(defaults.options.fullscreen);
    EXPECT_EQ(defaults.options.filter, ScreenFilter::None);
    EXPECT_TRUE(defaults.options.screenshotAt.empty());
    EXPECT_EQ(defaults.options.screenshotDir, ".");
}

TEST(DisplayOptions, RejectsBadValues) {
    // An option at the end without its value is an error too, as are empty list entries, whether
    // in the middle ("1,,2") or at the end ("1,"), and numbers with a sign or an exponent.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--scale", "0"},
                                                 {"--scale", "17"},
                                                 {"--scale"},
                                                 {"--filter", "blur"},
                                                 {"--filter"},
                                                 {"--screenshot-at", "1,,2"},
                                                 {"--screenshot-at", "1,"},
                                                 {"--screenshot-at", "-1"},
                                                 {"--screenshot-at", "1e7"},
                                                 {"--screenshot-at"},
                                                 {"--screenshot-dir", ""}}) {
        ParsedOptions p = ParseOptions(args);
        // Some rows hold only the option, so the second argument is printed only if it exists.
        EXPECT_NE(p.error, "") << args[0] << " " << (args.size() > 1 ? args[1] : "");
    }
}

} // namespace
} // namespace orv
