// A hostile environment block and hostile keys at the start-up menu: whatever the bytes, settling
// the sound card stays inside the block, ends, and leaves a card type, an IRQ and a port that the
// drivers can use; a menu whose keys run out ends the program with a status.
#include "machine/Machine.h"
#include "sound/SoundDriver.h"
#include "startup/SoundSetup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace orv;

// ParseNumber over raw text that no NUL ends: every number it returns moves the position on, and
// the position never passes the end.
void ReadEveryNumber(const uint8_t* text, uint32_t size, uint32_t base) {
    Environment = {text, 0, size};
    for (;;) {
        const uint32_t before = Environment.position;
        const bool found = ParseNumber(base).has_value();
        if (Environment.position > size) __builtin_trap();
        if (!found) return;
        if (Environment.position == before) __builtin_trap();
    }
}

bool Offered(uint8_t irq, uint16_t port) {
    return std::find(IrqChoices.begin(), IrqChoices.end(), irq) != IrqChoices.end() &&
           std::find(PortChoices.begin(), PortChoices.end(), port) != PortChoices.end();
}

} // namespace

// The first byte says how many of the last bytes are keys typed at the menu; the bytes between
// are the environment block's strings, NULs and all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 65536) return 0;
    const size_t keyCount = std::min<size_t>(data[0], size - 1);
    const auto* block = data + 1;
    const size_t blockSize = size - 1 - keyCount;

    std::vector<uint8_t> text(block, block + blockSize);
    ReadEveryNumber(text.data(), static_cast<uint32_t>(text.size()), 10);
    ReadEveryNumber(text.data(), static_cast<uint32_t>(text.size()), 16);

    MachineConfig config;
    config.environment = {std::string(reinterpret_cast<const char*>(block), blockSize)};
    config.output = [](std::string_view) {};
    const std::string keys(reinterpret_cast<const char*>(block + blockSize), keyCount);
    size_t next = 0;
    config.keys = [&]() -> int {
        return next < keys.size() ? static_cast<uint8_t>(keys[next++]) : -1;
    };
    Machine machine(config);
    machine.MakeCurrent();
    SoundCard = SoundBlasterCard;
    CardIrq = 7;
    CardPort = 0x220;

    const bool named = ReadUltrasnd();
    if (named && CardIrq > 15) __builtin_trap();
    try {
        ChooseSoundCard();
    } catch (const ExitRequest& exit) {
        // Only a menu that runs out of keys ends the program here.
        if (exit.status == 0 || named || next < keys.size()) __builtin_trap();
        return 0;
    }
    // With ULTRASND the card is taken without a key; without it the menu read at least one.
    if (named && (SoundCard != UltraSoundCard || next != 0)) __builtin_trap();
    if (!named && next == 0) __builtin_trap();
    if (SoundCard > NoSoundCard || CardIrq > 15) __builtin_trap();
    if (!named && SoundCard != NoSoundCard && !Offered(CardIrq, CardPort)) __builtin_trap();
    return 0;
}
