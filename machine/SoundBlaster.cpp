/*
 * Turns DSP commands and the passing of virtual time into DMA reads, audio frames and block
 * interrupts. CatchUp compares the periods due with those produced and makes up the difference in
 * batches, while the event set by Reschedule brings it round at the next batch or block end.
 * Changes of rate, transfer, speaker or mixer data call CatchUp first, so that bytes already due
 * are made under the old settings.
 */
#include "machine/SoundBlaster.h"

#include "platform/Hardware.h"

#include <algorithm>

namespace orv {

namespace {

constexpr uint16_t DspPorts[] = {SbPorts::Reset, SbPorts::ReadData, SbPorts::Write,
                                 SbPorts::ReadStatus};
constexpr uint64_t MicrosecondsPerSecond = 1000000;

uint8_t ArgumentCount(uint8_t command) {
    switch (command) {
    case DspCommand::SetTimeConstant:
        return 1;
    case DspCommand::SingleCycle8:
    case DspCommand::SetBlockSize:
        return 2;
    default:
        return 0;
    }
}

} // namespace

SoundBlaster::SoundBlaster(const SoundBlasterConfig& config, PortBus& bus, Scheduler& scheduler,
                           Dma& dma, Pic& pic, AudioSink* const& audio)
    : config_(config), bus_(bus), scheduler_(scheduler), dma_(dma), pic_(pic), audio_(audio) {
    if (config_.pro)
        bus_.Register(config_.port + SbPorts::MixerIndex, config_.port + SbPorts::MixerData, this);
    for (uint16_t offset : DspPorts)
        bus_.Register(static_cast<uint16_t>(config_.port + offset), this);
    dma_.Attach(config_.dma, [this] { CatchUp(); });
}

// The event, the DMA callback and the port table all hold this object, so each must let go of it
// before it is destroyed.
SoundBlaster::~SoundBlaster() {
    scheduler_.Cancel(event_);
    dma_.Attach(config_.dma, nullptr);
    if (config_.pro)
        bus_.Unregister(config_.port + SbPorts::MixerIndex, config_.port + SbPorts::MixerData);
    for (uint16_t offset : DspPorts) {
        auto port = static_cast<uint16_t>(config_.port + offset);
        bus_.Unregister(port, port);
    }
}

// Rounds to the nearest rate. The period runs from 1 to 256 microseconds, so it cannot be zero: a
// time constant of 211 gives 45 microseconds and 22222 bytes a second.
uint32_t SoundBlaster::ByteRate() const {
    uint32_t period = 256u - timeConstant_;
    return static_cast<uint32_t>((MicrosecondsPerSecond + period / 2) / period);
}

// Counting from the anchor keeps rounding errors from adding up. The product is 128 bits wide
// because elapsed cycles times a million can outgrow 64.
uint64_t SoundBlaster::PeriodsAt(uint64_t time) const {
    unsigned __int128 elapsed = time - anchor_;
    return static_cast<uint64_t>(elapsed * MicrosecondsPerSecond /
                                 (PitHz * static_cast<uint64_t>(256u - timeConstant_)));
}

// Rounds up so that PeriodsAt at the returned time counts all the periods asked for. At 45
// microseconds, 256 periods take 13745.46 cycles: cycle 13746 yields 256, but 13745 would yield
// 255 and the event would come too early for the last byte.
uint64_t SoundBlaster::TimeOfPeriods(uint64_t periods) const {
    unsigned __int128 cycles =
        static_cast<unsigned __int128>(periods) * PitHz * (256u - timeConstant_);
    return anchor_ +
           static_cast<uint64_t>((cycles + MicrosecondsPerSecond - 1) / MicrosecondsPerSecond);
}

void SoundBlaster::CatchUp() {
    if (!streaming_) return;
    uint64_t due = PeriodsAt(scheduler_.Now());
    while (produced_ < due) {
        // A step is cut at the buffer size and at the block's end, so EndBlock runs exactly on the
        // boundary. With 600 bytes due, 300 left in an auto-init block and 2048 in the next, the
        // steps are 256, 44, 256 and 44.
        uint64_t n = std::min<uint64_t>(due - produced_, BatchBytes);
        if (transfer_ != Transfer::None) n = std::min<uint64_t>(n, blockLeft_);
        Produce(static_cast<uint32_t>(n));
        produced_ += n;
        if (transfer_ != Transfer::None && (blockLeft_ -= static_cast<uint32_t>(n)) == 0)
            EndBlock();
    }
}

void SoundBlaster::Produce(uint32_t count) {
    uint32_t got =
        transfer_ != Transfer::None ? dma_.Transfer(config_.dma, bytes_.data(), count) : 0;
    // A byte the DMA channel does not deliver (masked, or stopped at terminal count) plays as
    // silence; the block still ends on time.
    std::fill(bytes_.begin() + got, bytes_.begin() + count, 0x80);
    // Muting comes after the DMA transfer, and so does the test for a missing sink, so the channel
    // advances and blocks end alike whether or not anything is heard.
    if (!speaker_) std::fill(bytes_.begin(), bytes_.begin() + count, 0x80);
    AudioSink* sink = audio_;
    if (!sink) return;
    const bool stereo = Stereo();
    uint32_t frames = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Unsigned samples centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        auto sample = static_cast<int16_t>((bytes_[i] - 128) * 256);
        if (!stereo) {
            frames_[2 * frames] = frames_[2 * frames + 1] = sample;
            ++frames;
        } else if (!leftHeld_) {
            // The left sample is kept in the card's state, so a batch with an odd number of bytes
            // can be completed by the next one.
            left_ = sample;
            leftHeld_ = true;
        } else {
            frames_[2 * frames] = left_;
            frames_[2 * frames + 1] = sample;
            ++frames;
            leftHeld_ = false;
        }
    }
    if (frames) sink->Write(frames_.data(), frames, stereo ? ByteRate() / 2 : ByteRate());
}

