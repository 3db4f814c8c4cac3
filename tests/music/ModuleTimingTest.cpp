// The show's module against the show's script, walked by our own loader and sequencer with each
// card's pacing: on the UltraSound a tick every second timer interrupt, (256 - count) x 80 us
// apart, where the count register takes the low 8 bits of 255 - 12500 div (2 x rate); on the
// Sound Blaster and the Pro (mono, rate index 6) a tick every MixRate div rate frames, each frame
// one DSP period of 256 - time constant microseconds. Every segment boundary of the script has a
// pattern start within three clock ticks on every card, and the song ends with the show.
#include "platform/Hardware.h"
#include "sound/DriverState.h"
#include "sound/MixTables.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundDriver.h"
#include "startup/Clock.h"
#include "startup/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orv {
namespace {

constexpr double ClockTickUs = 1e6 * ClockDivisor / PitHz;
constexpr uint32_t SetupRateIndex = 6;
constexpr double Tolerance = 3.0; // clock ticks

enum class Card { UltraSound, SoundBlaster, SoundBlasterPro };
constexpr Card Cards[] = {Card::UltraSound, Card::SoundBlaster, Card::SoundBlasterPro};
const char* CardName(Card card) {
    return card == Card::UltraSound ? "UltraSound" : card == Card::SoundBlaster ? "SB" : "SB Pro";
}

// Microseconds between two timer interrupts of the UltraSound at `rate` ticks per second.
double GusInterruptUs(uint32_t rate) {
    auto count = static_cast<uint8_t>(255 - static_cast<uint16_t>(12500 / 2 / rate));
    return (256 - count) * 80.0;
}

// Microseconds of one Sound Blaster tick: SamplesPerTick frames as the sequencer's pacing has
// just set it, mono, at the DSP's period.
double SbTickUs() {
    return SamplesPerTick * double(256 - TimeConstantTable[SetupRateIndex]);
}

// When the first row of a pattern is processed, in clock ticks, and its order entry.
struct Boundary {
    double ticks;
    uint32_t order;
};

std::vector<uint8_t>& ModuleBytes() {
    static std::vector<uint8_t> module = [] {
        std::ifstream file(ORV_MUSIC_MODULE, std::ios::binary);
        return std::vector<uint8_t>{std::istreambuf_iterator<char>(file), {}};
    }();
    return module;
}

// Plays the song without sound as `card` paces it: the first row at once, the program's restart
// of the song at entry 0, then tick after tick. The UltraSound's first tick comes one interrupt
// after the start, the later ones two interrupts apart at the rate in force; a tempo change
// restarts its timer inside the tick, which keeps that spacing.
std::vector<Boundary> WalkSong(Card card, double untilTicks,
                               std::vector<double>* rowStarts = nullptr) {
    static std::vector<uint8_t> image(ModuleAreaSize);
    const std::vector<uint8_t>& module = ModuleBytes();
    if (module.empty() || module.size() > ModuleSize) return {};
    std::fill(image.begin(), image.end(), 0);
    std::copy(module.begin(), module.end(), image.begin());
    if (!SoundInit(NoSoundCard, SetupRateIndex, 7, 0x220) || !SoundLoadModule(image.data()))
        return {};
    if (MixRate != RateTable[SetupRateIndex]) return {};

    PlayRow();
    PacingReset();
    std::vector<Boundary> boundaries = {{0, NextOrder - 1}};
    NextOrder = 0;
    double timeUs = 0;
    for (bool first = true; timeUs < untilTicks * ClockTickUs; first = false) {
        if (card == Card::UltraSound)
            timeUs += (first ? 1 : 2) * GusInterruptUs(TickRate);
        else
            timeUs += SbTickUs();
        uint8_t rowsBefore = RowCounter;
        PlayTick();
        if (rowsBefore == 0 && RowCounter == 1)
            boundaries.push_back({timeUs / ClockTickUs, NextOrder - 1});
        if (rowStarts && RowCounter != rowsBefore) rowStarts->push_back(timeUs);
    }
    return boundaries;
}

// The script entries where a segment's handler takes over from the previous one, and the end of
// the script, where the last chord belongs.
std::vector<uint32_t> SegmentBoundaries() {
    std::vector<uint32_t> entries;
    for (uint32_t entry = 2; entry < ShowEndTick; ++entry)
        if (Timeline[entry] != Timeline[entry - 1]) entries.push_back(entry);
    return entries;
}

// Signed distance, in clock ticks, from `tick` to the nearest pattern start.
double Offset(const std::vector<Boundary>& boundaries, double tick) {
    double best = 1e30;
    for (const Boundary& b : boundaries)
        if (std::abs(b.ticks - tick) < std::abs(best)) best = b.ticks - tick;
    return best;
}

TEST(MusicTiming, EverySegmentBoundaryAndTheEndMeetAPatternStartOnEveryCard) {
    std::vector<uint32_t> targets = SegmentBoundaries();
    ASSERT_EQ(targets.size(), SegmentCount - 1);
    targets.push_back(ShowEndTick);
    std::string table = "entry   ";
    for (Card card : Cards) table += std::string(" ") + CardName(card) + "     ";
    table += "(pattern start minus entry, clock ticks)\n";
    std::vector<std::vector<Boundary>> walks;
    for (Card card : Cards) {
        walks.push_back(WalkSong(card, ClosingEndTick));
        ASSERT_FALSE(walks.back().empty()) << "module missing or rejected: " << ORV_MUSIC_MODULE;
    }
    for (uint32_t entry : targets) {
        char line[96];
        std::snprintf(line, sizeof line, "%5u  ", entry);
        table += line;
        for (std::size_t c = 0; c < walks.size(); ++c) {
            double offset = Offset(walks[c], entry);
            std::snprintf(line, sizeof line, " %+9.2f  ", offset);
            table += line;
            EXPECT_LE(std::abs(offset), Tolerance)
                << CardName(Cards[c]) << ", segment boundary at entry " << entry;
        }
        table += "\n";
    }
    std::printf("%s", table.c_str());
}

// Every row of a section lasts about as long as the others, so that the groove does not limp:
// a few nudged rows differ by a few percent, and a section may hold one stretched row. Nor does
// any section, its stretched row aside, run on average more than a percent off the others,
// which a listener would hear as a change of tempo at its start.
TEST(MusicTiming, RowsOfEverySectionKeepOneLength) {
    std::vector<uint32_t> targets = SegmentBoundaries();
    targets.push_back(ShowEndTick);
    std::string table = "entry    shortest and longest row, mean, ms: UltraSound / SB\n";
    std::vector<std::vector<double>> lengths(targets.size()); // [section] UltraSound, then SB
    std::vector<std::vector<double>> means(targets.size());
    for (Card card : {Card::UltraSound, Card::SoundBlaster}) {
        std::vector<double> starts;
        std::vector<Boundary> boundaries = WalkSong(card, ClosingEndTick, &starts);
        ASSERT_FALSE(boundaries.empty());
        auto patternStartUs = [&](uint32_t entry) {
            return (entry + Offset(boundaries, entry)) * ClockTickUs - 1;
        };
        for (std::size_t i = 0; i + 1 < targets.size(); ++i) {
            std::vector<double> rows;
            for (std::size_t r = 0; r + 1 < starts.size(); ++r)
                if (starts[r] >= patternStartUs(targets[i]) &&
                    starts[r + 1] <= patternStartUs(targets[i + 1]) + 2)
                    rows.push_back((starts[r + 1] - starts[r]) / 1000);
            ASSERT_GT(rows.size(), 16u) << CardName(card) << ", entry " << targets[i];
            std::sort(rows.begin(), rows.end());
            EXPECT_LT(rows[rows.size() - 2] / rows.front(), 1.06)
                << CardName(card) << ", section from entry " << targets[i];
            double sum = 0;
            for (std::size_t r = 0; r + 1 < rows.size(); ++r) sum += rows[r];
            if (rows.back() < 1.5 * rows.front()) sum += rows.back();
            means[i].push_back(sum / (rows.size() - (rows.back() < 1.5 * rows.front() ? 0 : 1)));
            lengths[i].push_back(rows.front());
            lengths[i].push_back(rows.back());
        }
        std::vector<double> sorted;
        for (std::size_t i = 0; i + 1 < targets.size(); ++i) sorted.push_back(means[i].back());
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double usual = sorted[sorted.size() / 2];
        for (std::size_t i = 0; i + 1 < targets.size(); ++i)
            EXPECT_NEAR(means[i].back() / usual, 1.0, 0.011)
                << CardName(card) << ", section from entry " << targets[i];
    }
    for (std::size_t i = 0; i + 1 < targets.size(); ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%5u    %6.1f %6.1f %6.1f  /  %6.1f %6.1f %6.1f\n",
                      targets[i], lengths[i][0], lengths[i][1], means[i][0], lengths[i][2],
                      lengths[i][3], means[i][1]);
        table += line;
    }
    std::printf("%s", table.c_str());
}

