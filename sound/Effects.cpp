/*
 * Carries out effects in two stages, each a table lookup by ChannelState.effect: StartEffect acts
 * while the row is parsed, TickEffect on the ticks that follow. Handlers work on ChannelState,
 * hand new pitches to UpdatePitch and report other changes to the sound device through Notify. An
 * effect that must act once per row sets its number to 0, whose table entry is null, so later
 * ticks skip it. EndVibrato then restores the pitch of channels whose row did not continue a
 * vibrato.
 */
#include "sound/Effects.h"

#include "sound/Channels.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundBackend.h"
#include "sound/Tables.h"

namespace orv {

namespace {

constexpr uint8_t MaxVolume = 64;

// ---- Device events ------------------------------------------------------------------------------

template <typename... Args>
void Notify(void (*SoundBackend::*event)(Args...), Args... args) {
    // Both the device and its single event pointers may be null; such an event is dropped.
    if (SoundDevice != nullptr && SoundDevice->*event != nullptr) (SoundDevice->*event)(args...);
}

void StopChannel(uint8_t c) {
    ChannelState.playing[c] = false;
    Notify(&SoundBackend::channelStopped, c);
}

// ---- Shared steps -------------------------------------------------------------------------------

void VibratoStep(uint8_t c) {
    ChannelState.vibratoActive[c] = true;
    const uint8_t memory = ChannelState.vibratoMemory[c];
    // The high nibble is the speed, and the mask wraps the position within the 64 steps of the
    // wave.
    const uint8_t position = (ChannelState.vibratoPosition[c] + (memory >> 4)) & 63;
    ChannelState.vibratoPosition[c] = position;
    const int32_t delta = ((memory & 15) * VibratoTable[position]) >> 4;
    // Only the sounding pitch is modulated; the stored period stays as it was, so EndVibrato can
    // return to it. With memory 0x48 the depth is 8 and the delta is half the table entry. A
    // negative delta still subtracts correctly, because unsigned addition wraps.
    UpdatePitch(c, ChannelState.period[c] + static_cast<uint32_t>(delta));
}

void PortamentoStep(uint8_t c) {
    const uint32_t period = ChannelState.period[c];
    const uint32_t target = ChannelState.targetPeriod[c];
    if (period == target) return;
    // Signed 64-bit arithmetic keeps a downward step from wrapping below zero. The move stops at
    // the target: from 1000 towards 1010 at speed 3, the step of 12 gives 1012, which becomes
    // 1010.
    const int64_t step = 4 * ChannelState.portamentoSpeed[c];
    const int64_t moved = period < target ? period + step : period - step;
    const bool reached = period < target ? moved >= target : moved <= target;
    ChannelState.period[c] = reached ? target : static_cast<uint32_t>(moved);
    UpdatePitch(c, ChannelState.period[c]);
}

uint8_t ClampVolume(int32_t volume) {
    return static_cast<uint8_t>(volume < 0 ? 0 : volume > MaxVolume ? MaxVolume : volume);
}

// ---- Tick 0 -------------------------------------------------------------------------------------

void SetSpeed(uint8_t c, uint8_t raw) {
    // Speed 0 would never end the row: it changes nothing.
    if (raw != 0) {
        Speed = raw;
        PacingReset();
    }
    ChannelState.effect[c] = 0;
}

void PositionJump(uint8_t c, uint8_t raw) {
    NextOrder = raw;
    BreakPending = true;
    ChannelState.effect[c] = 0;
}

void PatternBreak(uint8_t c, uint8_t) {
    // NextOrder is left alone, so a position jump given by another channel in the same row keeps
    // its destination.
    BreakPending = true;
    ChannelState.effect[c] = 0;
}

void VolumeSlideSetUp(uint8_t c, uint8_t raw) {
    // A zero parameter repeats the remembered slide.
    if (raw != 0) ChannelState.slideMemory[c] = raw;
    if (ChannelState.effect[c] == EffectNumber('K')) ChannelState.vibratoUsed[c] = true;
    // A slide of 0x0F also acts on tick 0; VolumeSlide skips that tick and goes on from the next
    // one.
    if (ChannelState.slideMemory[c] == 0x0F) {
        ChannelState.volume[c] = ClampVolume(ChannelState.volume[c] - 15);
    }
}

void PortamentoSpeed(uint8_t c, uint8_t raw) {
    if (raw != 0) ChannelState.portamentoSpeed[c] = raw;
}

void VibratoSetUp(uint8_t c, uint8_t raw) {
    ChannelState.vibratoUsed[c] = true;
    uint8_t& memory = ChannelState.vibratoMemory[c];
    if (raw == 0) return;
    // A zero nibble keeps its remembered half: with memory 0x48, parameter 0x05 gives 0x45 and
    // 0x30 gives 0x38.
    if ((raw & 0xF0) == 0) {
        memory = (memory & 0xF0) | raw;
    } else if ((raw & 0x0F) == 0) {
        memory = raw | (memory & 0x0F);
    } else {
        memory = raw;
    }
}

void SampleOffset(uint8_t c, uint8_t raw) {
    const uint32_t position = raw * 256u;
    ChannelState.position[c] = position;
    // The mixer cannot start at or past the sample's end (it would read on far beyond it): such
    // an offset ends the note instead.
    const uint32_t end =
        ChannelState.loopEnd[c] != 0 ? ChannelState.loopEnd[c] : ChannelState.length[c];
    // Offset 0x10 means byte 4096, which ends the note in an unlooped sample of 4000 bytes.
    if (position >= end) {
        ChannelState.playing[c] = false;
        // A restart already queued for this row must go too, or the voice would be asked to start
        // and stop at once.
        ChannelState.VoiceUpdate[c] = (ChannelState.VoiceUpdate[c] & ~VoiceRestart) | VoiceStop;
    }
}

void RetriggerSetUp(uint8_t c, uint8_t) {
    // Reading the stored parameter instead of raw lets a zero parameter reuse the last interval.
    ChannelState.retriggerCounter[c] = ChannelState.parameter[c] & 15;
    ChannelState.playing[c] = true;
    ChannelState.position[c] = 0;
    ChannelState.fraction[c] = 0;
}

void Special(uint8_t c, uint8_t raw) {
    const uint8_t x = raw & 15;
    switch (raw >> 4) {
    case 0xB:
        if (x == 0) {
            PatternLoop.position = PatternPosition;
            PatternLoop.row = RowCounter;
            PatternLoop.startSet = true;
        } else if (PatternLoop.startSet) {
            PatternLoop.jumpPending = true;
            // The count is loaded only when no loop is being counted, so meeting this row again
            // during the loop does not refill it. SB3 loads 4.
            if (!PatternLoop.counting) {
                PatternLoop.passes = x + 1;
                PatternLoop.counting = true;
            }
        }
        break;
    case 0xD:
        // Holds the note back, with its queued voice work dropped, until SpecialTick starts it.
        ChannelState.playing[c] = false;
        ChannelState.VoiceUpdate[c] = 0;
        break;
    default:
        break;
    }
}

void SetTempo(uint8_t, uint8_t raw) {
    if (raw <= 32) return;
    TickRate = TempoToTickRate(raw);
    PacingReset();
    Notify(&SoundBackend::tempoChanged);
}

using StartHandler = void (*)(uint8_t c, uint8_t raw);

// Indexed by effect number, so the entries must stay in letter order.
constexpr std::array<StartHandler, TickZeroEffectCount> StartHandlers = {
    nullptr,          // -
    SetSpeed,         // A
    PositionJump,     // B
    PatternBreak,     // C
    VolumeSlideSetUp, // D
    nullptr,          // E
    nullptr,          // F
    PortamentoSpeed,  // G
    VibratoSetUp,     // H
    nullptr,          // I
    nullptr,          // J
    VolumeSlideSetUp, // K
    VolumeSlideSetUp, // L
    nullptr,          // M
    nullptr,          // N
    SampleOffset,     // O
    nullptr,          // P
    RetriggerSetUp,   // Q
    nullptr,          // R
    Special,          // S
    SetTempo,         // T
};

// ---- Per tick ---------------------------------------------------------------------------------

void VolumeSlide(uint8_t c) {
    if (FirstTick) return;
    const uint8_t m = ChannelState.slideMemory[c];
    int32_t volume = ChannelState.volume[c];
    // The order of these tests decides the meaning. 0xF3 lowers by 3 once, 0x30 raises by 3 per
    // tick, 0x03 lowers by 3 per tick, and 0x3F raises by 3 once. 0xF0 fails the first test and so
    // raises by 15 per tick.
    if (m >= 0xF1) {
        volume -= m & 15;
        ChannelState.effect[c] = 0;
    } else if ((m & 15) == 0) {
        volume += m >> 4;
    } else if (m <= 0x0F) {
        volume -= m;
    } else {
        volume += m >> 4;
        ChannelState.effect[c] = 0;
    }
    ChannelState.volume[c] = ClampVolume(volume);
    Notify(&SoundBackend::volumeChanged, c);
    // A slide that acts once has cleared the effect by now, so the vibrato or portamento half runs
    // only with continuous slides.
    if (ChannelState.effect[c] == EffectNumber('K')) {
        VibratoStep(c);
    } else if (ChannelState.effect[c] == EffectNumber('L')) {
        PortamentoStep(c);
    }
}

// The portamento's delta for this tick; the fine variants act once per row.
uint32_t PortamentoDelta(uint8_t c) {
    const uint8_t d = ChannelState.parameter[c];
    // 0x10 moves by 64 on each tick, 0xE3 by 3 once and 0xF3 by 12 once. The call may clear the
    // effect, so use its result once per tick.
    if (d < 0xE0) return 4u * d;
    ChannelState.effect[c] = 0;
    return d < 0xF0 ? d & 15u : 4u * (d & 15u);
}

void PortamentoDown(uint8_t c) {
    if (FirstTick) return;
    // The sum is formed in 64 bits so that a period too large for its field is noticed and stops
    // the channel instead of wrapping to a high pitch.
    const uint64_t moved = uint64_t{ChannelState.period[c]} + PortamentoDelta(c);
    if (moved > UINT32_MAX) return StopChannel(c);
    ChannelState.period[c] = static_cast<uint32_t>(moved);
    UpdatePitch(c, ChannelState.period[c]);
}

void PortamentoUp(uint8_t c) {
    if (FirstTick) return;
    const int64_t moved = int64_t{ChannelState.period[c]} - PortamentoDelta(c);
    // A period of zero or less has no pitch, so the channel stops and keeps its old period.
    if (moved <= 0) return StopChannel(c);
    ChannelState.period[c] = static_cast<uint32_t>(moved);
    UpdatePitch(c, ChannelState.period[c]);
}

void Vibrato(uint8_t c) {
    if (!FirstTick) VibratoStep(c);
}

void Arpeggio(uint8_t c) {
    uint8_t& counter = ChannelState.arpeggioCounter[c];
    // The counter moves before it is used and cycles through 0, 1 and 2: J37 plays the base note,
    // 3 semitones up and 7 semitones up. The stored period stays at the base note.
    counter = counter == 2 ? 0 : counter + 1;
    const uint32_t period = ChannelState.period[c];
    const uint8_t parameter = ChannelState.parameter[c];
    if (counter == 0) return UpdatePitch(c, period);
    const uint8_t semitones = counter == 1 ? parameter >> 4 : parameter & 15;
    // Table entries are multipliers in units of 1/65536.
    UpdatePitch(c, (period * ArpeggioTable[semitones]) >> 16);
}

uint8_t RetriggerVolume(uint8_t x, uint8_t v) {
    static constexpr std::array<uint8_t, 8> Steps = {0, 1, 2, 4, 8, 16, 0, 0};
    switch (x) {
    case 6:
        return static_cast<uint8_t>(2 * v / 3);
    case 7:
        return v / 2;
    case 0xE:
        return ClampVolume(3 * v / 2);
    case 0xF:
        return ClampVolume(2 * v);
    default:
        // Codes 1-5 subtract and 9-13 add the listed step; 0 and 8 change nothing. From volume 48,
        // code 3 gives 44, code 11 gives 52, code 6 gives 32, and code 14 gives 72, clamped to 64.
        return ClampVolume(x < 8 ? v - Steps[x] : v + Steps[x - 8]);
    }
}

void Retrigger(uint8_t c) {
    uint8_t& counter = ChannelState.retriggerCounter[c];
    // Counts calls down from the low nibble, so a nibble of 3 restarts the sample on every third
    // call.
    if (--counter != 0) return;
    const uint8_t parameter = ChannelState.parameter[c];
    counter = parameter & 15;
    ChannelState.position[c] = 0;
    ChannelState.fraction[c] = 0;
    ChannelState.playing[c] = true;
    ChannelState.volume[c] = RetriggerVolume(parameter >> 4, ChannelState.volume[c]);
    Notify(&SoundBackend::retriggered, c);
}

void SpecialTick(uint8_t c) {
    uint8_t& parameter = ChannelState.parameter[c];
    const uint8_t x = parameter & 15;
    switch (parameter >> 4) {
    case 0xC:
        if (x <= 1) {
            ChannelState.effect[c] = 0;
            ChannelState.playing[c] = false;
            Notify(&SoundBackend::noteCut, c);
        } else {
            // The stored parameter is itself the countdown: SC3 becomes C2, then C1, and the third
            // call cuts the note. 0 and 1 both act on the first call.
            parameter = 0xC0 + x - 1;
        }
        break;
    case 0xD:
        if (x <= 1) {
            ChannelState.effect[c] = 0;
            ChannelState.playing[c] = true;
            Notify(&SoundBackend::delayedStart, c);
        } else {
            parameter = 0xD0 + x - 1;
        }
        break;
    case 0xE:
        // Clearing the effect keeps the multiplication from repeating: with 6 ticks left, SE2
        // gives 18 once.
        TicksLeft *= x + 1u;
        ChannelState.effect[c] = 0;
        break;
    default:
        break;
    }
}

using TickHandlerOf = void (*)(uint8_t c);

// G calls PortamentoStep directly, without the FirstTick test that the other slides make.
constexpr std::array<TickHandlerOf, EffectCount> TickHandlers = {
    nullptr,        nullptr,        nullptr,      nullptr,  // -, A, B, C
    VolumeSlide,    PortamentoDown, PortamentoUp,           // D, E, F
    PortamentoStep, Vibrato,        nullptr,      Arpeggio, // G, H, I, J
    VolumeSlide,    VolumeSlide,                            // K, L
    nullptr,        nullptr,        nullptr,      nullptr,  // M, N, O, P
    Retrigger,      nullptr,        SpecialTick,            // Q, R, S
    nullptr,        nullptr,        nullptr,      nullptr,  // T, U, V, W
    nullptr,        nullptr,        nullptr,                // X, Y, Z
};

} // namespace

void StartEffect(uint8_t c, uint8_t raw) {
    const StartHandler handler = StartHandlers[ChannelState.effect[c]];
    if (handler != nullptr) handler(c, raw);
}

void TickEffect(uint8_t c) {
    const TickHandlerOf handler = TickHandlers[ChannelState.effect[c]];
    if (handler != nullptr) handler(c);
}

// Must run after the row's effects have started, since H and K set vibratoUsed there. Rewinding
// the position makes the next vibrato begin at the start of the wave.
void EndVibrato() {
    for (uint8_t c = 0; c < MaxChannels; ++c) {
        if (ChannelState.vibratoUsed[c] || !ChannelState.vibratoActive[c]) continue;
        ChannelState.vibratoActive[c] = false;
        ChannelState.vibratoPosition[c] = 0;
        UpdatePitch(c, ChannelState.period[c]);
    }
}

} // namespace orv