void SoundBlaster::EndBlock() {
    // Further block ends raise no new interrupt until the program reads the status port or resets
    // the DSP.
    if (!irqPending_) {
        irqPending_ = true;
        pic_.Raise(config_.irq);
    }
    if (transfer_ == Transfer::AutoInit) {
        blockLeft_ = blockLength_;
    } else {
        transfer_ = Transfer::None;
        // The end of a single-cycle block also ends high-speed mode, so Command listens again
        // without a reset.
        highSpeed_ = false;
    }
}

// Replaces the outstanding event, so at most one is pending. Callers run CatchUp first, because
// the next time is worked out from produced_.
void SoundBlaster::Reschedule() {
    scheduler_.Cancel(event_);
    event_ = 0;
    if (!streaming_) return;
    uint64_t next = produced_ + BatchBytes;
    if (transfer_ != Transfer::None) next = std::min<uint64_t>(next, produced_ + blockLeft_);
    event_ = scheduler_.At(TimeOfPeriods(next), [this] {
        event_ = 0;
        CatchUp();
        Reschedule();
    });
}

void SoundBlaster::Start(Transfer kind, bool highSpeed) {
    CatchUp();
    // A converter already running keeps its anchor, so a new block continues on the same grid of
    // periods.
    if (!streaming_) {
        streaming_ = true;
        anchor_ = scheduler_.Now();
        produced_ = 0;
    }
    transfer_ = kind;
    highSpeed_ = highSpeed;
    blockLeft_ = blockLength_;
    Reschedule();
}

void SoundBlaster::SetTimeConstant(uint8_t value) {
    CatchUp();
    timeConstant_ = value;
    // PeriodsAt assumes one time constant since the anchor, so a change must restart the count
    // here. A partly elapsed period is dropped.
    anchor_ = scheduler_.Now();
    produced_ = 0;
    Reschedule();
}

