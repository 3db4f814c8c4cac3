/*
 * Chains the three data steps of start-up; StartShow calls it between ChooseSoundCard and
 * LoadModule.
 */
#include "startup/ShowData.h"

#include "display/DisplayMode.h"
#include "effects/Blend.h"
#include "resources/ResourceFile.h"

namespace orv {

void LoadShowData() {
    LoadResources();
    BuildLerpTable();
    SetDisplayMode();
}

} // namespace orv
