// Plays an S3M file through the show's own player and the driver of one of its sound cards on a
// virtual machine of its own, with no show, as fast as the host can: how the player is heard on
// music we did not write, and how it holds up over long runs. The card's output goes to a sink
// (a WAV file) in virtual time.
#pragma once

#include "platform/machine/AudioSink.h"
#include "platform/machine/Gf1.h"
#include "platform/machine/SoundBlaster.h"
#include "sound/SoundDriver.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orv {

struct RenderSettings {
    std::string modulePath;
    // Length of the recording; without it, until the song jumps back (its end) or
    // DefaultRenderSeconds.
    std::optional<double> seconds;
    // The card type the driver is started with: SoundBlasterCard, SoundBlasterProCard or
    // UltraSoundCard; the machine has that card installed as given below.
    uint8_t card = SoundBlasterCard;
    SoundBlasterConfig soundBlaster;
    UltraSoundSettings ultraSound;
    // Asked now and then; true ends the recording early, complete up to there.
    std::function<bool()> stopped;
};

// A song that never jumps back is cut here; a length given explicitly may be up to a day.
inline constexpr double DefaultRenderSeconds = 30 * 60;
inline constexpr double LongestRenderSeconds = 24 * 60 * 60;

// Empty on success, otherwise what went wrong.
std::string RenderModule(const RenderSettings& settings, AudioSink& sink);

} // namespace orv
