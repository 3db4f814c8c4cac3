#include "host/ModuleRenderer.h"

#include "machine/Machine.h"
#include "platform/Platform.h"
#include "sound/DriverState.h"
#include "sound/Mixer.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundDriver.h"
#include "startup/Show.h"
#include "startup/SoundSetup.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace orv {

namespace {

std::vector<uint8_t> ReadModuleFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open '" + path + "'";
        return {};
    }
    std::vector<uint8_t> bytes(ModuleAreaSize);
    file.read(reinterpret_cast<char*>(bytes.data()), ModuleAreaSize);
    bytes.resize(static_cast<size_t>(file.gcount()));
    if (bytes.empty()) error = "'" + path + "' is empty";
    if (file.peek() != std::char_traits<char>::eof())
        error = "'" + path + "' is larger than the " + std::to_string(ModuleAreaSize) +
                " bytes the player holds";
    return bytes;
}

// Output bytes between services: short enough that the song position is seen row by row.
constexpr uint32_t ServiceBytes = 512;

uint64_t RingTime(Machine& machine) {
    return PitHz * RingBytes / machine.soundBlaster->ByteRate();
}

uint64_t RowTime() {
    return PitHz * Speed * SamplesPerTick / MixRate;
}

} // namespace

std::string RenderModule(const RenderSettings& settings, AudioSink& sink) {
    std::string error;
    std::vector<uint8_t> file = ReadModuleFile(settings.modulePath, error);
    if (!error.empty()) return error;

    MachineConfig config;
    config.clock = ClockMode::Deterministic;
    config.soundBlaster = settings.card;
    config.ultraSound.installed = false;
    Machine machine(config);
    machine.MakeCurrent();
    machine.audio = &sink;
    // Each render is a fresh run of the player: nothing carries over from an earlier one.
    ResetShow();
    try {
        // The block the start-up code reads the module into: the rest of it is readable margin.
        uint8_t* image = AllocExtended(ModuleAreaSize);
        std::memcpy(image, file.data(), file.size());
        EnableInterrupts();
        const uint8_t card = settings.pro ? SoundBlasterProCard : SoundBlasterCard;
        if (!SoundInit(card, MixRateIndex, settings.card.irq, settings.card.port))
            return "the Sound Blaster did not answer";
        if (!SoundLoadModule(image)) return "'" + settings.modulePath + "' cannot be played";
        SoundStart();

        const uint64_t end = settings.microseconds ? *settings.microseconds * PitHz / 1000000
                                                   : MaxRenderSeconds * PitHz;
        const uint64_t step = PitHz * ServiceBytes / machine.soundBlaster->ByteRate();
        uint64_t stopAt = end;
        uint32_t order = NextOrder;
        uint8_t row = RowCounter;
        while (machine.scheduler.Now() < stopAt) {
            machine.AdvanceTo(std::min(machine.scheduler.Now() + step, stopAt));
            SoundService();
            // The song has ended when it goes back in the order list, or starts its only
            // pattern again, other than by a pattern loop. That is seen as its last row starts;
            // the row is still to be mixed, and what is mixed is played one ring later.
            const bool newPattern = RowCounter < row && !PatternLoop.startSet;
            if (!settings.microseconds && stopAt == end &&
                (NextOrder < order || (newPattern && NextOrder == order)))
                stopAt = std::min(end, machine.scheduler.Now() + RingTime(machine) + RowTime());
            order = NextOrder;
            row = RowCounter;
        }
        machine.CatchUpSound();
        SoundStop();
    } catch (const ExitRequest&) {
        return "the player stopped the machine";
    }
    return {};
}

} // namespace orv
