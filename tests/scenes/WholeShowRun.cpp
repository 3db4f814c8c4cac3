#include "WholeShowRun.h"

#include "display/Fade.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/Warp.h"
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "scenes/ShadeMapScenes.h"
#include "startup/Clock.h"
#include "startup/Show.h"
#include "support/MachineFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace orv::test {

namespace {

ScriptSnapshot Take() {
    return {TickCount,     FadeLevel,  BlendPos,     QuadOffsetX1,     QuadOffsetX2,
            QuadDepth1,    QuadDepth2, TunnelCount,  TunnelStartDepth, WarpThreshold,
            ShadeMapPhase, BumpBias,   FrameRoutine, PresentRoutine};
}

uint64_t HashImage(const uint8_t* bytes, uint32_t count) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (uint32_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

void WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written <= 0) _exit(3);
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

template <typename T>
void WriteVector(int fd, const std::vector<T>& items) {
    const uint64_t count = items.size();
    WriteAll(fd, &count, sizeof count);
    WriteAll(fd, items.data(), count * sizeof(T));
}

template <typename T>
bool ReadVector(int fd, std::vector<T>& items) {
    uint64_t count = 0;
    if (!ReadAll(fd, &count, sizeof count) || count > (1u << 24)) return false;
    items.resize(count);
    return ReadAll(fd, items.data(), count * sizeof(T));
}

[[noreturn]] void RunInChild(int fd) {
    MachineConfig config = test::ShowConfig();
    config.clock = ClockMode::Deterministic;
    config.fps = 70;
    config.output = [](std::string_view) {};
    Machine machine(config);
    machine.MakeCurrent();

    ShowRecord record;
    record.ticks.push_back(Take());
    machine.OnFrameDrawn([&record] {
        // A tick that no frame saw would leave its entry with another tick's number.
        while (record.ticks.size() <= TickCount) record.ticks.push_back(Take());
    });
    machine.vga.OnRetrace([&machine, &record] {
        if (machine.vga.Retraces() % RetracesPerHash == 0)
            record.retraceHashes.push_back(HashImage(machine.vga.RetraceImage(), ScreenBytes));
    });
    try {
        RunShow();
    } catch (const ExitRequest& exit) {
        record.status = exit.status;
    }
    WriteAll(fd, &record.status, sizeof record.status);
    WriteVector(fd, record.ticks);
    WriteVector(fd, record.retraceHashes);
    _exit(0);
}

} // namespace

std::vector<ShowRecord> RecordWholeShows(uint32_t runs) {
    std::vector<std::pair<pid_t, int>> children;
    for (uint32_t run = 0; run < runs; ++run) {
        int fds[2];
        if (pipe(fds) != 0) break;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            RunInChild(fds[1]);
        }
        close(fds[1]);
        children.emplace_back(child, fds[0]);
    }
    std::vector<ShowRecord> records(runs);
    for (size_t run = 0; run < children.size(); ++run) {
        const auto [child, fd] = children[run];
        ShowRecord& record = records[run];
        const bool complete = ReadAll(fd, &record.status, sizeof record.status) &&
                              ReadVector(fd, record.ticks) && ReadVector(fd, record.retraceHashes);
        close(fd);
        int status = 0;
        waitpid(child, &status, 0);
        if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) record.status = -1;
    }
    return records;
}

} // namespace orv::test
