/*
 * Takes over a module image in place and leaves it in a state the sequencer and devices can read
 * without further checks on sample bounds. SoundLoadModule reads the header counts first, since
 * the pointer lists are located by them, then rewrites the instrument fields, verifies them all,
 * finds the first pattern and only then calls the device. The later stages read the same image
 * through the bounded accessors, so it must stay in memory while the song plays.
 */
#include "sound/ModuleLoader.h"

#include "sound/Channels.h"
#include "sound/Sequencer.h"
#include "sound/SoundBackend.h"

#include <algorithm>

namespace orv {

uint8_t* LoadedModule = nullptr;

uint16_t OrderCount = 0;
uint8_t InstrumentCount = 0;
uint8_t PatternCount = 0;
uint8_t ChannelCount = 4;
std::array<uint16_t, MaxInstruments> C2spdTable = [] {
    std::array<uint16_t, MaxInstruments> rates{};
    rates.fill(DefaultMiddleC);
    return rates;
}();

uint32_t PatternPosition = 0;
uint32_t NextOrder = 0;
uint8_t RowCounter = 0;

namespace {

constexpr uint8_t DefaultSpeed = 6;

void WriteModuleLong(uint32_t offset, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i)
        LoadedModule[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void ReadChannelSettings() {
    uint8_t count = 0;
    for (uint32_t c = 0; c < MaxChannels; ++c) {
        const uint8_t setting = ModuleByte(S3mHeader::ChannelSettings + c);
        ChannelState.enabled[c] = false;
        if (setting == 255) continue;
        ++count;
        // The top bit mutes a channel that still counts: setting 136 is counted, disabled and on
        // the right, because its low seven bits give 8.
        ChannelState.enabled[c] = setting < 128;
        ChannelState.right[c] = (setting & 127) >= 8;
    }
    ChannelCount = count;
}

// Marks a non-looping instrument in the image, as the devices expect, and cuts its length, loop
// end and loop begin back so that every read a device makes past them stays inside the block.
// False when the header or the sample's start lies outside.
bool PrepareInstrument(uint32_t k) {
    const uint32_t header = InstrumentHeader(k);
    // A header pointer can reach 65535 * 16 = 1048560, well past the block. The test subtracts
    // from the constant, so it cannot overflow.
    if (header > ModuleAreaSize - S3mInstrument::FieldsEnd) return false;
    const uint16_t rate = ModuleWord(header + S3mInstrument::MiddleC);
    C2spdTable[k] = rate != 0 ? rate : DefaultMiddleC;
    if ((ModuleByte(header + S3mInstrument::Flags) & 1) == 0) {
        for (uint32_t field : {S3mInstrument::LoopBegin, S3mInstrument::LoopEnd}) {
            LoadedModule[header + field] = 0;
            LoadedModule[header + field + 1] = 0;
        }
    }
    const uint32_t start = SampleData(k);
    if (start > SampleLimit) return false;
    // The order of the three cuts gives loopBegin <= loopEnd <= length. A sample at 590000 with
    // length 20000 is cut to 598848 - 590000 = 8848, and a loop end of 12000 then also becomes
    // 8848. The start is tested first because the subtraction would wrap otherwise.
    const uint32_t length =
        std::min(ModuleLong(header + S3mInstrument::Length), SampleLimit - start);
    const uint32_t loopEnd = std::min(ModuleLong(header + S3mInstrument::LoopEnd), length);
    const uint32_t loopBegin = std::min(ModuleLong(header + S3mInstrument::LoopBegin), loopEnd);
    WriteModuleLong(header + S3mInstrument::Length, length);
    WriteModuleLong(header + S3mInstrument::LoopEnd, loopEnd);
    WriteModuleLong(header + S3mInstrument::LoopBegin, loopBegin);
    return true;
}

// Whether instrument k's header and sample lie inside the block. The rewrites of a later
// instrument can land in an earlier one's header or in the parapointers when headers overlap
// them, so every instrument is checked again once all are written.
bool InstrumentInside(uint32_t k) {
    const uint32_t header = InstrumentHeader(k);
    if (header > ModuleAreaSize - S3mInstrument::FieldsEnd) return false;
    const uint32_t start = SampleData(k);
    const uint32_t length = ModuleLong(header + S3mInstrument::Length);
    const uint32_t loopEnd = ModuleLong(header + S3mInstrument::LoopEnd);
    return start <= SampleLimit && length <= SampleLimit - start && loopEnd <= length &&
           ModuleLong(header + S3mInstrument::LoopBegin) <= loopEnd;
}

uint32_t PatternStart(uint8_t pattern) {
    // The pattern pointers follow the order list and the instrument pointers: with 10 orders and 5
    // instruments, pattern 3's is at 96 + 10 + 10 + 6 = 122. The 2 added to the start skips the
    // pattern's length word.
    const uint32_t list = S3mHeader::OrderList + OrderCount + 2u * InstrumentCount;
    return ModuleWord(list + 2u * pattern) * 16u + 2;
}

} // namespace

uint8_t ModuleByte(uint32_t offset) {
    // The 0 given beyond the block also ends a packed row, so a row that runs off the image still
    // terminates.
    return offset < ModuleAreaSize ? LoadedModule[offset] : 0;
}

uint16_t ModuleWord(uint32_t offset) {
    return static_cast<uint16_t>(ModuleByte(offset) | ModuleByte(offset + 1) << 8);
}

uint32_t ModuleLong(uint32_t offset) {
    return ModuleWord(offset) | static_cast<uint32_t>(ModuleWord(offset + 2)) << 16;
}

uint32_t InstrumentHeader(uint32_t k) {
    return ModuleWord(S3mHeader::OrderList + OrderCount + 2 * k) * 16u;
}

uint32_t SampleData(uint32_t k) {
    return ModuleWord(InstrumentHeader(k) + S3mInstrument::Segment) * 16u;
}

bool OrderLookup(uint32_t index) {
    // A search from 0 has already covered the whole list, so only a later start earns a second
    // pass. That limit is what stops a list of nothing but skips. On false the song position is
    // left as it was.
    bool mayWrap = index != 0;
    for (;;) {
        // Past the list's stated length counts as its end, so a list without a marker still ends.
        const uint8_t entry =
            index < OrderCount ? ModuleByte(S3mHeader::OrderList + index) : OrderEnd;
        ++index;
        if (entry == OrderSkip) continue;
        if (entry == OrderEnd) {
            if (!mayWrap) return false;
            mayWrap = false;
            index = 0;
            continue;
        }
        PatternPosition = PatternStart(entry);
        NextOrder = index;
        RowCounter = 0;
        return true;
    }
}

bool HasModuleSignature(const uint8_t* image, uint32_t size) {
    constexpr char Signature[4] = {'S', 'C', 'R', 'M'};
    // The size is tested first, so an image shorter than 48 bytes is not read.
    return size >= S3mHeader::Signature + sizeof Signature &&
           std::equal(Signature, Signature + sizeof Signature, image + S3mHeader::Signature);
}

// On false the globals already describe the rejected image, and its instrument fields may have
// been rewritten, so the caller must not play it.
bool SoundLoadModule(uint8_t* image) {
    LoadedModule = image;
    OrderCount = ModuleWord(S3mHeader::OrderCount);
    InstrumentCount = static_cast<uint8_t>(ModuleWord(S3mHeader::InstrumentCount));
    PatternCount = static_cast<uint8_t>(ModuleWord(S3mHeader::PatternCount));
    const uint8_t speed = ModuleByte(S3mHeader::InitialSpeed);
    // PlayTick decrements before it tests for 0, so a speed of 0 would wrap to a huge tick count.
    Speed = speed != 0 ? speed : DefaultSpeed;
    TickRate = TempoToTickRate(ModuleByte(S3mHeader::InitialTempo));
    // PacingReset divides by TickRate.
    if (TickRate == 0) TickRate = 1;
    ReadChannelSettings();
    // The per-instrument tables have 99 entries, so this must precede the loops that index them.
    if (InstrumentCount > MaxInstruments) return false;
    for (uint32_t k = 0; k < InstrumentCount; ++k) {
        if (!PrepareInstrument(k)) return false;
    }
    for (uint32_t k = 0; k < InstrumentCount; ++k) {
        if (!InstrumentInside(k)) return false;
    }
    if (!OrderLookup(0)) return false;
    // Runs last, because a device's load may copy samples using the lengths and loop points
    // settled above.
    if (SoundDevice != nullptr && SoundDevice->load != nullptr) SoundDevice->load();
    return true;
}

} // namespace orv
