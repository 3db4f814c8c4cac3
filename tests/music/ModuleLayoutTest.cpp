// The show's module as the devices read it: it fits behind the program, its samples fit the
// UltraSound's 16-bit address fields and a 512 KB card, what the software mixer reads past a
// sample's end is the loop going on, or silence; and libopenmpt, an independent reader, agrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t ModuleSize = 443896;
constexpr uint32_t CardMemory = 512 * 1024;
// What the mixer may read past a sample's end: one tick's piece of 444 frames at up to 4.3
// source bytes per frame, plus the slack of its estimate.
constexpr uint32_t MixerOverrun = 2048;
constexpr double HighestStep = (MixerOverrun - 128) / 444.0;

std::vector<uint8_t> ReadModule() {
    std::ifstream file(ORV_MUSIC_MODULE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

uint32_t Word(const std::vector<uint8_t>& m, std::size_t at) {
    return m[at] | m[at + 1] << 8;
}
uint32_t Long(const std::vector<uint8_t>& m, std::size_t at) {
    return Word(m, at) | Word(m, at + 2) << 16;
}

struct Sample {
    std::string name;
    uint32_t data, length, loopBegin, loopEnd;
    bool loops;
};

std::vector<Sample> Samples(const std::vector<uint8_t>& m) {
    std::vector<Sample> samples;
    const uint32_t orders = Word(m, 0x20), count = Word(m, 0x22);
    for (uint32_t i = 0; i < count; ++i) {
        std::size_t header = Word(m, 0x60 + orders + 2 * i) * 16;
        samples.push_back({std::string(reinterpret_cast<const char*>(&m[header + 0x30])),
                           Word(m, header + 0x0E) * 16, Long(m, header + 0x10),
                           Long(m, header + 0x14), Long(m, header + 0x18),
                           (m[header + 0x1F] & 1) != 0});
    }
    return samples;
}

TEST(MusicLayout, FitsBehindTheProgramWithTwentyInstruments) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u) << "module missing: " << ORV_MUSIC_MODULE;
    EXPECT_LE(m.size(), ModuleSize);
    EXPECT_EQ(std::string(m.begin() + 0x2C, m.begin() + 0x30), "SCRM");
    EXPECT_EQ(Samples(m).size(), 20u);
}

TEST(MusicLayout, SamplesFitTheUltraSound) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u);
    // The upload copies each sample and the 512 bytes after it, then moves to the next 32 bytes.
    uint32_t address = 0;
    for (const Sample& s : Samples(m)) {
        EXPECT_LT(s.length, 65536u) << s.name;
        EXPECT_LE(s.data + s.length + 512, m.size()) << s.name;
        if (s.length != 0) address += s.length + 512;
        address = (address + 32) & ~31u;
    }
    EXPECT_LE(address, CardMemory);
}

TEST(MusicLayout, TheMixerReadsTheLoopOnOrSilencePastAnEnd) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u);
    for (const Sample& s : Samples(m)) {
        if (s.loops) {
            ASSERT_LT(s.loopBegin, s.loopEnd) << s.name;
            ASSERT_LE(s.loopEnd + MixerOverrun, s.length) << s.name;
            uint32_t loop = s.loopEnd - s.loopBegin;
            for (uint32_t i = 0; i < MixerOverrun; ++i)
                ASSERT_EQ(m[s.data + s.loopEnd + i], m[s.data + s.loopBegin + i % loop])
                    << s.name << " byte " << i << " after the loop end";
        } else {
            ASSERT_LE(s.data + s.length + MixerOverrun, m.size()) << s.name;
            for (uint32_t i = 0; i < MixerOverrun; ++i)
                ASSERT_EQ(m[s.data + s.length + i], 128)
                    << s.name << " byte " << i << " after its end";
        }
    }
}

// The Sound Blaster's mixer has no volume ramps: a note starts at its sample's first byte and a
// loop jumps from its end to its begin. Every sample starts at silence and rises no faster than
// a fade-in of 48 bytes would let a full-scale wave, and no loop's seam steps further than the
// largest step inside the loop.
TEST(MusicLayout, SamplesStartAtSilenceAndLoopWithoutASeam) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u);
    for (const Sample& s : Samples(m)) {
        if (s.length == 0) continue;
        const uint8_t* data = &m[s.data];
        EXPECT_EQ(data[0], 128) << s.name;
        for (uint32_t i = 1; i < std::min<uint32_t>(s.length, 48); ++i) {
            double ramp = 0.5 - 0.5 * std::cos(3.14159265358979 * i / 48);
            EXPECT_LE(std::abs(data[i] - 128), 127 * ramp + 2) << s.name << " byte " << i;
        }
        if (!s.loops) continue;
        int largest = 0;
        for (uint32_t i = s.loopBegin + 1; i < s.loopEnd; ++i)
            largest = std::max(largest, std::abs(data[i] - data[i - 1]));
        EXPECT_LE(std::abs(data[s.loopBegin] - data[s.loopEnd - 1]), largest) << s.name;
    }
}

