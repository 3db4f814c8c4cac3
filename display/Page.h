// The two video pages and the flip between them.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint32_t PageSize = 32000;

// The page being drawn: 0 or 32000. Frame routines toggle it after every FlipPage.
extern uint32_t PageOffset;

// Shows the page at PageOffset from the next display frame on, and turns the display on.
void FlipPage();

} // namespace orv
