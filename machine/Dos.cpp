/*
 * Builds a program segment prefix and an environment block in emulated memory, and passes text and
 * keys through the host's callbacks. The constructor allocates the prefix before it calls
 * SetEnvironment, which stores the new block's segment there; PspWord reads such words back.
 */
#include "machine/Dos.h"

#include <cstring>

namespace orv {

namespace {
constexpr uint32_t PspSize = 256;
constexpr uint16_t PspEnvironmentWord = 0x2C;
constexpr char ProgramPath[] = "C:\\ORV.EXE";
} // namespace

Dos::Dos(Memory& memory, const std::vector<std::string>& environment, Output output, KeySource keys)
    : output_(std::move(output)), keys_(std::move(keys)) {
    psp_ = memory.AllocConventional(PspSize);
    psp_.data[0] = 0xCD; // INT 20h, as every PSP begins
    psp_.data[1] = 0x20;
    SetEnvironment(memory, environment);
}

void Dos::SetEnvironment(Memory& memory, const std::vector<std::string>& environment) {
    // Block layout as DOS leaves it: the strings, an empty one, a count word and the program path.
    std::string block;
    for (const std::string& entry : environment) block.append(entry).push_back('\0');
    block.push_back('\0');
    // The length is given because the count word holds a zero byte, where the one-argument append
    // would stop.
    block.append("\x01\x00", 2).append(ProgramPath).push_back('\0');

    const ConventionalBlock placed = memory.AllocConventional(static_cast<uint32_t>(block.size()));
    std::memcpy(placed.data, block.data(), block.size());
    psp_.data[PspEnvironmentWord] = static_cast<uint8_t>(placed.segment);
    psp_.data[PspEnvironmentWord + 1] = static_cast<uint8_t>(placed.segment >> 8);
}

void Dos::PrintString(const char* text) {
    const char* end = std::strchr(text, '$');
    if (output_)
        output_(std::string_view(text, end ? static_cast<size_t>(end - text) : std::strlen(text)));
}

int Dos::ReadKey() {
    if (!typed_.empty()) {
        char key = typed_.front();
        typed_.pop_front();
        // The cast keeps typed keys within 0 to 255, so a byte of FFh is not mistaken for -1.
        return static_cast<uint8_t>(key);
    }
    return keys_ ? keys_() : -1;
}

uint16_t Dos::PspWord(uint16_t offset) const {
    // The sum is wider than 16 bits, so offset FFFFh gives 10000h and is refused instead of
    // wrapping to 0.
    if (offset + 1u >= PspSize) return 0;
    return static_cast<uint16_t>(psp_.data[offset] | psp_.data[offset + 1] << 8);
}

} // namespace orv