// Every note of every pattern as the sequencer reads it: the pattern, the row, and the note with
// the instrument its channel last named.
template <typename Visit>
void ForEachNote(const std::vector<uint8_t>& m, Visit visit) {
    const uint32_t orders = Word(m, 0x20), instruments = Word(m, 0x22), patterns = Word(m, 0x24);
    for (uint32_t p = 0; p < patterns; ++p) {
        std::size_t at = Word(m, 0x60 + orders + 2 * instruments + 2 * p) * 16 + 2;
        std::vector<uint32_t> instrumentOf(32, 0);
        for (int row = 0; row < 64; ++row) {
            for (uint8_t what; (what = m[at++]) != 0;) {
                if (what & 0x20) {
                    uint8_t note = m[at], instrument = m[at + 1];
                    if (instrument != 0) instrumentOf[what & 31] = instrument - 1u;
                    if (note < 0x80) visit(p, row, note, instrumentOf[what & 31]);
                    at += 2;
                }
                at += (what & 0x40 ? 1 : 0) + (what & 0x80 ? 2 : 0);
            }
        }
    }
}

// The overrun above holds for notes that step at most 4.3 source bytes per output frame at the
// mixer's 22222 frames per second.
TEST(MusicLayout, NoNoteStepsFasterThanTheOverrunAllows) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u);
    const uint32_t orders = Word(m, 0x20), instruments = Word(m, 0x22);
    std::vector<uint32_t> rates;
    for (uint32_t i = 0; i < instruments; ++i)
        rates.push_back(Word(m, Word(m, 0x60 + orders + 2 * i) * 16 + 0x20));
    ForEachNote(m, [&](uint32_t p, int row, uint8_t note, uint32_t instrument) {
        double rate = rates[instrument] * std::pow(2.0, (note >> 4) - 4 + (note & 15) / 12.0);
        EXPECT_LE(rate / 22222, HighestStep) << "pattern " << p << " row " << row;
    });
}

// A crash marks a section's start, and only that: on the first row of a pattern (every section
// starts a pattern), at most a dozen times in the song as its order list plays it.
TEST(MusicLayout, CrashesOnlyStartSectionsAndAtMostADozen) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u);
    const std::vector<Sample> samples = Samples(m);
    std::vector<int> crashesIn(Word(m, 0x24), 0);
    ForEachNote(m, [&](uint32_t p, int row, uint8_t, uint32_t instrument) {
        if (samples[instrument].name != "crash") return;
        EXPECT_EQ(row, 0) << "a crash inside pattern " << p;
        ++crashesIn[p];
    });
    int played = 0;
    for (uint32_t i = 0; i < Word(m, 0x20); ++i)
        if (std::size_t order = m[0x60 + i]; order < crashesIn.size()) played += crashesIn[order];
    EXPECT_GT(played, 0);
    EXPECT_LE(played, 12);
}

TEST(MusicLayout, LibopenmptReadsItWithoutWarningsAndTheSameOrders) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u);
    std::ostringstream log;
    openmpt::module module(m, log);
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(module.get_metadata("warnings"), "");
    EXPECT_EQ(module.get_metadata("type"), "s3m");

    std::vector<int> ours;
    for (uint32_t i = 0; i < Word(m, 0x20) && m[0x60 + i] != 255; ++i) ours.push_back(m[0x60 + i]);
    std::vector<int> theirs;
    for (int i = 0; i < module.get_num_orders(); ++i) theirs.push_back(module.get_order_pattern(i));
    EXPECT_EQ(theirs, ours);
    // libopenmpt plays the first pattern once, at 20 ms a tick, and stops where the silent last
    // pattern repeats itself: about three and a half minutes and one more pattern.
    EXPECT_GT(module.get_duration_seconds(), 205.0);
    EXPECT_LT(module.get_duration_seconds(), 225.0);
}

} // namespace
