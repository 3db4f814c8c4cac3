#include "machine/Gf1.h"

#include "platform/Hardware.h"

#include <algorithm>

namespace orv {

namespace {

using Wide = unsigned __int128;

constexpr uint8_t ResetRun = 0x01;
constexpr uint8_t ResetDac = 0x02;
constexpr uint8_t ResetIrq = 0x04;
constexpr uint8_t MixLineOutOff = 0x02;
constexpr uint8_t MixLatches = 0x08;
constexpr uint8_t TimerControlTimer1 = 0x04;
constexpr uint8_t AdlibTimerControl = 0x04;
constexpr uint8_t AdlibStartTimer1 = 0x01;
constexpr uint8_t NoVoiceIrq = 0xE0; // register 8Fh: both voice interrupt bits are active low

constexpr uint8_t MinActiveVoices = 14;
constexpr uint32_t Timer1StepsPerSecond = 12500; // 80 us
constexpr uint64_t FlushInterval = PitHz / 100;
constexpr uint32_t ChunkFrames = 512;
constexpr uint32_t PanPositions = 16;
// A voice at full volume, panned to one side, reaches the output's full range; drivers keep their
// loudest volumes well below it (the show's at 0xEF4, about -6 dB), which leaves the headroom.
constexpr int32_t MixDivisor = 15;

// Adds `sum` to `mix` (left, right interleaved) weighted by 15 - pan and pan.
void PanInto(int32_t* __restrict mix, const int32_t* __restrict sum, int32_t pan, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
        mix[2 * i] += sum[i] * (15 - pan);
        mix[2 * i + 1] += sum[i] * pan;
    }
}

} // namespace

Gf1::Gf1(const UltraSoundSettings& settings, PortBus& bus, Scheduler& scheduler,
         std::function<void()> raiseIrq, Output output)
    : scheduler_(scheduler), raiseIrq_(std::move(raiseIrq)), output_(std::move(output)),
      base_(settings.port), panSums_(PanPositions * ChunkFrames), mix_(2 * ChunkFrames),
      out_(2 * ChunkFrames) {
    if (!settings.installed) return;
    memory_.resize(Gf1MemorySize);
    for (uint16_t offset : {GusPort::MixControl, GusPort::IrqStatus, GusPort::TimerControl,
                            GusPort::TimerData, GusPort::VoiceSelect, GusPort::RegisterSelect,
                            GusPort::DataLow, GusPort::DataHigh, GusPort::MemoryData})
        bus.Register(static_cast<uint16_t>(base_ + offset), this);
    ScheduleFlush();
}

// ---- Frame clock --------------------------------------------------------------------------------

uint64_t Gf1::FramesDue(uint64_t now) const {
    if (now <= clockOrigin_) return 0;
    return static_cast<uint64_t>(Wide(now - clockOrigin_) * VoiceSlotsPerSecond /
                                 (Wide(activeVoices_) * PitHz));
}

uint64_t Gf1::FrameTimeOf(uint64_t time12500) const {
    Wide origin = Wide(clockOrigin_) * Timer1StepsPerSecond;
    Wide cyclesPerFrame = Wide(activeVoices_) * PitHz; // over VoiceSlotsPerSecond
    Wide frame = time12500 > origin ? (time12500 - origin) * VoiceSlotsPerSecond /
                                          (cyclesPerFrame * Timer1StepsPerSecond)
                                    : 0;
    Wide start = (frame * cyclesPerFrame + VoiceSlotsPerSecond - 1) / VoiceSlotsPerSecond;
    return clockOrigin_ + static_cast<uint64_t>(start);
}

void Gf1::CatchUp() {
    // Most port accesses come in bursts at one moment: the frame count is worked out once.
    if (scheduler_.Now() == caughtUpAt_) return;
    caughtUpAt_ = scheduler_.Now();
    uint64_t due = FramesDue(caughtUpAt_);
    if (due <= framesMade_) return;
    uint64_t frames = due - framesMade_;
    framesMade_ = due;
    if (!sounding_) return;
    while (frames) {
        auto chunk = static_cast<uint32_t>(std::min<uint64_t>(frames, ChunkFrames));
        Render(chunk);
        frames -= chunk;
    }
}

void Gf1::Render(uint32_t frames) {
    // Voices are summed per pan position and each sum is panned once: a module's voices share a
    // few positions, so most voices add one number a frame where panning each would take two.
    // Integer sums and weights make this the same mix to the last bit.
    std::array<int32_t*, PanPositions> sums{};
    if (reset_ & ResetRun) {
        for (uint8_t v = 0; v < activeVoices_; ++v) {
            Gf1Voice& voice = voices_[v];
            if (voice.Idle()) continue;
            const uint32_t pan = voice.pan & 15;
            if (!sums[pan]) {
                sums[pan] = panSums_.data() + pan * ChunkFrames;
                std::fill_n(sums[pan], frames, 0);
            }
            voice.Render(memory_.data(), sums[pan], frames);
        }
    }
    std::fill_n(mix_.begin(), 2 * frames, 0);
    for (uint32_t pan = 0; pan < PanPositions; ++pan) {
        if (sums[pan]) PanInto(mix_.data(), sums[pan], static_cast<int32_t>(pan), frames);
    }
    bool audible =
        (reset_ & (ResetRun | ResetDac)) == (ResetRun | ResetDac) && !(mixControl_ & MixLineOutOff);
    for (uint32_t i = 0; i < 2 * frames; ++i)
        out_[i] = audible ? static_cast<int16_t>(std::clamp(mix_[i] / MixDivisor, -32768, 32767))
                          : int16_t{0};
    if (output_) output_(out_.data(), frames, OutputRate());
}

