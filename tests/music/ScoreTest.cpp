#include "content/music/Score.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orv::music {
namespace {

const std::vector<std::string> Instruments = {"kick", "pad"};

Song Parse(const std::string& body) {
    return ParseScore("channel 0 drums left\nchannel 1 chords right\n" + body, Instruments);
}

TEST(Score, PlacesTokensEveryStepAndRepeatsWithStar) {
    Song song = Parse("pattern a 64\n drums kick 4@2: x:40 . x *\norder a\n");
    const Pattern& a = song.patterns[0];
    for (int row = 0; row < 64; ++row) {
        const Cell& cell = a.cells[row][0];
        bool struck = row >= 2 && (row - 2) % 4 == 0 && (row - 2) / 4 % 3 != 1;
        EXPECT_EQ(cell.note, struck ? 0x40 : NoNote) << "row " << row;
        if (struck) {
            EXPECT_EQ(cell.instrument, 1); // "kick" is instrument 1
            EXPECT_EQ(cell.volume, 40);    // the first note's volume holds for the line
        }
    }
    EXPECT_EQ(song.order, std::vector<uint8_t>{0});
}

TEST(Score, ReadsNotesSharpsCutsAndEffects) {
    Song song = Parse("pattern a 64 # a comment\n chords pad 1: C#4/H24 ^ A-1:0/D1F\norder a\n");
    const auto& cells = song.patterns[0].cells;
    EXPECT_EQ(cells[0][1].note, 0x41);
    EXPECT_EQ(cells[0][1].instrument, 2);
    EXPECT_EQ(cells[0][1].effect, 'H' - 'A' + 1);
    EXPECT_EQ(cells[0][1].parameter, 0x24);
    EXPECT_EQ(cells[1][1].note, NoteCut);
    EXPECT_EQ(cells[1][1].instrument, 0);
    EXPECT_EQ(cells[2][1].note, 0x19);
    EXPECT_EQ(cells[2][1].volume, 0);
    EXPECT_EQ(cells[2][1].parameter, 0x1F);
}

TEST(Score, RepeatedEffectRunsUpToTheLinesNextToken) {
    Song song = Parse("pattern a 64\n chords pad 8: C-4:0/D1F~ . - E-4\norder a\n");
    const auto& cells = song.patterns[0].cells;
    for (int row = 0; row < 64; ++row)
        EXPECT_EQ(cells[row][1].effect, row < 16 ? 'D' - 'A' + 1 : 0) << "row " << row;
    EXPECT_EQ(cells[24][1].note, 0x44);
}

TEST(Score, ShortPatternsEndWithABreakAndCopiesCanBeCleared) {
    Song song = Parse("pattern a 64\n drums kick 16: x *\n chords pad 16: C-4\n"
                      "pattern b 44 from a\n clear chords\norder a b\n");
    const Pattern& b = song.patterns[1];
    EXPECT_EQ(b.rows, 44);
    EXPECT_EQ(b.cells[32][0].note, 0x40);
    EXPECT_EQ(b.cells[48][0].note, NoNote); // rows past the end are empty
    EXPECT_EQ(b.cells[0][1].note, NoNote);
    EXPECT_EQ(b.cells[43][0].effect, 'C' - 'A' + 1);
    EXPECT_EQ(song.patterns[0].cells[63][0].effect, 0);
}

// An echo repeats its source later and quieter: notes, cuts and the effects that belong to the
// channel, not those that steer the song; a note without a volume echoes its instrument's
// default; what would land past the pattern's end is dropped.
TEST(Score, EchoChannelsRepeatTheirSourceLaterAndQuieter) {
    Song song = ParseScore("channel 0 lead left\nchannel 1 echo right echo lead 3 50\n"
                           "channel 2 twin left echo lead 0 100 pad=kick\n"
                           "pattern a 32\n lead pad 1: C-4:40/H24 ^ . . . . . . . . . . /A06 .\n"
                           " lead kick 1@30: x ^\norder a\n",
                           Instruments, {30, 20});
    const auto& cells = song.patterns[0].cells;
    EXPECT_EQ(cells[3][1].note, 0x40);
    EXPECT_EQ(cells[3][1].instrument, 2);
    EXPECT_EQ(cells[3][1].volume, 20);
    EXPECT_EQ(cells[3][1].effect, 'H' - 'A' + 1);
    EXPECT_EQ(cells[3][1].parameter, 0x24);
    EXPECT_EQ(cells[4][1].note, NoteCut);
    EXPECT_EQ(cells[15][1].effect, 0); // speed changes stay with the source
    EXPECT_EQ(cells[0][2].volume, 40);
    EXPECT_EQ(cells[30][2].volume, 30);   // the kick's default volume
    EXPECT_EQ(cells[0][2].instrument, 1); // the twin plays the kick where its source plays the pad
    EXPECT_EQ(cells[30][2].instrument, 1);
    EXPECT_EQ(cells[31][1].note, NoteCut); // the cut on row 31 would echo on row 34
    for (int row = 0; row < 31; ++row)
        EXPECT_EQ(cells[row][1].note, row == 3   ? 0x40
                                      : row == 4 ? NoteCut
                                                 : NoNote)
            << "row " << row;
}

TEST(Score, RejectsMistakesNamingTheLine) {
    const char* mistakes[] = {
        "pattern a 64\n drums snare 1: x\n",         // unknown instrument
        "pattern a 16\n drums kick 4: x x x x x\n",  // past the pattern's end
        "pattern a 64\n drums kick 1: x/V40\n",      // effect the player ignores
        "pattern a 64\n drums kick 1: x/S80\n",      // special without action
        "pattern a 64\n drums kick 1: x/T20\n",      // tempo the player ignores
        "pattern a 64\n drums kick 1: x/A00\n",      // speed 0
        "pattern a 64\n drums kick 1: x~\n",         // repeat without effect
        "pattern a 64\n drums kick 1: H-4\n",        // no such note
        "pattern a 64\n bass kick 1: x\n",           // unknown channel
        "pattern a 65\n",                            // too long
        "pattern a 64 from b\n",                     // unknown source
        "pattern a 64\nchannel 2 late left\n",       // channel after a pattern
        "channel 2 e left echo nowhere 3 50\n",      // echo of an unknown channel
        "channel 2 e left echo drums 3 0\n",         // echo at no volume
        "channel 2 e left echo drums 3 50 kick\n",   // swap without its instrument
        "channel 2 e left echo drums 3 50 kick=-\n", // swap to no instrument
        "channel 2 e left echo drums 3 50\npattern a 64\n e kick 1: x\n", // notes on an echo
    };
    for (const char* mistake : mistakes) {
        try {
            Parse(mistake);
            ADD_FAILURE() << "accepted: " << mistake;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("score line"), std::string::npos)
                << error.what();
        }
    }
    EXPECT_THROW(Parse("pattern a 64\n"), std::runtime_error); // no order list
}

} // namespace
} // namespace orv::music
