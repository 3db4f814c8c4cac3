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
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orv {

namespace {

// What marks an S3M file: "SCRM" at byte 44 of its header.
constexpr size_t SignatureAt = 44;
constexpr char Signature[] = "SCRM";

std::vector<uint8_t> ReadModuleFile(const std::string& path, std::string& error) {
    const std::string shown = "'" + path + "'";
    // Opened without waiting, so that a pipe or a device in its place is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        error = "cannot open " + shown + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return {};
    }
    std::vector<uint8_t> bytes;
    if (!S_ISREG(status.st_mode)) {
        error = shown + " is not a regular file";
    } else if (status.st_size > static_cast<off_t>(ModuleAreaSize)) {
        error = shown + " is larger than the " + std::to_string(ModuleAreaSize) +
                " bytes the player holds";
    } else {
        bytes.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);
        if (bytes.empty())
            error = shown + " is empty";
        else if (bytes.size() < SignatureAt + 4 ||
                 std::memcmp(bytes.data() + SignatureAt, Signature, 4) != 0)
            error = shown + " is not an S3M module (no \"SCRM\" at byte 44)";
    }
    ::close(fd);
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
    if (const std::optional<uint16_t> overlap = machine.ports.Overlap()) {
        char text[120];
        std::snprintf(text, sizeof text,
                      "the %s's ports overlap another device of the virtual PC at %Xh",
                      PlayerCardName(settings.card), *overlap);
        return text;
    }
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
            if (settings.stop && settings.stop()) return machine.scheduler.Now();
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
