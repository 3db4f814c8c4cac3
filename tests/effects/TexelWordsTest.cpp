// The word copy of a map stands in for the map's planes, so any write to a map must reach it,
// however many maps are in use.
#include "effects/TexelWords.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace orv {
namespace {

constexpr uint32_t MapPlane = 65536;

void ExpectWordsOf(const std::vector<uint8_t>& map, const char* what) {
    const uint32_t* words = TexelWords(map.data());
    for (uint32_t t = 0; t < MapPlane; ++t) {
        const uint32_t expected =
            map[t] | uint32_t{map[MapPlane + t]} << 8 | uint32_t{map[2 * MapPlane + t]} << 16;
        ASSERT_EQ(words[t], expected) << what << ", texel " << t;
    }
}

TEST(TexelWordsTest, FollowEveryWriteToEveryMap) {
    std::mt19937 random(5);
    std::vector<std::vector<uint8_t>> maps(3, std::vector<uint8_t>(3 * MapPlane));
    for (auto& map : maps)
        for (auto& level : map) level = static_cast<uint8_t>(random());
    // More maps than copies are kept, in turn and again.
    for (uint32_t round = 0; round < 2; ++round)
        for (const auto& map : maps) ExpectWordsOf(map, "map in turn");
    // A single byte rewritten in place, at either end of the planes.
    maps[0].back() ^= 1;
    ExpectWordsOf(maps[0], "last byte rewritten");
    maps[0].front() ^= 0x80;
    ExpectWordsOf(maps[0], "first byte rewritten");
}

TEST(TexelWordsTest, SplitGivesEachPlaneItsByte) {
    const std::vector<uint32_t> words = {0x00030201, 0x00FF807F, 0, 0x00102030, 0x00ABCDEF};
    std::vector<uint8_t> red(words.size()), green(words.size()), blue(words.size());
    SplitTexelWords(words.data(), red.data(), green.data(), blue.data(),
                    static_cast<uint32_t>(words.size()));
    EXPECT_EQ(red, (std::vector<uint8_t>{0x01, 0x7F, 0, 0x30, 0xEF}));
    EXPECT_EQ(green, (std::vector<uint8_t>{0x02, 0x80, 0, 0x20, 0xCD}));
    EXPECT_EQ(blue, (std::vector<uint8_t>{0x03, 0xFF, 0, 0x10, 0xAB}));
}

} // namespace
} // namespace orv
