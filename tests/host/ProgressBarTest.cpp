// The progress bar counts to where the run ends, and the show's own output never shares its line.
#include "host/cli/ProgressBar.h"
#include "host/cli/Options.h"
#include "host/cli/Terminal.h"
#include "startup/ShowTime.h"
#include "startup/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orv {
namespace {

// What a bar writes to a stream in memory.
class Captured {
  public:
    Captured() : out_(open_memstream(&text_, &size_)) {}
    ~Captured() {
        if (out_) std::fclose(out_);
        std::free(text_);
    }
    std::FILE* Stream() const { return out_; }
    std::string Text() const {
        std::fflush(out_);
        return std::string(text_, size_);
    }

  private:
    char* text_ = nullptr;
    size_t size_ = 0;
    std::FILE* out_;
};

TEST(ProgressBar, CountsToTheRunsEndOrTheShowsWhicheverIsFirst) {
    const std::string showEnd = FormatShowTime(MicrosecondsOfTick(ClosingEndTick));
    const struct {
        std::optional<uint64_t> end;
        uint32_t tick;
        std::string total;
        size_t filled;
    } cases[] = {
        {3'000'000, TickAtMicroseconds(3'000'000), "3.000", 30},
        {3'000'000, TickAtMicroseconds(1'500'000), "3.000", 15},
        {std::nullopt, ClosingEndTick / 2, showEnd, 15},
        {uint64_t{10'000'000'000}, ClosingEndTick, showEnd, 30},
    };
    for (const auto& c : cases) {
        Captured out;
        ProgressBar bar(out.Stream(), c.end);
        bar.Update(c.tick);
        const std::string text = out.Text();
        EXPECT_NE(text.find(" s of " + c.total + " s"), std::string::npos) << text;
        const size_t open = text.find('[');
        ASSERT_NE(open, std::string::npos) << text;
        const std::string inside = text.substr(open + 1, 30);
        const auto filled = static_cast<size_t>(std::count(inside.begin(), inside.end(), '#'));
        // A tick is not a whole number of microseconds: half-way may fall just short.
        EXPECT_TRUE(filled == c.filled || filled + 1 == c.filled) << text;
    }
}

TEST(ProgressBar, TheShowsOutputStartsOnALineOfItsOwn) {
    Captured out;
    {
        ProgressBar bar(out.Stream(), 3'000'000);
        bar.Update(10);
        bar.Update(TickAtMicroseconds(3'000'000)); // too soon to be drawn
        WriteTerminal("");
        const std::string ended = out.Text();
        EXPECT_EQ(ended.back(), '\n');
        EXPECT_NE(ended.find("3.000 s of 3.000 s"), std::string::npos)
            << "the line ends showing where the run stopped: " << ended;
        bar.Update(20); // a new line, drawn at once
    }
    const std::string text = out.Text();
    // Once the bar is gone, output leaves its line alone.
    WriteTerminal("");
    EXPECT_EQ(out.Text(), text);
}

} // namespace
} // namespace orv
