// Headroom of the show's module in the Sound Blaster's mono mix. At amplification 48 the clip
// table passes channel sums from -341 to +340 (one channel at volume 64 spans -128..127) and
// clips beyond. libopenmpt mixes linearly, so a reference channel of known level gives the scale
// from its output to those sums.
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
std::vector<float> Render(const std::vector<uint8_t>& bytes, double seconds) {
    openmpt::module module(bytes);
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

TEST(MixHeadroom, TheSongNeverLeavesTheClipTablesLinearRange) {
    std::ifstream file(ORV_MUSIC_MODULE, std::ios::binary);
    std::vector<uint8_t> module{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(module.empty());
    double unit = ReferenceLevel();
    ASSERT_GT(unit, 0.0);

    std::vector<float> out = Render(module, 240.0);
    ASSERT_GT(out.size(), 200u * MixRate);
    std::size_t clipped = 0;
    double peak = 0;
    for (float v : out) {
        double sum = v / unit;
        peak = std::max(peak, std::fabs(sum));
        if (sum > ClipHigh || sum < ClipLow) ++clipped;
    }
    EXPECT_EQ(clipped, 0u) << "peak channel sum " << peak;
}

} // namespace
} // namespace orv::music
