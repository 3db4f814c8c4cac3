// The bar a window draws over the picture while the viewer is using the controls: show time and
// length, the segment, the card, the pause and the speed, and a progress line with the segments'
// starts marked, which can be clicked; the key list above it on demand. Drawn in bar pixels, a
// strip as wide as the show's picture, which the window scales with the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct BarState {
    uint32_t tick = 0;
    int speedExponent = 0; // the speed is 2 to this power
    bool paused = false;
    bool help = false;
    uint8_t card = 0; // the card type given to the sound driver
    bool operator==(const BarState&) const = default;
};

inline constexpr int BarWidth = 320;

// The bar's lines of text: "TIME / LENGTH  SEGMENT  CARD  STATE" first.
std::string BarStatusLine(const BarState& state);
// The show's length as the bar counts it: to the end of the closing.
uint32_t BarLengthTicks();

// BarWidth x height ARGB pixels, drawn from the top: the key list when asked for, then the bar.
int BarHeight(const BarState& state);
std::vector<uint32_t> DrawBar(const BarState& state);

// The tick that a click at (x, y) in bar pixels asks for; nothing outside the progress line's band.
std::optional<uint32_t> BarTickAt(const BarState& state, int x, int y);

} // namespace orv
