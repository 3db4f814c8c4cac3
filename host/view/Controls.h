// The viewer's controls, shared by every host that shows the show: which key does what, and where
// each seek goes. Keys are named as SDL names them ("Space", "Left", "PageUp", ".", "F1").
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

enum class Control : uint8_t {
    None,
    PauseResume,
    Back,            // 10 seconds
    Forward,         // 10 seconds
    PreviousSegment, // the start of the segment, or of the one before when just past a start
    NextSegment,
    Start,
    Step,   // one tick on, while paused
    Slower, // half the speed
    Faster, // double the speed
    Help,   // the key list on and off
};

Control ControlForKey(std::string_view sdlKeyName);

inline constexpr uint64_t ControlJumpMicroseconds = 10000000;
// Within this much of a segment's start, "previous" goes to the segment before it.
inline constexpr uint32_t PreviousSegmentGraceTicks = 60;

// The tick a seek control goes to from `tick`; `tick` itself for the other controls and where
// there is nowhere further to go. Forward seeks stop at the start of the closing.
uint32_t ControlTarget(Control control, uint32_t tick);

// Speeds are powers of two, from a quarter to four times.
inline constexpr int SlowestSpeedExponent = -2;
inline constexpr int FastestSpeedExponent = 2;
int ChangeSpeed(Control control, int exponent);

// The key list, one line each: the keys, then what they do.
struct ControlHelpLine {
    const char* keys;
    const char* action;
};
inline constexpr ControlHelpLine ControlHelp[] = {
    {"SPACE", "PAUSE / PLAY"},
    {"LEFT RIGHT", "-10 S / +10 S"},
    {"PGUP PGDN UP DOWN", "SEGMENT BACK / ON"},
    {"HOME", "START"},
    {".", "ONE TICK ON (PAUSED)"},
    {"[ ]", "HALF / DOUBLE SPEED"},
    {"F1", "THESE KEYS"},
    {"F11 ALT+ENTER", "FULL SCREEN"},
    {"F12", "SCREENSHOT"},
    {"ESC", "END"},
};

} // namespace orv
