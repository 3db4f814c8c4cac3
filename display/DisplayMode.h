// The show's video mode.
#pragma once

namespace orv {

void SetDisplayMode();

} // namespace orv