void Gf1::ScheduleFlush() {
    scheduler_.At(scheduler_.Now() + FlushInterval, [this] {
        CatchUp();
        ScheduleFlush();
    });
}

// ---- Ports --------------------------------------------------------------------------------------

uint8_t Gf1::Read8(uint16_t port) {
    CatchUp();
    switch (static_cast<uint16_t>(port - base_)) {
    case GusPort::IrqStatus:
        return status_;
    case GusPort::VoiceSelect:
        return voiceSelect_;
    case GusPort::RegisterSelect:
        return registerSelect_;
    case GusPort::DataLow:
        return static_cast<uint8_t>(ReadRegister(registerSelect_));
    case GusPort::DataHigh:
        return static_cast<uint8_t>(ReadRegister(registerSelect_) >> 8);
    case GusPort::MemoryData:
        return memory_[memoryAddress_];
    default:
        return 0xFF; // write-only ports float
    }
}

void Gf1::Write8(uint16_t port, uint8_t value) {
    CatchUp();
    switch (static_cast<uint16_t>(port - base_)) {
    case GusPort::MixControl:
        mixControl_ = value;
        UpdateIrqLine();
        break;
    case GusPort::TimerControl:
        adlibIndex_ = value;
        break;
    case GusPort::TimerData:
        if (adlibIndex_ == AdlibTimerControl) StartTimer1(value & AdlibStartTimer1);
        break;
    case GusPort::VoiceSelect:
        voiceSelect_ = value & 31;
        break;
    case GusPort::RegisterSelect:
        registerSelect_ = value;
        break;
    case GusPort::DataLow:
        dataLow_ = value;
        break;
    case GusPort::DataHigh:
        WriteRegister(registerSelect_, static_cast<uint16_t>(dataLow_ | value << 8));
        break;
    case GusPort::MemoryData:
        memory_[memoryAddress_] = value;
        break;
    default:
        break;
    }
}

// ---- Registers ----------------------------------------------------------------------------------
// A register's word is what the two data ports show: 8-bit registers live in its high byte.

uint16_t Gf1::ReadRegister(uint8_t reg) {
    const Gf1Voice& v = voices_[voiceSelect_];
    auto high = [](uint32_t byte) { return static_cast<uint16_t>(byte << 8); };
    switch (reg) {
    case GusReg::Read + 0x00:
        return high(v.control);
    case GusReg::Read + 0x01:
        return v.frequency;
    case GusReg::Read + 0x02:
        return static_cast<uint16_t>(v.loopStart >> 16);
    case GusReg::Read + 0x03:
        return static_cast<uint16_t>(v.loopStart);
    case GusReg::Read + 0x04:
        return static_cast<uint16_t>(v.loopEnd >> 16);
    case GusReg::Read + 0x05:
        return static_cast<uint16_t>(v.loopEnd);
    case GusReg::Read + 0x06:
        return high(v.rampRate);
    case GusReg::Read + 0x07:
        return high(v.rampStart);
    case GusReg::Read + 0x08:
        return high(v.rampEnd);
    case GusReg::Read + 0x09:
        return static_cast<uint16_t>(v.volume << 4);
    case GusReg::Read + 0x0A:
        return static_cast<uint16_t>(v.address >> 16);
    case GusReg::Read + 0x0B:
        return static_cast<uint16_t>(v.address);
    case GusReg::Read + 0x0C:
        return high(v.pan);
    case GusReg::Read + 0x0D:
        return high(v.rampControl);
    case GusReg::Read + GusReg::ActiveVoices:
        return high(0xC0u | (activeVoices_ - 1u));
    case GusReg::IrqSource:
        return high(NoVoiceIrq);
    case GusReg::DmaControl:
        return high(dmaControl_);
    case GusReg::SamplingControl:
        return high(samplingControl_);
    case GusReg::Reset:
        return high(reset_);
    default:
        return 0;
    }
}

