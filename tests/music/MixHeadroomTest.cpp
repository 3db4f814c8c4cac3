// Levels of the show's module in the Sound Blaster's mono mix. At amplification 48 the clip
// table passes channel sums from -341 to +340 (one channel at volume 64 spans -128..127) and
// clips beyond, so a sum of 341 is the card's full scale. libopenmpt mixes linearly, so a
// reference channel of known level gives the scale from its output to those sums.
#include "content/music/S3mWriter.h"
#include "content/music/Score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <vector>

namespace orv::music {
namespace {

constexpr int MixRate = 22222;
constexpr double ClipHigh = 340, ClipLow = -341;

// Mono at the mixer's rate, taking the nearest sample as the software mixer does.
std::vector<float> Render(const std::vector<uint8_t>& bytes, double seconds, int order = 0) {
    openmpt::module module(bytes);
    module.set_repeat_count(-1); // a song that ends by repeating silence plays on
    module.set_position_order_row(order, 0);
    module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    std::vector<float> out(static_cast<std::size_t>(seconds * MixRate));
    out.resize(module.read(MixRate, out.size(), out.data()));
    return out;
}

// Output level of one channel at volume 64 whose samples reach +127 and -127.
double ReferenceLevel() {
    Instrument square;
    square.name = "square";
    square.loops = true;
    square.loopEnd = 64;
    for (uint32_t i = 0; i < 64 + LoopOverrun; ++i) square.data.push_back(i % 64 < 32 ? 255 : 1);
    Song song =
        ParseScore("channel 0 a left\npattern p 64\n a square 1: C-4:64\norder p\n", {"square"});
    std::vector<float> out = Render(WriteS3m({"reference"}, song, {square}), 1.0);
    float peak = 0;
    for (std::size_t i = out.size() / 2; i < out.size(); ++i)
        peak = std::max(peak, std::fabs(out[i]));
    return peak / 127.0;
}

std::vector<uint8_t> ReadModule() {
    std::ifstream file(ORV_MUSIC_MODULE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(MixHeadroom, TheSongNeverLeavesTheClipTablesLinearRange) {
    std::vector<uint8_t> module = ReadModule();
    ASSERT_FALSE(module.empty());
    double unit = ReferenceLevel();
    ASSERT_GT(unit, 0.0);

    std::vector<float> out = Render(module, 240.0);
    ASSERT_GT(out.size(), 200u * MixRate);
    std::size_t clipped = 0, peakAt = 0;
    double peak = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double sum = out[i] / unit;
        if (std::fabs(sum) > peak) peak = std::fabs(sum), peakAt = i;
        if (sum > ClipHigh || sum < ClipLow) ++clipped;
    }
    EXPECT_EQ(clipped, 0u) << "peak channel sum " << peak << " at "
                           << static_cast<double>(peakAt) / MixRate << " s";
}

// The coda is the last order entry but one, and starts with the show's closing; the closing
// lasts 140 ticks of 33.5 ms. By then the song must have rung out, and the silent last entry
// keeps it so for as long as the card plays on.
TEST(MixHeadroom, TheCodaRingsOutToSilenceBeforeTheShowCloses) {
    std::vector<uint8_t> module = ReadModule();
    ASSERT_GT(module.size(), 0x60u);
    int orders = 0;
    while (module[0x60 + orders] != 255) ++orders;
    ASSERT_GE(orders, 2);
    double fullScale = 341 * ReferenceLevel();

    constexpr double Closing = 140 * 39973 / 1193182.0;
    std::vector<float> out = Render(module, Closing + 20, orders - 2);
    ASSERT_GT(out.size(), static_cast<std::size_t>((Closing + 19) * MixRate));
    auto levelAt = [&](std::size_t from) {
        double sum = 0;
        std::size_t count = MixRate / 10;
        for (std::size_t i = from; i < from + count; ++i) sum += double(out[i]) * out[i];
        return 20 * std::log10(std::sqrt(sum / count) / fullScale + 1e-12);
    };
    EXPECT_GT(levelAt(0), -20.0) << "the coda starts loud";
    for (std::size_t at = static_cast<std::size_t>((Closing - 0.1) * MixRate);
         at + MixRate / 10 <= out.size(); at += MixRate / 10)
        EXPECT_LT(levelAt(at), -40.0) << "at " << double(at) / MixRate << " s into the coda";
}

} // namespace
} // namespace orv::music
