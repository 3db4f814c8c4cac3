/*
 * Turns the sequencer's channel state into GF1 register writes. The timer interrupt drives
 * PlayTick, and the hooks in UltraSoundBackend act on ChannelState: after a row GusUpdateVoices
 * carries out the VoiceUpdate requests, while the other player hooks change single voices.
 * Starting a voice does not set its volume, so a ramp has to follow. The chip's registers are
 * reached through a register select and a voice select, so the order of writes matters throughout.
 */
#include "sound/UltraSound.h"

#include "platform/Hardware.h"
#include "platform/Platform.h"
#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/GusRegisters.h"
#include "sound/GusUpload.h"
#include "sound/Sequencer.h"

namespace orv {

// clang-format off
const std::array<uint16_t, 65> GusVolumeTable = {
    0x1770, 0x9C44, 0xA668, 0xAED0, 0xB250, 0xB5D0, 0xBA08, 0xBD40,
    0xC050, 0xC380, 0xC598, 0xC7A8, 0xC9C8, 0xCBD8, 0xCD68, 0xCEF0,
    0xD080, 0xD1F8, 0xD300, 0xD408, 0xD4F8, 0xD5F0, 0xD6F0, 0xD7F0,
    0xD8F8, 0xD9E0, 0xDAF0, 0xDBE0, 0xDCD8, 0xDDD0, 0xDEA0, 0xDF60,
    0xE028, 0xE110, 0xE198, 0xE220, 0xE290, 0xE300, 0xE388, 0xE400,
    0xE470, 0xE4E8, 0xE560, 0xE5D8, 0xE650, 0xE6D0, 0xE748, 0xE7C8,
    0xE848, 0xE8C0, 0xE948, 0xE9A8, 0xEA28, 0xEAA8, 0xEB10, 0xEB98,
    0xEBF8, 0xEC80, 0xECE8, 0xED70, 0xEDD8, 0xEE40, 0xEE88, 0xEEF8,
    0xEF40,
};
// clang-format on

uint8_t GusIrqParity = 0;

namespace {

constexpr uint8_t ResetHold = 0;
constexpr uint8_t ResetRun = 1;
constexpr uint8_t ResetRunWithDacAndIrq = 7;
constexpr uint8_t MixLineOut = 1;             // line input off, line output on
constexpr uint8_t MixLineOutWithLatches = 9;  // and the interrupt and DMA latches on
constexpr uint8_t AdlibTimerControlIndex = 4; // written to the timer control select port
constexpr uint8_t AdlibStartTimer1 = 1;
constexpr uint32_t Timer1StepsPerSecond = 12500; // 80 us steps
constexpr uint8_t Voices = 32;
constexpr uint8_t PlayedVoices = 16;
constexpr uint32_t RampWaitReads = 20;

// Address registers take a card-memory byte address as bits 19-7 in the high word and bits 6-0
// at the top of the low word.
void WriteAddress(uint8_t highReg, uint32_t address) {
    // Address 12345h goes out as 0246h and 8A00h; the casts drop the bits that belong to the other
    // register.
    GusWrite16(highReg, static_cast<uint16_t>(address >> 7));
    GusWrite16(static_cast<uint8_t>(highReg + 1), static_cast<uint16_t>(address << 9));
}

// The reads clear the pending DMA, sampling and voice interrupts; the values are not needed.
void ClearPendingCauses() {
    GusRead8(GusReg::DmaControl);
    GusRead8(GusReg::SamplingControl);
    GusRead8(GusReg::IrqSource);
}

void EndInterrupt() {
    PortOut8(PicPorts::MasterCommand, PicPorts::EndOfInterrupt);
    PortOut8(PicPorts::SlaveCommand, PicPorts::EndOfInterrupt);
}

// Only fades: the voice itself keeps running at the lowest volume.
void StopChannelVoice(uint8_t c) {
    GusRampVolume(c, GusVolumeTable[0]);
}

// The target 4E20h lies between the table's entries for volume 0 (1770h) and volume 1 (9C44h).
void CutChannelVoice(uint8_t c) {
    GusRampVolume(c, GusCutVolume);
}

// The voice is stopped before its address changes, then brought up to the channel's volume. The
// frequency stays as it was.
void RetriggerVoice(uint8_t c) {
    GusStopVoice(c);
    GusStartVoice(c, ChannelState.instrument[c], ChannelState.position[c]);
    GusSetCardVolume(c);
}

// Unlike a retrigger this sets the frequency too, since the delayed note brings its own period.
void StartDelayedVoice(uint8_t c) {
    GusStopVoice(c);
    GusSetFrequency(c, ChannelState.period[c]);
    GusStartVoice(c, ChannelState.instrument[c], ChannelState.position[c]);
    GusSetCardVolume(c);
}

// Serves both the start of output and a tempo change, as either needs the timer count worked out
// from TickRate.
void RestartTimer() {
    GusStartTimer(TickRate);
}

void LoadSamples() {
    GusUploadSamples();
    GusSetPans();
}

} // namespace

// ---- Voice operations ---------------------------------------------------------------------------

void GusSetFrequency(uint8_t voice, uint32_t period) {
    GusSelectVoice(voice);
    // The test keeps period 0 out of the division. Period 428 gives 371882 / 428 = 868.
    if (period != 0) GusWrite16(GusReg::Frequency, GusFrequency(period));
}

void GusSetPan(uint8_t voice, uint8_t pan) {
    GusSelectVoice(voice);
    GusWrite8(GusReg::Pan, pan);
}

// Stops any ramp under way so that the volume read next holds still. Ramp bounds have only 8 bits,
// so just the high bytes count: volumes 33 (E110h) and 34 (E198h) share E1h and cause no ramp.
// From 1770h to EF40h the bounds are 17h and EFh; the way back uses the same bounds with the down
// bit.
void GusRampVolume(uint8_t voice, uint16_t target) {
    GusSelectVoice(voice);
    GusWrite8Twice(GusReg::RampControl, GusVoiceStop);
    const uint16_t current = GusRead16(GusReg::Read + GusReg::Volume);
    const uint8_t from = static_cast<uint8_t>(current >> 8), to = static_cast<uint8_t>(target >> 8);
    if (from == to) return;
    // The ramp runs from the start up to the end, or from the end down to the start.
    const bool up = from < to;
    GusWrite8(GusReg::RampStart, up ? from : to);
    GusWrite8(GusReg::RampEnd, up ? to : from);
    GusWrite8(GusReg::RampRate, GusRampRate);
    GusWrite8Twice(GusReg::RampControl, up ? 0 : GusRampDown);
}

void GusStopVoice(uint8_t voice) {
    GusSelectVoice(voice);
    const uint8_t control = GusRead8(GusReg::Read + GusReg::VoiceControl);
    // Keeps the voice's other mode bits. Control registers are written twice because the GF1 can
    // alter their bits itself while a voice runs.
    GusWrite8Twice(GusReg::VoiceControl, control | GusVoiceStop);
}

// Callers stop the voice first. The control write comes last because it sets the voice going, and
// by then all addresses must be in place. The loop bounds do not depend on position.
void GusStartVoice(uint8_t voice, uint8_t k, uint32_t position) {
    GusSelectVoice(voice);
    WriteAddress(GusReg::AddressHigh, GusSampleStart[k] + position);
    WriteAddress(GusReg::LoopStartHigh, GusLoopStart[k]);
    WriteAddress(GusReg::LoopEndHigh, GusLoopEnd[k]);
    GusWrite8Twice(GusReg::VoiceControl, static_cast<uint8_t>(GusVoiceMode[k]));
}

void GusSetCardVolume(uint8_t c) {
    // With both volumes at most 64 the index stays within the table: 48 * 32 >> 6 = 24, which
    // gives D8F8h.
    GusRampVolume(c, GusVolumeTable[(ChannelState.volume[c] * MasterVolume) >> 6]);
}

// ---- The card -----------------------------------------------------------------------------------

void GusReset() {
    GusWrite8(GusReg::Reset, ResetHold);
    GusSettleDelay();
    GusWrite8(GusReg::Reset, ResetRun);
    GusSettleDelay();
    GusWrite8(GusReg::DmaControl, 0);
    GusWrite8(GusReg::TimerControl, 0);
    GusWrite8(GusReg::SamplingControl, 0);
    GusWrite8(GusReg::ActiveVoices, GusSixteenVoices);
    PortIn8(GusPortAt(GusPort::IrqStatus));
    ClearPendingCauses();
    // Stops all 32 voices, though only 16 are set up below.
    for (int v = Voices - 1; v >= 0; --v) {
        GusSelectVoice(static_cast<uint8_t>(v));
        GusWrite8(GusReg::VoiceControl, GusVoiceStop);
        GusWrite8(GusReg::RampControl, GusVoiceStop);
    }
    // Cleared again, so that nothing raised while the voices were being stopped is pending when
    // the next write enables interrupts.
    ClearPendingCauses();
    GusWrite8(GusReg::Reset, ResetRunWithDacAndIrq);
    for (uint8_t v = 0; v < PlayedVoices; ++v) {
        GusSelectVoice(v);
        GusWrite8(GusReg::RampRate, GusRampRate);
        // Written directly, without a ramp, as the voices are stopped; later ramps start from this
        // known level.
        GusWrite16(GusReg::Volume, GusVolumeTable[0]);
    }
    PortOut8(GusPortAt(GusPort::MixControl), MixLineOut);
}

bool GusInit(uint8_t) {
    GusReset();
    // Starting the timer unmasks the IRQ before the driver's handler is installed; the reset
    // that follows leaves nothing pending, and the end-of-interrupts clear what came meanwhile.
    GusStartTimer(GusFirstTickRate);
    GusWrite8(GusReg::TimerControl, 0);
    GusReset();
    EndInterrupt();
    GusAcknowledgeTimer();
    EndInterrupt();
    return true;
}

void GusStartTimer(uint32_t rate) {
    // The interrupt handler also writes the register select port, so it must not come between a
    // select and its data here.
    DisableInterrupts();
    PortOut8(GusPortAt(GusPort::MixControl), MixLineOutWithLatches);
    // Steps of 80 us between interrupts, two interrupts a tick; only the low 8 bits of the
    // count reach the register, so a slow rate wraps rather than saturates.
    const uint16_t steps = static_cast<uint16_t>(Timer1StepsPerSecond / 2 / rate);
    // Rate 50 gives 12500 / 2 / 50 = 125 steps, written as 130 because the timer counts up to its
    // overflow. The rate must not be 0.
    GusWrite8(GusReg::Timer1Count, static_cast<uint8_t>(255 - steps));
    GusWrite8(GusReg::TimerControl, GusTimer1Enable);
    // The enable bit above only lets the timer interrupt; the count is started through the
    // AdLib-compatible ports.
    PortOut8(GusPortAt(GusPort::TimerControl), AdlibTimerControlIndex);
    PortOut8(GusPortAt(GusPort::TimerData), AdlibStartTimer1);
    UnmaskIrq(SoundDriverState.irq);
    EnableInterrupts();
}

void GusAcknowledgeTimer() {
    const uint8_t status = PortIn8(GusPortAt(GusPort::IrqStatus));
    if (status & GusTimer1Status) {
        // Switching the timer's interrupt off and on again clears its status bit.
        PortOut8(GusPortAt(GusPort::RegisterSelect), GusReg::TimerControl);
        PortOut8(GusPortAt(GusPort::DataHigh), 0);
        PortOut8(GusPortAt(GusPort::DataHigh), GusTimer1Enable);
    }
    // Read for its side effect, which clears a pending voice interrupt.
    GusRead8(GusReg::IrqSource);
}

// The timer runs at twice the tick rate: 50 ticks per second take 100 interrupts. The acknowledge
// comes before PlayTick, since a tempo effect in that tick may program the timer again.
void GusTimerHandler() {
    GusAcknowledgeTimer();
    EndInterrupt();
    GusIrqParity ^= 1;
    if (GusIrqParity) PlayTick();
}

// Works in passes over the channels, so that the fades run side by side and the waits for them
// overlap. A disabled channel is only faded, and its request bits stay set.
void GusUpdateVoices() {
    uint8_t* update = ChannelState.VoiceUpdate;
    for (uint8_t c = 0; c < ChannelCount; ++c) {
        if (!ChannelState.enabled[c] || (update[c] & (VoiceRestart | VoiceStop)))
            GusRampVolume(c, GusVolumeTable[0]);
    }
    for (uint8_t c = 0; c < ChannelCount; ++c) {
        if (!ChannelState.enabled[c] || !(update[c] & (VoiceRestart | VoiceStop))) continue;
        update[c] &= static_cast<uint8_t>(~VoiceStop);
        GusSelectVoice(c);
        // Waits for the ramp's stopped bit, but gives up after 20 reads, so the row is not held up
        // for long; the ramp is then stopped wherever it is.
        for (uint32_t i = 0; i < RampWaitReads; ++i)
            if (GusRead8(GusReg::Read + GusReg::RampControl) & 1) break;
        GusWrite8Twice(GusReg::RampControl, GusVoiceStop);
        GusStopVoice(c);
    }
    // Leaves a restarted voice at the lowest volume; it is heard only when VoiceSetVolume is also
    // set, which the last pass handles.
    for (uint8_t c = 0; c < ChannelCount; ++c) {
        if (!ChannelState.enabled[c] || !(update[c] & VoiceRestart)) continue;
        update[c] &= static_cast<uint8_t>(~VoiceRestart);
        GusSetFrequency(c, ChannelState.period[c]);
        GusStartVoice(c, ChannelState.instrument[c], ChannelState.position[c]);
    }
    for (uint8_t c = 0; c < ChannelCount; ++c) {
        if (!ChannelState.enabled[c] || !(update[c] & VoiceSetVolume)) continue;
        update[c] &= static_cast<uint8_t>(~VoiceSetVolume);
        GusSetCardVolume(c);
    }
}

void GusStop() {
    GusWrite8(GusReg::TimerControl, 0);
    GusReset();
}

// The prime, service and amplify hooks stay null: the card mixes by itself, so there is no ring to
// fill and no mixing table to rebuild.
const SoundBackend UltraSoundBackend = {
    .init = GusInit,
    .handler = GusTimerHandler,
    .load = LoadSamples,
    .startOutput = RestartTimer,
    .stopOutput = GusStop,
    .afterRow = GusUpdateVoices,
    .updatePitch = GusSetFrequency,
    .volumeChanged = GusSetCardVolume,
    .channelStopped = StopChannelVoice,
    .noteCut = CutChannelVoice,
    .retriggered = RetriggerVoice,
    .delayedStart = StartDelayedVoice,
    .tempoChanged = RestartTimer,
};

} // namespace orv
