// --render-module: a module file through the player and a virtual sound card, no show.
#include "host/player/ModuleRenderer.h"
#include "sound/ModuleLoader.h"
#include "sound/SoundDriver.h"
#include "support/CaptureSink.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace orv::test {
namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement and the file
// is complete when the path is returned. A file already there under that name is overwritten, as
// in the hostile rounds, which reuse one name.
std::string WriteModule(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Without `seconds` the length keeps its default, and the render then runs until the song jumps
// back. With it, 0.5 becomes 500000 microseconds.
RenderSettings Settings(const std::string& path, std::optional<double> seconds = {}) {
    RenderSettings settings;
    settings.modulePath = path;
    if (seconds) settings.microseconds = static_cast<uint64_t>(*seconds * 1e6);
    return settings;
}

// Four channels, a note on each every 8 rows, staggered by 2 rows, at speed 4.
TestSong Quartet() {
    TestSong song;
    song.speed = 4;
    song.instruments = {TestInstrument{.length = 3000, .volume = 64}};
    std::vector<Cell> cells;
    // Row 0 goes to channel 0, row 2 to 1, row 6 to 3 and row 8 to 0 again. The semitone is row %
    // 12, so it fits the low nibble: row 10 gives 0x4A and row 12 starts over at 0x40.
    for (uint8_t row = 0; row < 64; row += 2)
        cells.push_back(Cell{.row = row,
                             .channel = static_cast<uint8_t>(row / 2 % 4),
                             .note = static_cast<uint8_t>(0x40 + row % 12),
                             .instrument = 1});
    song.patterns = {cells};
    return song;
}

TEST(ModuleRenderer, RendersTheAskedLengthWithNotesOnEveryRowThatHasThem) {
    BuiltModule module = BuildModule(Quartet());
    // The built image fills a whole ModuleAreaSize block; the cut leaves a file that ends with its
    // single sample of 3000 bytes.
    module.image.resize(module.samples.back() + 3000);
    RenderSettings settings = Settings(WriteModule("quartet.s3m", module.image), 2.0);
    CaptureSink sink;
    ASSERT_EQ(RenderModule(settings, sink), "");
    EXPECT_NEAR(static_cast<double>(sink.Frames()), 2 * 22222.2, 1.0);
    // The exact rate is 1000000 / 45 = 22222.2 Hz, hence the 44444.4 frames expected above; the
    // sink is told the whole number.
    EXPECT_EQ(sink.rates.front(), 22222u);

    // Every row window (4 ticks of 444 frames) has sound, and almost nothing sits at full scale.
    const size_t rowFrames = 4 * 444;
    size_t clipped = 0;
    // 44444 frames hold 25 whole windows of 1776, and the remainder is not looked at. Odd rows
    // have no note of their own and pass because the last one still rings: 3000 bytes last 0.36 s
    // at 8363 Hz and about 0.2 s at note 0x4A, against 0.08 s a row.
    for (size_t row = 0; (row + 1) * rowFrames <= sink.Frames(); ++row) {
        double energy = 0;
        for (size_t i = row * rowFrames; i < (row + 1) * rowFrames; ++i) {
            const int16_t v = sink.samples[2 * i];
            energy += static_cast<double>(v) * v;
            // Adds 0 or 1. The value is widened to int before std::abs, so -32768 has a magnitude
            // as well.
            clipped += std::abs(v) >= 32512;
        }
        EXPECT_GT(std::sqrt(energy / rowFrames), 1000.0) << "row " << row;
    }
    EXPECT_LT(clipped, sink.Frames() / 1000);
}

TEST(ModuleRenderer, WithoutALengthStopsWhereTheSongJumpsBack) {
    TestSong song = Quartet();
    song.speed = 1; // 64 rows of one 444-frame tick
    BuiltModule module = BuildModule(song);
    RenderSettings settings = Settings(WriteModule("short.s3m", module.image));
    CaptureSink sink;
    ASSERT_EQ(RenderModule(settings, sink), "");
    // 28416 frames, so the recording must end before frame 36608: past the last row, but without a
    // second pass through the song.
    const double songFrames = 64 * 444;
    EXPECT_GT(static_cast<double>(sink.Frames()), songFrames);
    EXPECT_LT(static_cast<double>(sink.Frames()), songFrames + 2 * 4096);
}

TEST(ModuleRenderer, EveryCardPlaysTheSongToItsEndAtItsOwnRate) {
    TestSong song = Quartet();
    song.speed = 1; // 64 rows of one tick: the song is about a second long
    BuiltModule module = BuildModule(song);
    module.image.resize(module.samples.back() + 3000);
    const std::string path = WriteModule("cards.s3m", module.image);
    for (uint8_t card : {SoundBlasterCard, SoundBlasterProCard, UltraSoundCard}) {
        RenderSettings settings = Settings(path);
        settings.card = card;
        CaptureSink sink;
        ASSERT_EQ(RenderModule(settings, sink), "") << int(card);
        ASSERT_FALSE(sink.rates.empty()) << int(card);
        const double rate = sink.rates.front();
        const double seconds = static_cast<double>(sink.Frames()) / rate;
        // 64 ticks at tempo 125, 20 ms each; the Sound Blaster's ring adds up to 0.2 s more.
        EXPECT_GT(seconds, 64 * 0.02 * 0.95) << int(card);
        // The song lasts 1.28 s by the nominal tick, so the accepted range is 1.216 to 1.68 s.
        // That leaves room for the cards' slightly different ticks.
        EXPECT_LT(seconds, 64 * 0.02 + 0.4) << int(card);
        // Sound in every tenth of a second of the song (a note every other row).
        const auto window = static_cast<size_t>(rate / 10);
        // At 22222 Hz a window is 2222 frames and 12 of them fit in the song. The bound is the
        // song's length, not the recording's, because the tail may be silent.
        for (size_t w = 0; (w + 1) * window <= static_cast<size_t>(64 * 0.02 * rate); ++w) {
            double energy = 0;
            for (size_t i = w * window; i < (w + 1) * window; ++i) {
                // Both sides are added, so a note heard on one side still counts; the sum is an
                // int and cannot overflow 16 bits.
                const double v = sink.samples[2 * i] + sink.samples[2 * i + 1];
                energy += v * v;
            }
            EXPECT_GT(std::sqrt(energy / static_cast<double>(window)), 500.0)
                << "card " << int(card) << ", window " << w;
        }
    }
}

TEST(ModuleRenderer, RefusesWhatItCannotPlayWithAReason) {
    CaptureSink sink;
    RenderSettings missing = Settings(testing::TempDir() + "no-such-module.s3m");
    EXPECT_NE(RenderModule(missing, sink).find("cannot open"), std::string::npos);
    RenderSettings empty = Settings(WriteModule("empty.s3m", {}));
    EXPECT_NE(RenderModule(empty, sink).find("empty"), std::string::npos);
    RenderSettings huge =
        Settings(WriteModule("huge.s3m", std::vector<uint8_t>(ModuleAreaSize + 1)));
    EXPECT_NE(RenderModule(huge, sink).find("larger"), std::string::npos);
    // One order, and it is the end marker 255. The signature at offset 44 is right, so the refusal
    // has to come from the order list and not from the signature check.
    std::vector<uint8_t> noOrders(0x100, 0);
    noOrders[0x20] = 1;
    noOrders[0x60] = 255;
    std::copy_n("SCRM", 4, noOrders.begin() + 44);
    RenderSettings unplayable = Settings(WriteModule("unplayable.s3m", noOrders));
    EXPECT_NE(RenderModule(unplayable, sink).find("cannot be played"), std::string::npos);
    RenderSettings moved = Settings(WriteModule("moved.s3m", BuildModule(Quartet()).image), 0.1);
    moved.card = SoundBlasterProCard;
    moved.soundBlaster.port = 0x280;
    moved.soundBlaster.irq = 5;
    EXPECT_EQ(RenderModule(moved, sink), "") << "a card moved by the options is driven where it is";
    // A copy of the settings that were just accepted: the port is the one difference, so it alone
    // can cause the refusal.
    RenderSettings onTheDma = moved;
    onTheDma.soundBlaster.port = 0x000; // on the DMA controller's ports
    EXPECT_NE(RenderModule(onTheDma, sink).find("overlap another device"), std::string::npos);

    // Anything without the S3M signature, however long, is not played as noise.
    const std::string text(4000, 'x');
    RenderSettings notS3m = Settings(WriteModule("text.s3m", {text.begin(), text.end()}));
    EXPECT_NE(RenderModule(notS3m, sink).find("not an S3M module"), std::string::npos);
    // A pipe in the module's place is refused at once, not waited on.
    const std::string fifo = testing::TempDir() + "module-fifo.s3m";
    // mkfifo fails when the name exists, so a pipe left by an interrupted run has to go first.
    std::filesystem::remove(fifo);
    // Nothing ever opens the pipe for writing, so a plain blocking open for reading would hang the
    // test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(RenderModule(Settings(fifo), sink).find("not a regular file"), std::string::npos);
    std::filesystem::remove(fifo);
}

TEST(ModuleRenderer, AStopEndsTheRecordingWhereItIsAsked) {
    const std::string path = WriteModule("stopped.s3m", BuildModule(Quartet()).image);
    RenderSettings settings = Settings(path, 10.0);
    settings.card = SoundBlasterProCard;
    int looks = 0;
    // False for the first 100 calls and true from call 101 on. 100 x 512 = 51200 frames, below the
    // limit of 10 x 22222 / 4 = 55555 checked at the end.
    settings.stop = [&looks] { return ++looks > 100; };
    CaptureSink sink;
    ASSERT_EQ(RenderModule(settings, sink), "");
    // A hundred looks of 512 output frames: a quarter of the ten seconds asked for at most.
    ASSERT_FALSE(sink.rates.empty());
    EXPECT_GT(sink.Frames(), 0u);
    EXPECT_LT(sink.Frames(), 10 * sink.rates.back() / 4);
}

TEST(ModuleRenderer, HostileBytesNeverCrashThePlayer) {
    BuiltModule module = BuildModule(Quartet());
    std::vector<uint8_t> bytes(module.image.begin(), module.image.begin() + 0x2000);
    uint32_t seed = 12345;
    // Each round damages a fresh copy, so damage does not add up, while the seed runs on and makes
    // the rounds differ. The fixed start value makes a failing round repeatable.
    for (int round = 0; round < 20; ++round) {
        std::vector<uint8_t> mutated = bytes;
        for (int i = 0; i < 64; ++i) {
            // The unsigned product wraps by definition. The position comes from bits 8 and up, the
            // new value from the top eight; two hits may fall on the same byte.
            seed = seed * 1103515245 + 12345;
            mutated[(seed >> 8) % mutated.size()] = static_cast<uint8_t>(seed >> 24);
        }
        // The length is given because a damaged song may never reach its end.
        RenderSettings settings = Settings(WriteModule("hostile.s3m", mutated), 0.5);
        CaptureSink sink;
        RenderModule(settings, sink); // may refuse; must not crash or hang
    }
}

} // namespace
} // namespace orv::test
