// The tempo plan on small songs: marked patterns start on their script entries on both kinds of
// card, stretched rows run at the slow rate, and the plan reaches the cells as speed and tempo
// effects in free columns.
#include "content/music/Tempo.h"
#include "content/music/Score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace orv::music {
namespace {

constexpr double ClockTickUs = 1e6 * 39973 / 1193182;

Song Parse(const std::string& body) {
    return ParseScore("channel 0 drums left\nchannel 1 chords right\n" + body, {"kick", "pad"});
}

TEST(Tempo, CardTicksFollowEachCardsArithmetic) {
    EXPECT_DOUBLE_EQ(UltraSoundTickUs(50), 20160);   // q = 125: 2 x 126 x 80 us
    EXPECT_DOUBLE_EQ(SoundBlasterTickUs(50), 19980); // 444 frames of 45 us
    EXPECT_DOUBLE_EQ(UltraSoundTickUs(17), 17920);   // q = 367 wraps to count 144
    EXPECT_DOUBLE_EQ(SoundBlasterTickUs(17), 58815); // 1307 frames
    EXPECT_EQ(TickRateOf(BaseTempo), 59u);
    EXPECT_EQ(TickRateOf(QuickTempo), 62u);
    EXPECT_EQ(TickRateOf(SlowTempo), 58u);
    EXPECT_EQ(TickRateOf(StretchTempo), 17u);
}

// A first pattern heard twice (segments 1 and 2), a pattern that runs freely, one that starts
// segment 3 after a stretched row, and one at the script's end: far enough into the song that
// the Sound Blaster needs the stretch to stay in step.
TEST(Tempo, MarkedPatternsStartOnTheirEntriesOnBothCards) {
    std::string score = "pattern a 64 segment 1\n drums kick 4: x *\n"
                        "pattern b 64\n drums kick 4: x *\n";
    for (int i = 0; i < 20; ++i) score += "pattern m" + std::to_string(i) + " 64\n";
    score += "stretch 63\npattern c 64 segment 3\npattern d 64 segment end\norder a b";
    for (int i = 0; i < 20; ++i) score += " m" + std::to_string(i);
    score += " c d\n";
    Song song = Parse(score);
    // Targets as the show's grid would have them: 64 rows of 100.8 ms per pattern.
    auto at = [](int patterns) { return static_cast<uint32_t>(patterns * 6451.2 / 33.5 + 0.5); };
    ScriptTimes script{{0, 0, at(1), at(23)}, at(24)};
    PlanTempo(song, script);

    const std::vector<double> targets = {0, script.segmentStart[2] * ClockTickUs,
                                         script.segmentStart[3] * ClockTickUs,
                                         script.end * ClockTickUs};
    for (Card card : {Card::UltraSound, Card::SoundBlaster}) {
        std::vector<double> starts = PatternStartsUs(song, card);
        ASSERT_EQ(starts.size(), 25u);
        const std::size_t marked[] = {0, 1, 23, 24};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_LE(std::fabs(starts[marked[i]] - targets[i]), 3 * ClockTickUs)
                << "card " << static_cast<int>(card) << ", playing position " << marked[i];
    }
    const Pattern& before = song.patterns[song.order[21]];
    EXPECT_EQ(before.tempo[63], StretchTempo);
    EXPECT_EQ(before.speed[63], StretchSpeed);
    // Every other row keeps the groove's length: the same ticks, at most a nudge off the rate,
    // and the nudges only where the plan needs them (the first pattern, at 100.5 ms a row, does;
    // the free ones, on the grid, need few).
    int nudged = 0;
    for (const Pattern& pattern : song.patterns)
        for (int row = 0; row < pattern.rows; ++row) {
            if (&pattern == &before && row == 63) continue;
            EXPECT_EQ(pattern.speed[row], Speed) << pattern.name << " row " << row;
            uint8_t tempo = pattern.tempo[row];
            EXPECT_TRUE(tempo == BaseTempo || tempo == QuickTempo || tempo == SlowTempo)
                << pattern.name << " row " << row;
            nudged += tempo != BaseTempo;
        }
    EXPECT_GT(nudged, 0);
    EXPECT_LT(nudged, 24 * 64 / 3);

    AddTempoEffects(song);
    // The stretched row gets the slow tempo and the next pattern's first row the usual one,
    // each beside the row's speed.
    auto effects = [](const Pattern& pattern, int row) {
        std::string letters;
        for (const Cell& cell : pattern.cells[row])
            if (cell.effect) letters += static_cast<char>('A' + cell.effect - 1);
        return letters;
    };
    EXPECT_NE(effects(before, 63).find('T'), std::string::npos);
    EXPECT_NE(effects(song.patterns[song.order[22]], 0).find('T'), std::string::npos);
    EXPECT_NE(effects(song.patterns[0], 0).find('A'), std::string::npos);
    EXPECT_EQ(effects(song.patterns[0], 0).find('T'), std::string::npos);
}

TEST(Tempo, AnUnreachableEntryIsAnError) {
    Song song = Parse("pattern a 16 segment 1\npattern b 16 segment 3\norder a b\n");
    EXPECT_THROW(PlanTempo(song, {{0, 0, 50, 5000}, 6000}), std::runtime_error);
}

TEST(Score, ReadsSegmentsStretchesAndNotesOnTheChannelsOwnInstrument) {
    Song song = Parse("pattern a 32 segment 4\n chords same 1: C-4 :20\nstretch 31\n"
                      "pattern b 64 from a segment end\norder a b\n");
    EXPECT_EQ(song.patterns[0].segment, 4);
    EXPECT_EQ(song.patterns[1].segment, Pattern::ScriptEnd);
    EXPECT_TRUE(song.patterns[0].stretched[31]);
    EXPECT_FALSE(song.patterns[1].stretched[31]);
    EXPECT_EQ(song.patterns[0].cells[0][1].note, 0x40);
    EXPECT_EQ(song.patterns[0].cells[0][1].instrument, 0);
    EXPECT_EQ(song.patterns[0].cells[1][1].volume, 20);
    for (const char* mistake :
         {"pattern a 64 segment\norder a\n", "pattern a 64\nstretch 64\norder a\n",
          "pattern a 64 to b\norder a\n"})
        EXPECT_THROW(Parse(mistake), std::runtime_error) << mistake;
}

} // namespace
} // namespace orv::music
