/*
 * Plays software-mixed sound through a DMA ring. Init provides the buffers and tables, Prime fills
 * the ring before the handler is installed, StartOutput sets DMA and DSP going, and Refill keeps
 * up from SoundService. The interrupt mixes nothing: it starts the next block on the plain card
 * and ends the interrupt. DMA repeats by itself on both card types, but the DSP does so only on
 * the Pro.
 */
#include "sound/SoundBlasterDriver.h"

#include "platform/Hardware.h"
#include "platform/Platform.h"
#include "sound/DriverState.h"
#include "sound/MixTables.h"
#include "sound/Mixer.h"
#include "sound/SoundDriver.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

constexpr uint32_t StatusPolls = 65536;
constexpr uint32_t AnswerReads = 100;

// 8237 channel 1.
constexpr uint8_t DmaChannel = 1;
constexpr uint16_t DmaAddress = DmaPorts::Address(DmaChannel);
constexpr uint16_t DmaCount = DmaPorts::Count(DmaChannel);
constexpr uint16_t DmaPage = DmaPorts::Page[DmaChannel];
constexpr uint8_t MaskChannel1 = 0x05;
constexpr uint8_t UnmaskChannel1 = 0x01;
constexpr uint8_t SingleAutoInitRead1 = 0x59;

constexpr uint8_t StopRateIndex = 0;
constexpr uint32_t PageGuard = 0xF000;

uint16_t Port(uint16_t offset) {
    return static_cast<uint16_t>(SoundDriverState.basePort + offset);
}

void SetProOutput() {
    PortOut8(Port(SbPorts::MixerIndex), SbPorts::OutputRegister);
    PortOut8(Port(SbPorts::MixerData), SoundDriverState.stereo
                                           ? SbPorts::FilterOff | SbPorts::StereoOutput
                                           : SbPorts::FilterOff);
}

// Work area: MixBuffer at 0, VolumeTable at 2000h; the generated mixing routine that would follow
// at A200h is a plain loop here (Mixer.cpp), but the area keeps its size.
bool AllocateBuffers() {
    uint8_t* block = AllocExtended(WorkAreaBytes);
    if (block == nullptr) return false;
    const auto start = reinterpret_cast<uintptr_t>(block);
    // Skips to the next 512-byte boundary: a start 100 bytes past one skips 412. The outer
    // remainder makes an aligned start skip 0 instead of 512.
    uint8_t* area = block + ((WorkAreaAlignment - start % WorkAreaAlignment) % WorkAreaAlignment);
    MixBuffer = reinterpret_cast<int16_t*>(area);
    VolumeTable = reinterpret_cast<int16_t*>(area + VolumeTableOffset);

    const ConventionalBlock ring = AllocConventional(DmaBlockBytes);
    if (ring.data == nullptr) return false;
    const uint32_t offset = RingOffsetInBlock(ring.physical);
    DmaBuffer = ring.data + offset;
    DmaBufferPhysical = ring.physical + offset;
    // 80h is the zero level of unsigned 8-bit samples, so the ring is silent until filled.
    std::memset(DmaBuffer, 0x80, RingBytes);
    return true;
}

bool Init(uint8_t rateIndex) {
    if (rateIndex >= RateCount) return false;
    if (SoundDriverState.cardType == SoundBlasterProCard) SetProOutput();
    // A stereo frame takes two output bytes, so the mixer makes half as many frames per second.
    MixRate = static_cast<uint16_t>(RateTable[rateIndex] >> (SoundDriverState.stereo ? 1 : 0));
    if (!AllocateBuffers()) return false;
    BuildVolumeTable();
    BuildClipTable();
    return DspSetUp(rateIndex);
}

void Prime() {
    Fill(0, RingBytes);
}

void StartOutput() {
    if (SoundDriverState.cardType == SoundBlasterProCard) {
        DspBlock(0);
        DmaProgram();
        DspBlock(TransferLength);
        DspWrite(DspCommand::HighSpeedAutoInit8);
    } else {
        DmaProgram();
        DspBlock(TransferLength);
    }
}

