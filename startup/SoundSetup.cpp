/*
 * Settles which sound card to drive, then brings the module into memory and starts the driver with
 * it. ChooseSoundCard has to run first: it reserves ModuleImage and fills the card, IRQ and port
 * globals, from the environment if ReadUltrasnd succeeds and otherwise from the menu. LoadModule
 * reads into that memory and passes those globals to SoundInit. ReadUltrasnd and ParseNumber share
 * the Environment cursor, each call going on where the last one stopped. MenuKeysFor goes the
 * other way, from settings to the keys that select them.
 */
#include "startup/SoundSetup.h"

#include "platform/Platform.h"
#include "sound/ModuleLoader.h"
#include "sound/SoundDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orv {

uint8_t SoundCard = SoundBlasterCard;
// IRQ and port keep their values when the answer is no sound, as that path skips both prompts;
// SoundInit is given them all the same.
uint8_t CardIrq = 7;
uint16_t CardPort = 0x220;
uint8_t MixRateIndex = 6;
uint8_t* ModuleImage = nullptr;

// The closing $ ends the string for the DOS print call and is not shown.
const char CardMenuText[] = "What soundcard do you have?\r\n"
                            "1] Sound Blaster\r\n"
                            "2] Gravis Ultrasound\r\n"
                            "3] Sound Blaster Pro\r\n"
                            "Q] No sound\r\n$";
const char IrqPromptText[] = "Choose IRQ: 1=2, 2=3, 3=5, 4=7, 5=11, 6=15\r\n$";
const char PortPromptText[] = "Choose I/O port: 1=210h, 2=220h etc..\r\n$";
const char ModuleFileName[] = "orv.exe";

EnvironmentCursor Environment;

namespace {

// Offset 2Ch of the PSP holds the segment of the program's environment block.
constexpr uint16_t EnvironmentSegmentWord = 0x2C;
constexpr char UltrasndName[] = "ULTRASND";
constexpr uint32_t UltrasndNameLength = sizeof UltrasndName - 1;
constexpr uint8_t HighestIrq = 15;

// Prints `prompt` and reads keys until one of "1" to "6"; returns its index.
uint8_t AskChoice(const char* prompt) {
    for (;;) {
        DosPrintString(prompt);
        const auto index = static_cast<uint8_t>(DosReadKey() - '1');
        // The subtraction wraps in uint8_t, so one comparison rejects keys on both sides: '0'
        // gives 255 and '7' gives 6, and the prompt is printed again. The size of IrqChoices
        // serves the ports too, since both arrays have six entries.
        if (index < IrqChoices.size()) return index;
    }
}

// Where the string that starts at `start` ends (its NUL, or the end of the block).
uint32_t StringEnd(const SegmentView& block, uint32_t start) {
    const auto* nul =
        static_cast<const uint8_t*>(std::memchr(block.data + start, 0, block.size - start));
    return nul != nullptr ? static_cast<uint32_t>(nul - block.data) : block.size;
}

[[noreturn]] void FailModule(int32_t file, const char* reason) {
    std::fprintf(stderr, "orv: %s %s\n", FileHostName(file), reason);
    PlatformExit(1);
}

// The card the show cannot start is named with the place it was looked for.
[[noreturn]] void FailCard() {
    const char* name =
        (SoundCard & CardTypeMask) == SoundBlasterProCard ? "Sound Blaster Pro" : "Sound Blaster";
    std::fprintf(stderr, "orv: no %s answers at port %Xh\n", name, CardPort);
    PlatformExit(1);
}

} // namespace

void ChooseSoundCard() {
    // Reserved ahead of the early returns below, because LoadModule fills it whatever the card,
    // even for no sound.
    ModuleImage = AllocExtended(ModuleAreaSize);
    if (ModuleImage == nullptr) PlatformExit(1);
    if (ReadUltrasnd()) {
        SoundCard = UltraSoundCard;
        return;
    }
    DosPrintString(CardMenuText);
    switch (DosReadKey()) {
    case '1':
        SoundCard = SoundBlasterCard;
        break;
    case '2':
        SoundCard = UltraSoundCard;
        break;
    case '3':
        SoundCard = SoundBlasterProCard;
        break;
    // Any key other than 1 to 3 means no sound, not just Q.
    default:
        SoundCard = NoSoundCard;
        return;
    }
    CardIrq = IrqChoices[AskChoice(IrqPromptText)];
    CardPort = PortChoices[AskChoice(PortPromptText)];
}

