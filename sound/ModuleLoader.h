// The S3M module as the player sees it: the header values it keeps, the per-instrument middle-C
// rates, the song position, and bounded reads of the module image that it plays in place.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

// The module stored with the program, and the block it is read into; the rest of the block is
// the readable margin that the devices' reads past a sample's end fall into.
inline constexpr uint32_t ModuleSize = 443896;
inline constexpr uint32_t ModuleAreaSize = 600000;
// The furthest a device reads past a sample's end: the mixer's last chunk (the UltraSound upload
// reads 512). Samples are clamped to end this far before the end of the block.
inline constexpr uint32_t SampleOverrun = 1152;
inline constexpr uint32_t SampleLimit = ModuleAreaSize - SampleOverrun;

inline constexpr uint32_t MaxInstruments = 99;
inline constexpr uint8_t OrderSkip = 254;
inline constexpr uint8_t OrderEnd = 255;
inline constexpr uint16_t DefaultMiddleC = 8363;
inline constexpr uint8_t RowsPerPattern = 64;

// Fields of the S3M file header and of an instrument header, as offsets.
namespace S3mHeader {
inline constexpr uint32_t OrderCount = 0x20;
inline constexpr uint32_t InstrumentCount = 0x22;
inline constexpr uint32_t PatternCount = 0x24;
inline constexpr uint32_t InitialSpeed = 0x31;
inline constexpr uint32_t InitialTempo = 0x32;
inline constexpr uint32_t ChannelSettings = 0x40;
inline constexpr uint32_t Signature = 0x2C; // "SCRM"
inline constexpr uint32_t OrderList = 0x60;
} // namespace S3mHeader

namespace S3mInstrument {
inline constexpr uint32_t Segment = 0x0E; // low word of the sample's paragraph
inline constexpr uint32_t Length = 0x10;
inline constexpr uint32_t LoopBegin = 0x14;
inline constexpr uint32_t LoopEnd = 0x18;
inline constexpr uint32_t Volume = 0x1C;
inline constexpr uint32_t Flags = 0x1F; // bit 0: loop on
inline constexpr uint32_t MiddleC = 0x20;
inline constexpr uint32_t FieldsEnd = 0x24; // the bytes the player reads
} // namespace S3mInstrument

// The module image given to SoundLoadModule; ModuleAreaSize bytes are readable there.
extern uint8_t* LoadedModule;

extern uint16_t OrderCount;
extern uint8_t InstrumentCount;
extern uint8_t PatternCount;
// Channel settings that are not 255; the sequencer plays channels 0 to ChannelCount - 1.
extern uint8_t ChannelCount;
// Middle-C rate per instrument, 8363 where the module gives none.
extern std::array<uint16_t, MaxInstruments> C2spdTable;

// Song position.
extern uint32_t PatternPosition; // offset of the next row's packed data
extern uint32_t NextOrder;       // order-list entry after the one whose pattern plays
extern uint8_t RowCounter;       // rows of the current pattern already processed

// Reads of the loaded module, little-endian; bytes beyond the block read as 0.
uint8_t ModuleByte(uint32_t offset);
uint16_t ModuleWord(uint32_t offset);
uint32_t ModuleLong(uint32_t offset);

// Where instrument k's header starts, and where its sample data starts.
uint32_t InstrumentHeader(uint32_t k);
uint32_t SampleData(uint32_t k);

// Positions the song on the first playable order entry from `index`, wrapping once from the
// end of the list to its start when `index` is not 0; false when there is none.
bool OrderLookup(uint32_t index);

// Whether `size` bytes at `image` carry the S3M signature where a module has it. The player itself
// does not look; readers of files that may hold something else do.
bool HasModuleSignature(const uint8_t* image, uint32_t size);

// Makes the module at `image` playable (function 7 of SoundDriver); false when it has no
// playable order entry or cannot be played safely.
bool SoundLoadModule(uint8_t* image);

} // namespace orv
