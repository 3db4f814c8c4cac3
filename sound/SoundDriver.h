// The sound subsystem's one entry point: SoundDriver runs function 0-10 with its arguments and
// reports failure as false. The numbered functions are also callable by name.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint8_t SoundFunctionCount = 11;

namespace SoundFunction {
inline constexpr uint8_t Init = 1;
inline constexpr uint8_t Start = 2;
inline constexpr uint8_t Stop = 3;
inline constexpr uint8_t Service = 4;
inline constexpr uint8_t GetPosition = 5;
inline constexpr uint8_t LoadModule = 7;
inline constexpr uint8_t SetOrder = 8;
inline constexpr uint8_t SetAmplify = 10;
} // namespace SoundFunction

// Card byte: bits 0-5 the card type, bit 7 the stereo request.
inline constexpr uint8_t SoundBlasterCard = 0;
inline constexpr uint8_t UltraSoundCard = 1;
inline constexpr uint8_t SoundBlasterProCard = 2;
inline constexpr uint8_t NoSoundCard = 3; // any type above 2
inline constexpr uint8_t StereoRequest = 0x80;
inline constexpr uint8_t CardTypeMask = 0x3F;

// Arguments and result of one call, in the place of the registers they travel in.
struct SoundCall {
    uint32_t value = 0;       // card byte (1), order index (8), amplification (10)
    uint8_t rateIndex = 0;    // (1)
    uint8_t irq = 0;          // (1)
    uint16_t port = 0;        // (1)
    uint8_t* image = nullptr; // the module image (7)
    uint32_t result = 0;      // the position (5)
};

// Numbers above 10 succeed and do nothing.
bool SoundDriver(uint8_t function, SoundCall& call);

bool SoundInit(uint8_t card, uint8_t rateIndex, uint8_t irq, uint16_t port); // 1
void SoundStart();                                                           // 2
void SoundStop();                                                            // 3
void SoundService();                                                         // 4
uint32_t SoundGetPosition();                                                 // 5
// SoundLoadModule (7) is declared with the loader, sound/ModuleLoader.h.
void SoundSetOrder(uint8_t index);   // 8
void SoundSetAmplify(uint8_t value); // 10

} // namespace orv
