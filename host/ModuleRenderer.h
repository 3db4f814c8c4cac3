// Plays an S3M file through the show's own player and Sound Blaster mixer on a virtual machine of
// its own, with no show, as fast as the host can: how the player is heard on music we did not
// write. The card's output goes to a sink (a WAV file) in virtual time.
#pragma once

#include "machine/AudioSink.h"
#include "machine/SoundBlaster.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

struct RenderSettings {
    std::string modulePath;
    // Length of the recording; without it, until the song jumps back (its end) or MaxRenderSeconds.
    std::optional<uint64_t> microseconds;
    bool pro = false; // drive the card as a Sound Blaster Pro rather than a Sound Blaster
    SoundBlasterConfig card;
};

inline constexpr uint64_t MaxRenderSeconds = 30 * 60;

// Empty on success, otherwise what went wrong.
std::string RenderModule(const RenderSettings& settings, AudioSink& sink);

} // namespace orv
