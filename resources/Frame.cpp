/*
 * Defines both shared picture buffers; static storage starts them zeroed.
 */
#include "resources/Frame.h"

namespace orv {

uint8_t RgbFrame[RgbFrameSize];
uint8_t OverlayLayer[OverlaySize];

} // namespace orv
