// Golden traces: the whole show per sound card, deterministic at 70 frames a second, reduced to a
// hash of the monitor's picture once a second of retraces and a hash of everything the card
// played. A change that should leave the show as it is must leave these files as they are; a
// change that alters the show on purpose re-records them with `make golden` and says why. Each
// card's show runs in a process of its own (ctest runs every test case apart).
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "sound/SoundDriver.h"
#include "startup/Show.h"
#include "startup/SoundSetup.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orv::test {
namespace {

constexpr uint64_t RetracesPerFrameHash = 70;

struct Fnv1a {
    uint64_t value = 14695981039346656037ull;
    void Add(const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

struct HashingSink : AudioSink {
    Fnv1a hash;
    uint64_t frames = 0;
    void Write(const int16_t* interleaved, uint32_t count, uint32_t rate) override {
        hash.Add(reinterpret_cast<const uint8_t*>(&rate), sizeof rate);
        hash.Add(reinterpret_cast<const uint8_t*>(interleaved), count * 2 * sizeof(int16_t));
        frames += count;
    }
};

struct Card {
    const char* name;
    uint8_t type;
    uint8_t irq;
    uint16_t port;
};

// Names the card in test names and messages rather than dumping its bytes.
void PrintTo(const Card& card, std::ostream* out) {
    *out << card.name;
}

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::vector<std::string> RecordTrace(const Card& card) {
    // The cards may run one after another in one process.
    ResetShow();
    MachineConfig config = ShowConfig();
    config.fps = 70;
    config.output = [](std::string_view) {};
    Machine machine(config);
    machine.MakeCurrent();
    machine.dos.TypeAhead(*MenuKeysFor(card.type, card.irq, card.port));
    HashingSink sound;
    machine.audio = &sound;

    std::vector<std::string> lines;
    const Subscription retraces = machine.vga.OnRetrace([&] {
        const uint64_t retrace = machine.vga.Retraces();
        if (retrace % RetracesPerFrameHash != 0) return;
        Fnv1a image;
        image.Add(machine.vga.RetraceImage(), ScreenBytes);
        lines.push_back("frame " + std::to_string(retrace) + " " + Hex(image.value));
    });
    int status = -1;
    try {
        RunShow();
    } catch (const ExitRequest& exit) {
        status = exit.status;
    }
    machine.CatchUpSound();
    lines.push_back("sound " + std::to_string(sound.frames) + " " + Hex(sound.hash.value));
    lines.push_back("status " + std::to_string(status));
    return lines;
}

std::string TracePath(const Card& card) {
    return std::string(ORV_GOLDEN_DIR) + "/" + card.name + ".trace";
}

class GoldenTrace : public ::testing::TestWithParam<Card> {};

TEST_P(GoldenTrace, WholeShowMatchesTheRecordedTrace) {
    const Card& card = GetParam();
    const std::vector<std::string> lines = RecordTrace(card);
    if (std::getenv("ORV_GOLDEN_RECORD")) {
        std::ofstream out(TracePath(card));
        out << "# " << card.name << ": frame <retrace> <hash>, sound <frames> <hash>, status\n";
        for (const std::string& line : lines) out << line << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << TracePath(card);
        return;
    }
    std::ifstream in(TracePath(card));
    ASSERT_TRUE(in.good()) << "no golden trace at " << TracePath(card) << "; run `make golden`";
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') golden.push_back(line);
    // The first difference says where the show went another way; the rest follow from it.
    for (size_t i = 0; i < std::min(golden.size(), lines.size()); ++i)
        ASSERT_EQ(golden[i], lines[i]) << "first difference from the golden trace, line " << i + 1;
    EXPECT_EQ(golden.size(), lines.size());
}

INSTANTIATE_TEST_SUITE_P(Cards, GoldenTrace,
                         ::testing::Values(Card{"gus", UltraSoundCard, 11, 0x240},
                                           Card{"sb", SoundBlasterCard, 7, 0x220},
                                           Card{"sbpro", SoundBlasterProCard, 7, 0x220}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orv::test
