// The UltraSound end of loading a module: every sample copied into card memory, and where it and
// its loop lie there; the voices' stereo positions from the channels' sides.
#pragma once

#include "sound/ModuleLoader.h"

#include <array>
#include <cstdint>

namespace orv {

// Card-memory byte addresses per instrument.
extern std::array<uint32_t, MaxInstruments> GusSampleStart;
extern std::array<uint32_t, MaxInstruments> GusLoopStart;
extern std::array<uint32_t, MaxInstruments> GusLoopEnd; // end of play when not looping
// Voice-control value per instrument: 8 plays with loop, 0 plays once.
extern std::array<uint16_t, MaxInstruments> GusVoiceMode;

inline constexpr uint16_t GusLoopMode = 8;
inline constexpr uint16_t GusOneShotMode = 0;
// Bytes copied after each sample: the voice reads past its end address before it stops.
inline constexpr uint32_t GusSampleTail = 512;
inline constexpr uint8_t GusPanLeft = 3;
inline constexpr uint8_t GusPanRight = 12;
inline constexpr uint8_t GusPanMiddle = 7;
inline constexpr uint8_t GusMiddleVoice = 6;

// Copies the samples of the loaded module into card memory from address 0, each followed by
// the 512 image bytes after it and aligned to the next multiple of 32 above its end.
void GusUploadSamples();
// Pan 3 for the voices of left channels, 12 for right ones, then voice 6 in the middle.
void GusSetPans();

} // namespace orv