void Gf1::WriteVoiceRegister(Gf1Voice& v, uint8_t reg, uint16_t word) {
    auto byte = static_cast<uint8_t>(word >> 8);
    // Address registers: the high word holds address bits 19-7 in its bits 12-0, the low word
    // bits 6-0 in its bits 15-9 over the fraction (4 bits for the loop points, 9 for the current
    // address).
    auto setHigh = [word](uint32_t& a) { a = (a & 0xFFFF) | uint32_t(word & 0x1FFF) << 16; };
    auto setLow = [](uint32_t& a, uint16_t low) { a = (a & ~0xFFFFu) | low; };
    switch (reg) {
    case 0x00:
        v.control = byte & 0x7F;
        break;
    case 0x01:
        v.frequency = word;
        break;
    case 0x02:
        setHigh(v.loopStart);
        break;
    case 0x03:
        setLow(v.loopStart, word & 0xFFE0);
        break;
    case 0x04:
        setHigh(v.loopEnd);
        break;
    case 0x05:
        setLow(v.loopEnd, word & 0xFFE0);
        break;
    case 0x06:
        v.rampRate = byte;
        break;
    case 0x07:
        v.rampStart = byte;
        break;
    case 0x08:
        v.rampEnd = byte;
        break;
    case 0x09:
        v.volume = word >> 4;
        break;
    case 0x0A:
        setHigh(v.address);
        break;
    case 0x0B:
        setLow(v.address, word);
        break;
    case 0x0C:
        v.pan = byte & 15;
        break;
    case 0x0D:
        v.SetRampControl(byte & 0x7F);
        break;
    default:
        break;
    }
}

void Gf1::WriteRegister(uint8_t reg, uint16_t word) {
    auto byte = static_cast<uint8_t>(word >> 8);
    if (reg < GusReg::ActiveVoices) {
        WriteVoiceRegister(voices_[voiceSelect_], reg, word);
        return;
    }
    switch (reg) {
    case GusReg::ActiveVoices:
        SetActiveVoices(byte);
        break;
    case GusReg::DmaControl:
        dmaControl_ = byte;
        break;
    case GusReg::MemoryAddressLow:
        memoryAddress_ = (memoryAddress_ & 0xF0000) | word;
        break;
    case GusReg::MemoryAddressHigh:
        memoryAddress_ = (memoryAddress_ & 0xFFFF) | uint32_t(byte & 15) << 16;
        break;
    case GusReg::TimerControl:
        timerControl_ = byte;
        // Clearing the enable is how a handler acknowledges the timer's interrupt.
        if (!(byte & TimerControlTimer1)) status_ &= static_cast<uint8_t>(~Timer1Status);
        UpdateIrqLine();
        break;
    case GusReg::Timer1Count:
        timer1Count_ = byte;
        break;
    case GusReg::SamplingControl:
        samplingControl_ = byte;
        break;
    case GusReg::Reset:
        SetReset(byte);
        break;
    default:
        break;
    }
}

void Gf1::SetReset(uint8_t value) {
    if (!(value & ResetRun)) {
        // Held in reset: voices at rest, timers stopped, nothing pending. Card memory stays.
        voices_.fill(Gf1Voice{});
        StartTimer1(false);
        timerControl_ = 0;
        dmaControl_ = 0;
        samplingControl_ = 0;
        status_ = 0;
        SetActiveVoices(0xC0 | (MinActiveVoices - 1));
    } else if (!(reset_ & ResetRun)) {
        // The voice sequencer starts its first frame as the chip leaves reset.
        clockOrigin_ = scheduler_.Now();
        framesMade_ = 0;
    }
    reset_ = value & (ResetRun | ResetDac | ResetIrq);
    if ((reset_ & (ResetRun | ResetDac)) == (ResetRun | ResetDac)) sounding_ = true;
    UpdateIrqLine();
}

void Gf1::SetActiveVoices(uint8_t value) {
    auto voices = static_cast<uint8_t>(std::max<int>((value & 31) + 1, MinActiveVoices));
    if (voices == activeVoices_) return;
    // The frame clock starts again from the present moment at the new rate.
    clockOrigin_ = scheduler_.Now();
    framesMade_ = 0;
    activeVoices_ = voices;
    if (timer1Running_) ScheduleTimer1();
}

// ---- Timer 1 and the interrupt line ---------------------------------------------------------

void Gf1::StartTimer1(bool start) {
    scheduler_.Cancel(timer1Event_);
    timer1Running_ = start;
    if (!start) return;
    timer1Due_ = scheduler_.Now() * Timer1StepsPerSecond + (256u - timer1Count_) * PitHz;
    ScheduleTimer1();
}

void Gf1::ScheduleTimer1() {
    scheduler_.Cancel(timer1Event_);
    timer1Event_ = scheduler_.At(FrameTimeOf(timer1Due_), [this] { Timer1Expired(); });
}

void Gf1::Timer1Expired() {
    CatchUp();
    if (timerControl_ & TimerControlTimer1) status_ |= Timer1Status;
    // The counter reloads from the count register at every overflow.
    timer1Due_ += (256u - timer1Count_) * PitHz;
    ScheduleTimer1();
    UpdateIrqLine();
}

void Gf1::UpdateIrqLine() {
    bool line = status_ && (reset_ & ResetIrq) && (mixControl_ & MixLatches);
    if (line && !irqLine_) raiseIrq_();
    irqLine_ = line;
}

} // namespace orv
