// Plays an S3M file through the show's own player and the driver of one of its sound cards on a
// virtual machine of its own, with no show, as fast as the host can: how the player is heard on
// music we did not write, and how it holds up over long runs. The card's output goes to a sink
// (a WAV file) in virtual time.
#pragma once

#include "machine/AudioSink.h"
#include "machine/Gf1.h"
#include "machine/SoundBlaster.h"
#include "sound/SoundDriver.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orv {

struct RenderSettings {
    std::string modulePath;
    // Length of the recording; without it, until the song jumps back (its end) or MaxRenderSeconds.
    std::optional<uint64_t> microseconds;
    // The card type the driver is started with: SoundBlasterCard, SoundBlasterProCard or
    // UltraSoundCard; the machine has that card installed as given below.
    uint8_t card = SoundBlasterCard;
    SoundBlasterConfig soundBlaster;
    UltraSoundSettings ultraSound;
    // Asked between looks at the song: true ends the recording there, as its end would.
    std::function<bool()> stop;
};

inline constexpr uint64_t MaxRenderSeconds = 30 * 60;

// Empty on success, otherwise what went wrong, naming the module's path as given.
std::string RenderModule(const RenderSettings& settings, AudioSink& sink);

} // namespace orv
