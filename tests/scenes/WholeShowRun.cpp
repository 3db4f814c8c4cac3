/*
 * Plays the show from start to sign-off on a new virtual PC and gathers the evidence as it runs.
 * Three taps feed the record: a frame callback copies the scene variables, a retrace callback
 * hashes the monitor's picture, and an audio sink hashes the sound. They must be in place before
 * RunShow, which takes control until an ExitRequest ends it.
 */
#include "WholeShowRun.h"

#include "display/Fade.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/Warp.h"
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "scenes/ShadeMapScenes.h"
#include "sound/SoundDriver.h"
#include "startup/Clock.h"
#include "startup/Show.h"
#include "startup/SoundSetup.h"
#include "support/MachineFixture.h"

#include <algorithm>
#include <cstdlib>

namespace orv::test {

namespace {

ScriptSnapshot Take() {
    // The values are matched to ScriptSnapshot's members by position, so the order must follow the
    // struct; two swapped numbers would still compile.
    return {TickCount,   FadeLevel,   BlendPos,         QuadOffsetX1,  QuadOffsetX2,  QuadDepth1,
            QuadDepth2,  TunnelCount, TunnelStartDepth, WarpThreshold, ShadeMapPhase, BumpBias,
            LightShiftU, LightShiftV, FrameRoutine,     PresentRoutine};
}

constexpr uint64_t HashStart = 14695981039346656037ull; // FNV-1a

// Takes the running hash, so data hashed in pieces gives the same result as in one go.
uint64_t Hash(uint64_t hash, const void* bytes, uint64_t count) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    for (uint64_t i = 0; i < count; ++i) hash = (hash ^ at[i]) * 1099511628211ull;
    return hash;
}

// Hashes the sound as the card writes it, so that a whole show's worth need not be kept.
struct HashingSink : AudioSink {
    uint64_t frames = 0;
    uint64_t hash = HashStart;
    int32_t peak = 0;
    void Write(const int16_t* interleaved, uint32_t count, uint32_t rate) override {
        frames += count;
        for (uint32_t i = 0; i < 2 * count; ++i)
            peak = std::max(peak, std::abs(int32_t{interleaved[i]}));
        // Hashing the rate with each block makes the result depend on how the sound is split into
        // writes, not just on the samples.
        hash = Hash(hash, &rate, sizeof rate);
        hash = Hash(hash, interleaved, uint64_t{count} * 2 * sizeof(int16_t));
    }
};

} // namespace

uint64_t HashBytes(const void* bytes, uint64_t count) {
    return Hash(HashStart, bytes, count);
}

ShowRecord RecordWholeShow() {
    ResetShow();
    MachineConfig config = test::ShowConfig();
    config.clock = ClockMode::Deterministic;
    config.fps = 70;
    config.output = [](std::string_view) {};
    config.keys = [] { return -1; };
    Machine machine(config);
    machine.MakeCurrent();
    const UltraSoundSettings card = config.ultraSound;
    machine.dos.TypeAhead(*MenuKeysFor(UltraSoundCard, card.irq, card.port));
    HashingSink sound;
    machine.audio = &sound;

    ShowRecord record;
    record.ticks.push_back(Take());
    // Adds nothing when a further frame sees the same tick, so the first frame's values stay.
    const Subscription frames = machine.OnFrameDrawn([&record] {
        // A tick that no frame saw would leave its entry with another tick's number.
        while (record.ticks.size() <= TickCount) record.ticks.push_back(Take());
    });
    const Subscription retraces = machine.vga.OnRetrace([&machine, &record] {
        if (machine.vga.Retraces() % RetracesPerHash == 0)
            record.retraceHashes.push_back(HashBytes(machine.vga.RetraceImage(), ScreenBytes));
    });
    try {
        RunShow();
    } catch (const ExitRequest& exit) {
        // Status keeps its -1 if RunShow returns without this exception.
        record.status = exit.status;
    }
    // Must precede the copying of the totals, so that sound written here is counted.
    machine.CatchUpSound();
    record.soundFrames = sound.frames;
    record.soundHash = sound.hash;
    record.soundPeak = sound.peak;
    return record;
}

} // namespace orv::test
