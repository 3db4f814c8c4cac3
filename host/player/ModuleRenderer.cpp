#include "host/player/ModuleRenderer.h"

#include "host/player/PlayerRig.h"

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

// Time between looks at the song position: short enough that it is seen row by row. On the
// Sound Blaster each look is a service call that mixes this many output bytes.
constexpr uint32_t ServiceBytes = 512;
constexpr uint64_t UltraSoundStep = PitHz / 50;

} // namespace

std::string RenderModule(const RenderSettings& settings, AudioSink& sink) {
    std::string error;
    std::vector<uint8_t> file = ReadModuleFile(settings.modulePath, error);
    if (!error.empty()) return error;

    const MachineConfig config =
        PlayerMachineConfig(settings.card, settings.soundBlaster, settings.ultraSound);
    Machine machine(config);
    machine.MakeCurrent();
    machine.audio = &sink;
    // Each render is a fresh run of the player: nothing carries over from an earlier one.
    ResetShow();
    try {
        // The block the start-up code reads the module into: the rest of it is readable margin.
        uint8_t* image = AllocExtended(ModuleAreaSize);
        std::memcpy(image, file.data(), file.size());
        switch (StartPlayer(settings.card, config, image)) {
        case PlayerStart::NoCard:
            return std::string("the ") + PlayerCardName(settings.card) + " did not answer";
        case PlayerStart::Unplayable:
            return "'" + settings.modulePath + "' cannot be played";
        case PlayerStart::Playing:
            break;
        }

        const bool ultraSound = settings.card == UltraSoundCard;
        const uint64_t end = settings.microseconds ? *settings.microseconds * PitHz / 1000000
                                                   : MaxRenderSeconds * PitHz;
        // How long what the driver has done takes to be heard: the Sound Blaster's ring; the
        // UltraSound plays what it is told at once.
        const uint64_t latency =
            ultraSound ? 0 : PitHz * RingBytes / machine.soundBlaster->ByteRate();
        const uint64_t step =
            ultraSound ? UltraSoundStep : PitHz * ServiceBytes / machine.soundBlaster->ByteRate();
        bool ended = false;
        uint32_t order = NextOrder;
        uint8_t row = RowCounter;
        ServicePlayer(machine, step, end, [&](uint64_t stopAt) {
            // The song has ended when it goes back in the order list, or starts its only
            // pattern again, other than by a pattern loop. The row that does so is still heard
            // to its end: the recording stops when the next row begins, once that is heard.
            const bool newRow = RowCounter != row || NextOrder != order;
            const bool newPattern = RowCounter < row && !PatternLoop.startSet;
            if (ended && newRow && stopAt == end) {
                stopAt = std::min(end, machine.scheduler.Now() + latency);
            } else if (!settings.microseconds && !ended &&
                       (NextOrder < order || (newPattern && NextOrder == order))) {
                ended = true;
            }
            order = NextOrder;
            row = RowCounter;
            return stopAt;
        });
        SoundStop();
    } catch (const ExitRequest&) {
        return "the player stopped the machine";
    }
    return {};
}

} // namespace orv
