/*
 * Plays the song as a stream of ticks. PlayTick advances the running effects and, when the row's
 * ticks are used up, calls PlayRow, which decodes the next packed row into ChannelState and moves
 * the song position on. Notes become periods and then sample steps, while VoiceUpdate collects
 * what changed on each channel. A module must be loaded and PacingReset called before the first
 * tick, because the tick counters start at 0.
 */
#include "sound/Sequencer.h"

#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/Effects.h"
#include "sound/ModuleLoader.h"
#include "sound/SoundBackend.h"

#include <algorithm>

namespace orv {

uint32_t Speed = 0;
uint32_t TickRate = 0;
uint32_t TicksLeft = 0;
uint32_t SamplesPerTick = 0;
uint32_t SamplesToTick = 0;
bool FirstTick = false;
bool BreakPending = false;
PatternLoopState PatternLoop;

namespace {

constexpr uint8_t NoNote = 255;
constexpr uint8_t NoteCut = 254;
constexpr uint8_t MaxVolume = 64;

// Packed-row entry bits.
constexpr uint8_t ChannelMask = 31;
constexpr uint8_t HasNote = 0x20;
constexpr uint8_t HasVolume = 0x40;
constexpr uint8_t HasEffect = 0x80;

// Semitones 12-15 have no period; such a byte is taken as no note.
bool IsNote(uint8_t note) {
    return note != NoNote && (note & 15) < PeriodTable.size();
}

void LoadSample(uint8_t c) {
    const uint8_t k = ChannelState.instrument[c];
    if (k >= InstrumentCount) {
        // No such instrument: nothing to play (only a module without instruments gets here).
        ChannelState.playing[c] = false;
        ChannelState.sample[c] = 0;
        // With length and loop end both 0, the mixer would find the sample ended at once.
        ChannelState.length[c] = ChannelState.loopBegin[c] = ChannelState.loopEnd[c] = 0;
        return;
    }
    const uint32_t header = InstrumentHeader(k);
    ChannelState.sample[c] = SampleData(k);
    ChannelState.length[c] = ModuleLong(header + S3mInstrument::Length);
    ChannelState.loopBegin[c] = ModuleLong(header + S3mInstrument::LoopBegin);
    ChannelState.loopEnd[c] = ModuleLong(header + S3mInstrument::LoopEnd);
}

void StartNote(uint8_t c, uint8_t note, bool portamento) {
    const uint32_t period = NoteToPeriod(note, ChannelState.instrument[c]);
    ChannelState.targetPeriod[c] = period;
    // A portamento note only sets the target; the sounding pitch stays where it is.
    if (portamento) return;
    ChannelState.period[c] = period;
    PeriodToStep(c, period);
}

// Note and instrument columns of an entry; `pos` is at the note byte.
uint32_t ParseNote(uint8_t c, uint32_t pos, bool portamento) {
    const uint8_t note = ModuleByte(pos++);
    if (note == NoteCut) {
        ChannelState.playing[c] = false;
        ChannelState.VoiceUpdate[c] |= VoiceStop;
        // The instrument byte is still in the stream after a cut and has to be stepped over.
        return pos + 1;
    }
    const uint8_t instrument = ModuleByte(pos++);
    // An instrument the module does not have is ignored, as if none were named.
    const bool instrumentGiven = instrument != 0 && instrument <= InstrumentCount;
    // The file counts instruments from 1 and the tables from 0. This must precede StartNote and
    // LoadSample, which both use the channel's instrument.
    if (instrumentGiven) ChannelState.instrument[c] = instrument - 1;
    ChannelState.playing[c] = true;
    const bool hasNote = IsNote(note);
    // A portamento note keeps the sample position, so the sound slides on without restarting.
    if (!portamento && hasNote) {
        ChannelState.VoiceUpdate[c] |= VoiceRestart;
        ChannelState.position[c] = 0;
        ChannelState.fraction[c] = 0;
    }
    ChannelState.VoiceUpdate[c] |= VoiceSetVolume;
    if (hasNote) StartNote(c, note, portamento);
    LoadSample(c);
    if (instrumentGiven) {
        const uint8_t volume =
            ModuleByte(InstrumentHeader(ChannelState.instrument[c]) + S3mInstrument::Volume);
        // The instrument's own volume is set here, before ParseRow reads the volume column, so
        // that an explicit volume in the entry wins.
        ChannelState.volume[c] = std::min(volume, MaxVolume);
    }
    return pos;
}

// Parses the row at PatternPosition; returns the position after its terminating 0.
uint32_t ParseRow() {
    uint32_t pos = PatternPosition;
    for (uint8_t w = ModuleByte(pos++); w != 0; w = ModuleByte(pos++)) {
        // An entry byte of A3h means channel 3 with note and effect: note, instrument, effect and
        // parameter bytes follow.
        const uint8_t c = w & ChannelMask;
        if (w & HasNote) {
            bool portamento = false;
            if (w & HasEffect) {
                // Whether the note is a portamento must be known before it starts, so the effect
                // number is read ahead, past the note and instrument bytes and a volume byte if
                // there is one.
                const uint32_t effectAt = pos + 2 + ((w & HasVolume) ? 1 : 0);
                portamento = ModuleByte(effectAt) == EffectNumber('G');
            }
            pos = ParseNote(c, pos, portamento);
        }
        if (w & HasVolume) {
            ChannelState.volume[c] = std::min(ModuleByte(pos++), MaxVolume);
            ChannelState.VoiceUpdate[c] |= VoiceSetVolume;
        }
        if (w & HasEffect) {
            const uint8_t effect = ModuleByte(pos++);
            const uint8_t raw = ModuleByte(pos++);
            // Numbers beyond Z name no effect.
            ChannelState.effect[c] = effect < EffectCount ? effect : 0;
            // A parameter of 0 leaves the channel's last one in force, while StartEffect still
            // gets the raw 0.
            if (raw != 0) ChannelState.parameter[c] = raw;
            if (ChannelState.effect[c] < TickZeroEffectCount) StartEffect(c, raw);
        } else {
            ChannelState.effect[c] = 0;
        }
    }
    return pos;
}

} // namespace

void PacingReset() {
    // Whole frames only: a MixRate of 22222 at 50 ticks a second gives 444. TickRate must not be
    // 0.
    SamplesPerTick = MixRate / TickRate;
    SamplesToTick = SamplesPerTick;
    TicksLeft = Speed;
}

void PlayTick() {
    // Fill sizes its next piece by this, so it has to be reloaded on every tick.
    SamplesToTick = SamplesPerTick;
    for (uint8_t c = 0; c < ChannelCount; ++c) {
        if (ChannelState.enabled[c] && ChannelState.effect[c] != 0) TickEffect(c);
    }
    // Cleared after the effects have run, so they see it true on the first tick after a row. At
    // speed 6 a row's effects run on six ticks, and the sixth then brings in the next row.
    FirstTick = false;
    if (--TicksLeft == 0) PlayRow();
}

void PlayRow() {
    FirstTick = true;
    for (uint32_t c = 0; c < MaxChannels; ++c) {
        ChannelState.effect[c] = 0;
        ChannelState.arpeggioCounter[c] = 0;
        ChannelState.vibratoUsed[c] = false;
    }
    TicksLeft = Speed;
    // Cleared before parsing, so that the test at the end sees only a break raised since then.
    BreakPending = false;
    uint32_t next = ParseRow();
    EndVibrato();
    if (SoundDevice != nullptr && SoundDevice->afterRow != nullptr) SoundDevice->afterRow();
    if (PatternLoop.startSet && PatternLoop.jumpPending) {
        if (--PatternLoop.passes == 0) {
            PatternLoop = {};
        } else {
            PatternLoop.jumpPending = false;
            // The increment below brings this to PatternLoop.row; for row 0 it passes through 255
            // and wraps to 0.
            RowCounter = PatternLoop.row - 1;
            next = PatternLoop.position;
        }
    }
    PatternPosition = next;
    ++RowCounter;
    // Must follow the two updates above: OrderLookup overwrites both PatternPosition and
    // RowCounter with the start of the next pattern.
    if (RowCounter >= RowsPerPattern || BreakPending) OrderLookup(NextOrder);
}

uint32_t NoteToPeriod(uint8_t note, uint8_t k) {
    const uint32_t octave = note >> 4;
    uint32_t v = 133808u * PeriodTable[note & 15];
    // Each octave halves the period, and the last bit shifted out rounds it: 27 at octave 2 gives
    // 6 + 1 = 7. Octave 0 is left out because its shift count would be negative.
    if (octave != 0) v = (v >> octave) + ((v >> (octave - 1)) & 1);
    // As 133808 is 16 * 8363, an instrument at rate 8363 gets the table's own value at octave 4. A
    // higher rate gives a shorter period. The loader puts no 0 in C2spdTable.
    return v / C2spdTable[k];
}

void PeriodToStep(uint8_t c, uint32_t period) {
    // Period 0 counts as 1, which avoids dividing by zero.
    const uint32_t rate = period != 0 ? PeriodClock / period : PeriodClock;
    ChannelState.stepInteger[c] = rate / MixRate;
    // The remainder becomes a 32-bit fraction: a rate of 33333 at MixRate 22222 gives step 1 and
    // fraction 80000000h. The shift needs 64 bits.
    ChannelState.stepFraction[c] =
        static_cast<uint32_t>((static_cast<uint64_t>(rate % MixRate) << 32) / MixRate);
}

void UpdatePitch(uint8_t c, uint32_t period) {
    // A device with its own pitch hook takes the period itself; otherwise the mixer's step fields
    // are updated. StartNote sets those fields directly and does not pass through here.
    if (SoundDevice != nullptr && SoundDevice->updatePitch != nullptr) {
        SoundDevice->updatePitch(c, period);
    } else {
        PeriodToStep(c, period);
    }
}

} // namespace orv