TEST(MusicTiming, TheLastPatternsStartWithTheClosingAndTheSongNeverStartsAgain) {
    for (Card card : Cards) {
        SCOPED_TRACE(CardName(card));
        std::vector<Boundary> boundaries = WalkSong(card, ClosingEndTick + 2000);
        ASSERT_FALSE(boundaries.empty()) << "module missing or rejected: " << ORV_MUSIC_MODULE;
        // Entry 0 plays at the start and again after the program's restart, never after that.
        std::vector<double> restarts;
        for (const Boundary& b : boundaries)
            if (b.order == 0) restarts.push_back(b.ticks);
        ASSERT_EQ(restarts.size(), 2u);
        EXPECT_NEAR(restarts[1], SegmentBoundaries().front(), Tolerance);

        // The coda, the last entry but one, starts when the script ends; the last entry,
        // silence, follows it and then repeats itself.
        uint32_t last = boundaries.back().order;
        auto first = [&](uint32_t order) {
            for (const Boundary& b : boundaries)
                if (b.order == order) return b.ticks;
            return -1.0;
        };
        EXPECT_NEAR(first(last - 1), ShowEndTick, Tolerance);
        for (const Boundary& b : boundaries) {
            if (b.ticks > first(last)) {
                EXPECT_EQ(b.order, last) << "at tick " << b.ticks;
            }
        }
    }
}

} // namespace
} // namespace orv
