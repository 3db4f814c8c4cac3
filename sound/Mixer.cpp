/*
 * Turns the channels' samples into output bytes just behind the DMA controller's reading point.
 * Refill finds how far the controller has moved and hands the gap to Fill, in two parts when it
 * crosses the ring's end. Fill cuts each part at the sequencer's ticks, has every piece summed
 * into MixBuffer channel by channel, and then clips the sums into the ring. FillPosition and
 * SamplesToTick carry the state from one call to the next, so parts must be filled in playing
 * order.
 */
#include "sound/Mixer.h"

#include "platform/Platform.h"
#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/MixTables.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"

#include <algorithm>

namespace orv {

int16_t* MixBuffer = nullptr;
uint8_t* DmaBuffer = nullptr;
uint32_t DmaBufferPhysical = 0;
uint32_t FillPosition = 0;
MixerFlagState MixerFlags;

namespace {

constexpr uint16_t DmaAddressPort = 0x02; // channel 1's current address
constexpr uint32_t EstimateSlack = 128;
constexpr uint32_t ExtraReadings = 3;

// The inner loop: one sample byte per output frame, read before the 32.32 position advances,
// scaled through the volume row and added into every `Stride`-th word.
template <uint32_t Stride>
const uint8_t* MixFrames(const uint8_t* sample, uint32_t& fraction, uint32_t stepInteger,
                         uint32_t stepFraction, const int16_t* row, int16_t* out, uint32_t n) {
    uint32_t f = fraction;
    for (uint32_t k = 0; k < n; ++k) {
        out[k * Stride] = static_cast<int16_t>(out[k * Stride] + row[*sample]);
        uint32_t next = f + stepFraction;
        // The fraction is 32 bits wide, so a sum smaller than the old fraction has wrapped, which
        // is the carry into the whole position.
        sample += stepInteger + (next < f);
        f = next;
    }
    fraction = f;
    return sample;
}

uint32_t WordsPerFrame() {
    return SoundDriverState.stereo ? 2 : 1;
}

} // namespace

void MixChannel(uint8_t c, uint32_t count, uint32_t offset) {
    ChannelFields& ch = ChannelState;
    MixerFlags = {};
    uint32_t end = ch.length[c];
    // A loopEnd of 0 means no loop, and play then runs to the sample's length.
    if (ch.loopEnd[c] != 0) {
        end = ch.loopEnd[c];
        MixerFlags.sampleLoops = true;
    }
    // Volume 48 under a master volume of 32 picks row 24. The limit keeps the row inside the
    // 65-row table.
    const uint32_t row = std::min<uint32_t>(ch.volume[c] * MasterVolume >> 6, VolumeLevels - 1);
    const int16_t* volumeRow = VolumeTable + row * 256;
    const uint8_t* sample = LoadedModule + ch.sample[c];
    const uint32_t stride = WordsPerFrame();
    uint32_t remaining = count;
    uint32_t position = ch.position[c];
    uint32_t fraction = ch.fraction[c];
    while (remaining > 0) {
        // A position already at or past the end would make the estimate wrap round and read far
        // beyond the sample: it is treated as the end reached.
        if (position < end) {
            // The estimate leaves out the fraction and may run past the end. Each frame moves at
            // most stepInteger + 1 bytes, so n frames overshoot by at most 128 + n; with 1024
            // frames that is 1152, the SampleOverrun margin the loader keeps. Larger counts would
            // break this bound.
            uint32_t n = ch.stepInteger[c] != 0
                             ? (end - position + EstimateSlack) / ch.stepInteger[c]
                             : remaining;
            n = std::min(n, remaining);
            // A step longer than the distance left plus the slack gives no frames: 100 bytes left
            // at step 300 is 228 / 300 = 0. Without this exit neither position nor remaining would
            // change and the loop would not end.
            if (n == 0) {
                MixerFlags.sampleEnded = true;
                break;
            }
            int16_t* out = MixBuffer + offset;
            const uint8_t* from = sample + position;
            const uint8_t* to = stride == 1 ? MixFrames<1>(from, fraction, ch.stepInteger[c],
                                                           ch.stepFraction[c], volumeRow, out, n)
                                            : MixFrames<2>(from, fraction, ch.stepInteger[c],
                                                           ch.stepFraction[c], volumeRow, out, n);
            position += static_cast<uint32_t>(to - from);
            offset += n * stride;
            remaining -= n;
            if (position < end) continue;
        }
        const uint32_t loopLength = end - ch.loopBegin[c];
        if (!MixerFlags.sampleLoops || loopLength == 0) {
            MixerFlags.sampleEnded = true;
            break;
        }
        // Folds the overshoot back into the loop: with a loop from 1000 to 1500, position 1620
        // becomes 1120. The loader keeps loopBegin at or below loopEnd, so the subtraction cannot
        // wrap.
        position = ch.loopBegin[c] + (position - ch.loopBegin[c]) % loopLength;
    }
    ch.position[c] = position;
    ch.fraction[c] = fraction;
}

void MixAllChannels(uint32_t count, uint32_t offset) {
    ChannelFields& ch = ChannelState;
    const uint32_t stride = WordsPerFrame();
    for (uint8_t c = 0; c < ChannelCount; ++c) {
        if (!(ch.playing[c] && ch.enabled[c])) {
            // A disabled channel loses its playing state too, so it stays silent after being
            // enabled until a row entry with a note column sets it again.
            ch.playing[c] = false;
            continue;
        }
        // Stereo words alternate left and right, so a right channel starts one word later.
        uint32_t o = offset + (stride == 2 && ch.right[c] ? 1 : 0);
        for (uint32_t done = 0; done < count; done += ChunkFrames) {
            uint32_t piece = std::min(ChunkFrames, count - done);
            MixChannel(c, piece, o);
            o += piece * stride;
            if (MixerFlags.sampleEnded) {
                ch.playing[c] = false;
                break;
            }
        }
    }
}

void Fill(uint32_t offset, uint32_t bytes) {
    std::fill(MixBuffer, MixBuffer + bytes, MixSilence);
    const uint32_t stride = WordsPerFrame();
    const uint32_t total = bytes / stride;
    uint32_t mixed = 0;
    // With 1000 frames wanted, 300 left to the tick and 440 per tick, the pieces are 300, 440 and
    // 260, and SamplesToTick ends at 180. If a block ends exactly on a tick, SamplesToTick is left
    // at 0 and the next call runs the tick before mixing anything.
    uint32_t piece = std::min(total, SamplesToTick);
    if (piece > 0) MixAllChannels(piece, 0);
    while (mixed + piece < total) {
        mixed += piece;
        PlayTick();
        piece = std::min(total - mixed, SamplesToTick);
        MixAllChannels(piece, mixed * stride);
    }
    SamplesToTick -= piece;

    // Sums beyond the clip table's range (many loud channels) are held at its ends.
    auto clip = [](int32_t word) {
        return ClipTable[static_cast<uint32_t>(std::clamp<int32_t>(word, 0, ClipTableSize - 1))];
    };
    uint8_t* ring = DmaBuffer + offset;
    if (stride == 1) {
        for (uint32_t i = 0; i < bytes; ++i) ring[i] = clip(MixBuffer[i]);
        return;
    }
    for (uint32_t j = 0; j < total; ++j) {
        const int32_t l = MixBuffer[2 * j] - MixSilence;
        const int32_t r = MixBuffer[2 * j + 1] - MixSilence;
        // Each side takes 5/4 of itself and 2/4 of the other: l = 100 with r = 0 gives words 1149
        // and 1074. Both sides are read before either is written out.
        ring[2 * j] = clip(MixSilence + ((5 * l + 2 * r) >> 2));
        ring[2 * j + 1] = clip(MixSilence + ((5 * r + 2 * l) >> 2));
    }
}

namespace {

uint32_t ReadPlayPosition() {
    // The port yields the low byte and then the high byte on successive reads; an interrupt
    // handler using the controller in between would upset that order.
    DisableInterrupts();
    const uint8_t low = PortIn8(DmaAddressPort);
    const uint8_t high = PortIn8(DmaAddressPort);
    EnableInterrupts();
    return static_cast<uint16_t>((low | high << 8) - DmaBufferPhysical);
}

} // namespace

void Refill() {
    // The two bytes of one reading can straddle a carry; a later reading that is lower shows it.
    uint32_t p = ReadPlayPosition();
    for (uint32_t i = 0; i < ExtraReadings; ++i) {
        // If the address goes from 01FFh to 0200h between the two bytes, the reading is 02FFh, and
        // the next one, near 0200h, exposes it.
        const uint32_t again = ReadPlayPosition();
        if (again < p) {
            p = again;
            break;
        }
    }
    // Keeps the offset inside the 4096-byte ring and rounds it down to a multiple of 4, as Fill
    // requires.
    p &= 0xFFC;
    // A full lap of the ring looks the same as no movement, so calls must come more often than
    // once per lap.
    if (p == FillPosition) return;
    if (p > FillPosition) {
        Fill(FillPosition, p - FillPosition);
    } else {
        Fill(FillPosition, RingBytes - FillPosition);
        if (p != 0) Fill(0, p);
    }
    FillPosition = p;
}

} // namespace orv
