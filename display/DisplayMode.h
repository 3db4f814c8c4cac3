// The show's video mode: 320x400 with 256 colours in four unchained planes, two pages.
#pragma once

#include <cstdint>

namespace orv {

// Where the VGA memory window (linear A0000h) lies in the program's flat address space.
extern uint32_t VgaWindow;

// Sets the mode, clears all video memory, blanks the display through the pixel mask and loads
// the start-up palette with its ramps black. The first FlipPage turns the display on.
void SetDisplayMode();

} // namespace orv
