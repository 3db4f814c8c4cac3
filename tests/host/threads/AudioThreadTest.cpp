// The realtime sound path across its two threads: the machine's side writes a card's output into
// the ring while SDL's audio thread drains it into the device. Built with ThreadSanitizer, which
// ends the run on the first data race; the checks below make sure both threads really ran.
#include "host/audio/SdlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace orv {
namespace {

constexpr uint32_t CardRate = 22222;
// What the machine hands over per drawn frame at 70 frames a second.
constexpr uint32_t FramesPerBurst = CardRate / 70;

TEST(AudioThread, CardOutputReachesTheDeviceThreadThroughTheRingAlone) {
    std::unique_ptr<SdlAudio> audio = SdlAudio::Open();
    ASSERT_NE(audio, nullptr) << "SDL's dummy audio driver did not open";
    AudioRing& ring = audio->Ring();
    AudioSink& sink = ring;

    // A second of a card's output at the pace a realtime run produces it, in drawn-frame bursts;
    // the values change with every frame so that a torn copy would differ from a whole one.
    std::vector<int16_t> burst(2 * FramesPerBurst);
    uint64_t consumed = 0;
    uint32_t afterWrite = 0;
    for (uint32_t frame = 0; frame < 70; ++frame) {
        // What the audio thread took while the machine drew its next frame.
        const uint32_t waiting = ring.Waiting();
        if (waiting < afterWrite) consumed += afterWrite - waiting;
        for (uint32_t i = 0; i < burst.size(); ++i)
            burst[i] = static_cast<int16_t>(frame * 1000 + i);
        sink.Write(burst.data(), FramesPerBurst, CardRate);
        afterWrite = ring.Waiting();
        std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 70));
    }
    // The ring holds a quarter of a second: more than that has gone only through the device.
    EXPECT_GT(consumed, ring.Rate() / 4) << "the audio thread hardly read while the machine wrote";
    // Closing the device joins the audio thread while the ring may still be read.
    sink.Write(burst.data(), FramesPerBurst, CardRate);
    audio.reset();
}

} // namespace
} // namespace orv