bool ReadUltrasnd() {
    const SegmentView block = ConventionalSegment(PspWord(EnvironmentSegmentWord));
    uint32_t start = 0;
    // An empty string ends the environment; the size check stops the walk if the block ends
    // without one.
    while (start < block.size && block.data[start] != 0) {
        const uint32_t end = StringEnd(block, start);
        if (end - start >= UltrasndNameLength &&
            std::memcmp(block.data + start, UltrasndName, UltrasndNameLength) == 0) {
            // The numbers are read from this variable's value alone: a short value is no card,
            // rather than numbers taken from the variables after it.
            Environment = {block.data, start + UltrasndNameLength, end};
            // For a value of 220,1,1,11,7 this gives port 220h, passes over the two DMA numbers,
            // takes IRQ 11 and leaves the 7 unread.
            const std::optional<uint32_t> port = ParseNumber(16);
            const bool dmaRead = ParseNumber(16) && ParseNumber(16);
            const std::optional<uint32_t> irq = ParseNumber(10);
            // Nothing is stored until all the checks pass, so a refused value leaves CardPort and
            // CardIrq untouched and the menu takes over.
            if (!port || !dmaRead || !irq || *irq > HighestIrq) return false;
            CardPort = static_cast<uint16_t>(*port);
            CardIrq = static_cast<uint8_t>(*irq);
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::optional<uint32_t> ParseNumber(uint32_t base) {
    EnvironmentCursor& e = Environment;
    const auto isDigit = [&](uint32_t at) { return e.text[at] >= '0' && e.text[at] <= '9'; };
    while (e.position < e.end && !isDigit(e.position)) ++e.position;
    if (e.position == e.end) return std::nullopt;
    uint32_t value = 0;
    for (; e.position < e.end && isDigit(e.position); ++e.position) {
        // In base 16 the text 220 goes 2, 34, 544, which is 220h.
        value = value * base + (e.text[e.position] - '0');
    }
    // Stepping over the separator is bounded, so the cursor stops at the end and a further call
    // returns nothing.
    if (e.position < e.end) ++e.position;
    return value;
}

void LoadModule() {
    const int32_t file = FileOpen(ModuleFileName);
    if (file < 0) {
        std::fprintf(stderr, "orv: the music cannot be read: %s\n", FileOpenFailure());
        PlatformExit(1);
    }
    if (FileSeekFromEnd(file, ModuleSize) < 0) FailModule(file, "is shorter than the music module");
    if (FileRead(file, ModuleImage, ModuleSize) != static_cast<int32_t>(ModuleSize)) {
        FailModule(file, "cannot be read");
    }
    // A file cut short or grown at its end holds something else where the module should be.
    if (!HasModuleSignature(ModuleImage, ModuleSize))
        FailModule(file, "does not end with a music module");
    // The signature is checked before this point, so a file without a module is refused before the
    // driver is started.
    if (!SoundInit(SoundCard, MixRateIndex, CardIrq, CardPort)) FailCard();
    if (!SoundLoadModule(ModuleImage))
        FailModule(file, "ends with a music module that cannot be played");
    // Left open until here because FailModule needs the handle to name the file; the failure paths
    // leave through PlatformExit instead.
    FileClose(file);
}

std::optional<std::string> MenuKeysFor(uint8_t card, uint8_t irq, uint16_t port) {
    if (card == NoSoundCard) return "q";
    const auto irqKey = std::find(IrqChoices.begin(), IrqChoices.end(), irq);
    const auto portKey = std::find(PortChoices.begin(), PortChoices.end(), port);
    if (card > SoundBlasterProCard || irqKey == IrqChoices.end() || portKey == PortChoices.end()) {
        return std::nullopt;
    }
    return std::string{static_cast<char>('1' + card),
                       static_cast<char>('1' + (irqKey - IrqChoices.begin())),
                       static_cast<char>('1' + (portKey - PortChoices.begin()))};
}

} // namespace orv