// Stops the transfer but leaves the converter running on silence, and keeps the time constant,
// block length and mixer. Unread answers are replaced by the reset answer.
void SoundBlaster::Reset() {
    CatchUp();
    transfer_ = Transfer::None;
    highSpeed_ = false;
    speaker_ = false;
    irqPending_ = false;
    argumentsWanted_ = argumentsHeld_ = 0;
    readData_.assign(1, SbPorts::ResetAnswer);
    Reschedule();
}

void SoundBlaster::Command(uint8_t value) {
    if (highSpeed_) return;
    // While arguments are owed, a byte is data whatever its value: D3h after the time constant
    // command means 211, not a command of its own.
    if (argumentsWanted_ > argumentsHeld_) {
        arguments_[argumentsHeld_++] = value;
        if (argumentsHeld_ < argumentsWanted_) return;
    } else {
        command_ = value;
        argumentsWanted_ = ArgumentCount(value);
        argumentsHeld_ = 0;
        if (argumentsWanted_) return;
    }
    argumentsWanted_ = argumentsHeld_ = 0;
    // The program sends the length minus one, so FFh 07h means 2048. The result is at least 1,
    // which CatchUp needs, since a block with nothing left would make its loop stand still.
    // Commands without arguments see stale bytes here and do not use the result.
    uint32_t length = (arguments_[0] | arguments_[1] << 8) + 1u;
    switch (command_) {
    case DspCommand::SingleCycle8:
        blockLength_ = length;
        Start(Transfer::SingleCycle, false);
        break;
    case DspCommand::AutoInit8:
        Start(Transfer::AutoInit, false);
        break;
    case DspCommand::HighSpeedAutoInit8:
        Start(Transfer::AutoInit, true);
        break;
    case DspCommand::HighSpeedSingleCycle8:
        Start(Transfer::SingleCycle, true);
        break;
    case DspCommand::SetBlockSize:
        blockLength_ = length;
        break;
    case DspCommand::SetTimeConstant:
        SetTimeConstant(arguments_[0]);
        break;
    case DspCommand::SpeakerOn:
    case DspCommand::SpeakerOff:
        CatchUp();
        speaker_ = command_ == DspCommand::SpeakerOn;
        break;
    case DspCommand::GetVersion:
        readData_.push_back(config_.pro ? 3 : 2);
        readData_.push_back(config_.pro ? 2 : 1);
        break;
    default:
        break; // commands this card does not model are ignored
    }
}

uint8_t SoundBlaster::Read8(uint16_t port) {
    switch (port - config_.port) {
    case SbPorts::MixerData:
        return mixer_[mixerIndex_];
    case SbPorts::ReadData:
        // With nothing queued, the last byte read is repeated.
        if (!readData_.empty()) {
            lastRead_ = readData_.front();
            readData_.pop_front();
        }
        return lastRead_;
    case SbPorts::Write:
        return 0x7F; // never busy
    case SbPorts::ReadStatus:
        CatchUp(); // an interrupt due by now is raised before it is acknowledged
        irqPending_ = false;
        return readData_.empty() ? 0x7F : 0xFF;
    default:
        return 0xFF;
    }
}

void SoundBlaster::Write8(uint16_t port, uint8_t value) {
    switch (port - config_.port) {
    case SbPorts::MixerIndex:
        mixerIndex_ = value;
        break;
    case SbPorts::MixerData:
        CatchUp();
        if (mixerIndex_ == 0x00) mixer_.fill(0); // mixer reset
        mixer_[mixerIndex_] = value;
        // Leaving stereo drops a waiting left byte, which would otherwise be paired with an
        // unrelated one when stereo returns.
        leftHeld_ = leftHeld_ && Stereo();
        break;
    case SbPorts::Reset:
        // The reset acts when bit 0 falls, so a program must write 1 and then 0.
        if (resetLine_ && !(value & 1)) Reset();
        resetLine_ = (value & 1) != 0;
        break;
    case SbPorts::Write:
        Command(value);
        break;
    default:
        break;
    }
}

} // namespace orv
