// The player's channel records. Each field is its own 32-entry array indexed by channel number, so
// that the mixer and the voice programming walk one field across all channels.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint32_t MaxChannels = 32;

// Bits of ChannelState.VoiceUpdate: UltraSound voice work left for the end of the row.
inline constexpr uint8_t VoiceRestart = 1;
inline constexpr uint8_t VoiceSetVolume = 2;
inline constexpr uint8_t VoiceStop = 4;

struct ChannelFields {
    bool enabled[MaxChannels];        // channel setting below 128
    bool playing[MaxChannels];        // the software mixer plays this channel
    uint8_t VoiceUpdate[MaxChannels]; // NOLINT(readability-identifier-naming): its bits' own name
    uint8_t volume[MaxChannels];      // 0-64
    uint8_t instrument[MaxChannels];  // 0-based
    // Whole bytes into the sample. It may lie past the end: an instrument named without a note
    // keeps it, and so does a note delay; the mixer settles the loop or the end before reading.
    uint32_t position[MaxChannels];
    uint32_t fraction[MaxChannels]; // units of 2^-32 byte
    bool right[MaxChannels];        // stereo side; left when clear
    uint32_t sample[MaxChannels];   // offset of the sample data in the loaded module
    uint32_t length[MaxChannels];
    uint32_t targetPeriod[MaxChannels];
    uint8_t effect[MaxChannels];          // 0 none, 1-26 for A-Z
    uint8_t parameter[MaxChannels];       // last nonzero parameter of any effect
    uint8_t slideMemory[MaxChannels];     // D, K, L
    uint8_t portamentoSpeed[MaxChannels]; // G
    uint8_t vibratoMemory[MaxChannels];   // speed in the high nibble, depth in the low
    uint32_t period[MaxChannels];
    uint8_t vibratoPosition[MaxChannels]; // 0-63
    uint8_t arpeggioCounter[MaxChannels]; // 0-2
    uint8_t retriggerCounter[MaxChannels];
    bool vibratoUsed[MaxChannels];   // this row continues a vibrato
    bool vibratoActive[MaxChannels]; // the pitch is currently modulated
    uint32_t loopBegin[MaxChannels];
    uint32_t loopEnd[MaxChannels];      // 0: the sample does not loop
    uint32_t stepInteger[MaxChannels];  // whole bytes per output frame
    uint32_t stepFraction[MaxChannels]; // units of 2^-32 byte per output frame
};

// All channels enabled and everything else zero until a module is loaded.
extern ChannelFields ChannelState;

} // namespace orv
