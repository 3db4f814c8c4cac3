// A hostile environment block and hostile keys at the start-up menu: whatever the bytes, settling
// the sound card stays inside the block, ends, and leaves a card type, an IRQ and a port that the
// drivers can use; a menu whose keys run out ends the program with a status.
#include "fuzz/support/ReusedMachine.h"
#include "machine/Machine.h"
#include "sound/SoundDriver.h"
#include "startup/SoundSetup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// No card and no terminal: settling the card touches neither, and the menu's keys are typed
// ahead. One machine serves every input, put back to its start before each.
Machine& FreshMachine() {
    static fuzz::ReusedMachine machine([] {
        MachineConfig config;
        config.output = [](std::string_view) {};
        config.keys = [] { return -1; };
        config.soundBlaster.reset();
        config.ultraSound.installed = false;
        return config;
    }());
    return machine.Fresh();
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

    Machine& machine = FreshMachine();
    machine.dos.SetEnvironment(machine.memory,
                               {std::string(reinterpret_cast<const char*>(block), blockSize)});
    const std::string_view keys(reinterpret_cast<const char*>(block + blockSize), keyCount);
    machine.dos.TypeAhead(keys);
    const auto keysRead = [&] { return keys.size() - machine.dos.Save().size(); };
    SoundCard = SoundBlasterCard;
    CardIrq = 7;
    CardPort = 0x220;

    const bool named = ReadUltrasnd();
    if (named && CardIrq > 15) __builtin_trap();
    try {
        ChooseSoundCard();
    } catch (const ExitRequest& exit) {
        // Only a menu that runs out of keys ends the program here.
        if (exit.status == 0 || named || keysRead() < keys.size()) __builtin_trap();
        return 0;
    }
    // With ULTRASND the card is taken without a key; without it the menu read at least one.
    if (named && (SoundCard != UltraSoundCard || keysRead() != 0)) __builtin_trap();
    if (!named && keysRead() == 0) __builtin_trap();
    if (SoundCard > NoSoundCard || CardIrq > 15) __builtin_trap();
    if (!named && SoundCard != NoSoundCard && !Offered(CardIrq, CardPort)) __builtin_trap();
    return 0;
}
