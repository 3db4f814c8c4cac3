// Settling the sound card before anything is shown (the ULTRASND variable, or the menu and its
// IRQ and port prompts), and reading the music module from the end of the program's file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orv {

// The card byte given to SoundInit (the card types of sound/SoundDriver.h).
extern uint8_t SoundCard;
extern uint8_t CardIrq;
extern uint16_t CardPort;
// The rate index given to SoundInit: 22222 Hz on the Sound Blaster family.
extern uint8_t MixRateIndex;
// ModuleAreaSize bytes of extended memory; the module fills the first ModuleSize.
extern uint8_t* ModuleImage;

inline constexpr std::array<uint8_t, 6> IrqChoices = {2, 3, 5, 7, 11, 15};
inline constexpr std::array<uint16_t, 6> PortChoices = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};

extern const char CardMenuText[];
extern const char IrqPromptText[];
extern const char PortPromptText[];
// The program's own file, which ends with the module.
extern const char ModuleFileName[];

// The environment text that ParseNumber reads, from `position` up to (not including) `end`.
struct EnvironmentCursor {
    const uint8_t* text = nullptr;
    uint32_t position = 0;
    uint32_t end = 0;
};
extern EnvironmentCursor Environment;

// Reserves the ModuleImage and settles SoundCard, CardIrq and CardPort.
void ChooseSoundCard();
// True when the environment names a Gravis UltraSound; sets CardPort and CardIrq from it.
bool ReadUltrasnd();
// Skips to the next digit 0-9 and reads the digits from there as a number in `base`, consuming
// the character that ends it; nothing when the text ends before a digit.
std::optional<uint32_t> ParseNumber(uint32_t base);
// Reads the module into the ModuleImage and hands it to the sound driver.
void LoadModule();

// The menu keys that choose card type `card` (NoSoundCard for none) at `irq` and `port`; nothing
// when the menu does not offer that card, IRQ or port.
std::optional<std::string> MenuKeysFor(uint8_t card, uint8_t irq, uint16_t port);

} // namespace orv
