// The show's data made ready at start-up, in the order the show needs it: the resource file read
// and converted, the blend table built, and the display mode set with the screen blanked.
#pragma once

namespace orv {

void LoadShowData();

} // namespace orv