void StopOutput() {
    PortOut8(DmaPorts::SingleMask, MaskChannel1);
    PortOut8(DmaPorts::ClearFlipFlop, 0x00);
    // Left unmasked: the DSP reset that follows ends the transfer.
    PortOut8(DmaPorts::SingleMask, UnmaskChannel1);
    // Called for the DSP reset inside it; the rate index only has to be a valid one.
    DspSetUp(StopRateIndex);
}

void Amplify() {
    BuildVolumeTable();
    BuildClipTable();
}

} // namespace

void DspWrite(uint8_t value) {
    // The poll is bounded so that a card that stays busy or is absent cannot hang the caller.
    for (uint32_t i = 0; i < StatusPolls && (PortIn8(Port(SbPorts::Write)) & SbPorts::Busy); ++i) {
    }
    PortOut8(Port(SbPorts::Write), value);
}

bool DspReset() {
    // Real hardware wants the reset line held for 3 microseconds; the virtual DSP takes it at once.
    PortOut8(Port(SbPorts::Reset), 1);
    PortOut8(Port(SbPorts::Reset), 0);
    for (uint32_t i = 0;
         i < StatusPolls && !(PortIn8(Port(SbPorts::ReadStatus)) & SbPorts::DataWaiting); ++i) {
    }
    // The answer may follow other bytes, so up to 100 reads look for it, even when the wait above
    // timed out.
    for (uint32_t i = 0; i < AnswerReads; ++i)
        if (PortIn8(Port(SbPorts::ReadData)) == SbPorts::ResetAnswer) return true;
    return false;
}

bool DspSetUp(uint8_t rateIndex) {
    if (!DspReset()) return false;
    DspWrite(DspCommand::SpeakerOn);
    DspWrite(DspCommand::SetTimeConstant);
    DspWrite(TimeConstantTable[rateIndex]);
    return true;
}

// The length is one less than the byte count and goes out low byte first: 4095 is sent as FFh, 0Fh
// and plays 4096 bytes.
void DspBlock(uint16_t length) {
    DspWrite(DspCommand::SingleCycle8);
    DspWrite(static_cast<uint8_t>(length));
    DspWrite(static_cast<uint8_t>(length >> 8));
}

// The channel stays masked while its registers are half written. Clearing the flip-flop makes the
// next address write count as the low byte; the value written there does not matter.
void DmaProgram() {
    PortOut8(DmaPorts::SingleMask, MaskChannel1);
    PortOut8(DmaPorts::Mode, SingleAutoInitRead1);
    PortOut8(DmaPorts::ClearFlipFlop, 0xFF);
    PortOut8(DmaAddress, static_cast<uint8_t>(DmaBufferPhysical));
    PortOut8(DmaAddress, static_cast<uint8_t>(DmaBufferPhysical >> 8));
    PortOut8(DmaPage, static_cast<uint8_t>(DmaBufferPhysical >> 16));
    PortOut8(DmaCount, static_cast<uint8_t>(TransferLength));
    PortOut8(DmaCount, static_cast<uint8_t>(TransferLength >> 8));
    PortOut8(DmaPorts::SingleMask, UnmaskChannel1);
}

// The DMA address counter wraps within a 64 KB page. A block at offset F000h still holds 4096
// bytes before the page ends; one at F800h does not, so the ring moves to its second half, at
// 0800h of the next page.
uint32_t RingOffsetInBlock(uint32_t blockPhysical) {
    return (blockPhysical & 0xFFFF) > PageGuard ? RingBytes : 0;
}

void SoundBlasterInterrupt() {
    if (SoundDriverState.cardType == SoundBlasterCard) {
        // Read for its side effect: it acknowledges the DSP's interrupt.
        PortIn8(Port(SbPorts::ReadStatus));
        DspBlock(TransferLength);
    }
    PortOut8(PicPorts::MasterCommand, PicPorts::EndOfInterrupt);
    PortOut8(PicPorts::SlaveCommand, PicPorts::EndOfInterrupt);
}

const SoundBackend SoundBlasterBackend = {
    .init = Init,
    .handler = SoundBlasterInterrupt,
    .prime = Prime,
    .startOutput = StartOutput,
    .stopOutput = StopOutput,
    .service = Refill,
    .amplify = Amplify,
};

} // namespace orv
