// A hostile resource file: the show's own file with the input's patches written over it. Loading
// it at start-up and then drawing one frame of a scene at a moment of the script, or running one
// group of the show's effects and overlay drawings with the scene variables anywhere in the
// ranges the scenes keep them in, stays inside the buffers and keeps every level within 0-63.
// The input's first HeaderBytes bytes (zeros where it is shorter) choose what is drawn and with
// which variables; after them come patches, each a 3-byte offset (little-endian, taken modulo the
// file's length), a count byte and that many bytes (fewer where the input ends).
#include "resources/ResourceFile.h"
#include "display/Fade.h"
#include "display/Palette.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/ShadeMap.h"
#include "effects/Warp.h"
#include "fuzz/support/ReusedMachine.h"
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "geometry/Transform.h"
#include "machine/Machine.h"
#include "resources/Frame.h"
#include "resources/Picture.h"
#include "resources/WorkBuffers.h"
#include "scenes/SceneFramework.h"
#include "scenes/Segments.h"
#include "scenes/ShadeMapScenes.h"
#include "startup/Clock.h"
#include "startup/ShowData.h"
#include "startup/Timeline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace orv;

constexpr size_t HeaderBytes = 16;
// Every variable that the tick handlers move and the frame routines read.
struct ScriptState {
    int32_t blendPos, quadDepth1, quadDepth2, quadOffsetX1, quadOffsetX2, quadOffsetY1,
        quadOffsetY2, tunnelStartDepth;
    uint32_t tunnelCount, shadeMapPhase, tickCount;
    uint8_t fadeLevel, framePhase, bumpBias, bumpPhase, warpThreshold;
    uint8_t lightShifts[4], paces[4], quadAngles[6], tunnelAngles[3], warps[4];
    Routine frame, present;

    static ScriptState Take() {
        return {BlendPos,
                QuadDepth1,
                QuadDepth2,
                QuadOffsetX1,
                QuadOffsetX2,
                QuadOffsetY1,
                QuadOffsetY2,
                TunnelStartDepth,
                TunnelCount,
                ShadeMapPhase,
                TickCount,
                FadeLevel,
                FramePhase,
                BumpBias,
                BumpPhase,
                WarpThreshold,
                {LightShiftU, LightShiftV, LightShiftU2, LightShiftV2},
                {PaceA, PaceB, PaceC, PaceD},
                {QuadAngleX1, QuadAngleY1, QuadAngleZ1, QuadAngleX2, QuadAngleY2, QuadAngleZ2},
                {TunnelAngleX, TunnelAngleY, TunnelAngleZ},
                {WarpAngle1, WarpSize1, WarpAngle2, WarpSize2},
                FrameRoutine,
                PresentRoutine};
    }

    void Restore() const {
        BlendPos = blendPos;
        QuadDepth1 = quadDepth1;
        QuadDepth2 = quadDepth2;
        QuadOffsetX1 = quadOffsetX1;
        QuadOffsetX2 = quadOffsetX2;
        QuadOffsetY1 = quadOffsetY1;
        QuadOffsetY2 = quadOffsetY2;
        TunnelStartDepth = tunnelStartDepth;
        TunnelCount = tunnelCount;
        ShadeMapPhase = shadeMapPhase;
        TickCount = tickCount;
        FadeLevel = fadeLevel;
        FramePhase = framePhase;
        BumpBias = bumpBias;
        BumpPhase = bumpPhase;
        WarpThreshold = warpThreshold;
        LightShiftU = lightShifts[0];
        LightShiftV = lightShifts[1];
        LightShiftU2 = lightShifts[2];
        LightShiftV2 = lightShifts[3];
        PaceA = paces[0];
        PaceB = paces[1];
        PaceC = paces[2];
        PaceD = paces[3];
        QuadAngleX1 = quadAngles[0];
        QuadAngleY1 = quadAngles[1];
        QuadAngleZ1 = quadAngles[2];
        QuadAngleX2 = quadAngles[3];
        QuadAngleY2 = quadAngles[4];
        QuadAngleZ2 = quadAngles[5];
        TunnelAngleX = tunnelAngles[0];
        TunnelAngleY = tunnelAngles[1];
        TunnelAngleZ = tunnelAngles[2];
        WarpAngle1 = warps[0];
        WarpSize1 = warps[1];
        WarpAngle2 = warps[2];
        WarpSize2 = warps[3];
        FrameRoutine = frame;
        PresentRoutine = present;
    }
};

MachineConfig QuietMachine() {
    MachineConfig config;
    config.output = [](std::string_view) {};
    config.keys = [] { return -1; };
    config.soundBlaster.reset();
    config.ultraSound.installed = false;
    return config;
}

// The show's resource file as the build made it, and the copy in the working folder that the
// show reads and the patches are written into (and taken out of again after each input).
struct ResourceFiles {
    std::vector<uint8_t> pristine;
    std::FILE* working = nullptr;

    void Write(size_t offset, const uint8_t* bytes, size_t count) {
        std::fseek(working, static_cast<long>(offset), SEEK_SET);
        std::fwrite(bytes, 1, count, working);
    }
};

ResourceFiles& Files() {
    static ResourceFiles files = [] {
        ResourceFiles made;
        std::ifstream source(ORV_RESOURCE_FILE, std::ios::binary);
        made.pristine.assign(std::istreambuf_iterator<char>(source), {});
        if (made.pristine.size() < MinimumResourceFileSize) __builtin_trap();
        std::ofstream(ResourceFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(made.pristine.data()),
                   static_cast<std::streamsize>(made.pristine.size()));
        made.working = std::fopen(ResourceFileName, "r+b");
        if (made.working == nullptr) __builtin_trap();
        return made;
    }();
    return files;
}

struct Patch {
    size_t offset;
    const uint8_t* bytes;
    size_t count;
};

std::vector<Patch> ReadPatches(const uint8_t* data, size_t size, size_t fileSize) {
    std::vector<Patch> patches;
    for (size_t at = HeaderBytes; at + 4 <= size;) {
        const size_t offset = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % fileSize;
        const size_t count = std::min<size_t>({data[at + 3], size - at - 4, fileSize - offset});
        patches.push_back({offset, data + at + 4, count});
        at += 4 + count;
    }
    return patches;
}

// The script's variables after every tick, from a run of the tick handlers alone; and every
// frame routine called once, so that their first-call set-ups lie behind every input alike.
const std::vector<ScriptState>& Script() {
    static const std::vector<ScriptState> states = [] {
        Files();
        Machine machine(QuietMachine());
        machine.MakeCurrent();
        LoadShowData();
        std::vector<ScriptState> taken(1, ScriptState::Take());
        for (TickCount = 1; TickCount <= ShowEndTick; ++TickCount) {
            Timeline[TickCount]();
            ++FramePhase;
            taken.push_back(ScriptState::Take());
        }
        for (uint32_t segment = 1; segment <= SegmentCount; ++segment) {
            taken[SegmentFirstEntry[segment]].Restore();
            FrameRoutine();
        }
        return taken;
    }();
    return states;
}

bool AllLevels(const uint8_t* begin, size_t count) {
    return std::all_of(begin, begin + count, [](uint8_t level) { return level <= 63; });
}

void CheckLevels() {
    if (!AllLevels(RgbFrame, RgbFrameSize) || !AllLevels(OverlayLayer, OverlaySize) ||
        !AllLevels(ShadeMap, MapPlaneSize) || !AllLevels(TileAtlas, TileAtlasSize) ||
        !AllLevels(LightMapA, WorkBuffersSize)) {
        __builtin_trap();
    }
}

// The light maps, blends and crossfades.
void RunLightsAndBlends(const uint8_t* h) {
    const auto& r = ResourceTable;
    PlaneShift = h[2] % 4;
    PictureToPlanes(r[10 + h[3] % 9], LightMapA, MapPlaneSize);
    PlaneShift = 0;
    PictureToPlanes(r[19], BlendImageB, RgbPlaneStride);
    BlendPos = h[4] % 64;
    CrossfadeImages();
    AddQuarterImage(BlendImageA);
    LightShiftU = h[5];
    LightShiftV = h[6];
    LightShiftU2 = h[7];
    LightShiftV2 = h[8];
    BumpBias = h[9];
    for (auto add : {AddLightV3, AddLightV1, AddLightV2, AddLightDiag, AddLightBump}) {
        add(r[0], LightMapB, RgbFrame, RgbPlaneStride);
    }
    DecayRgbFrame();
}

// The shade maps and the warps.
void RunShadesAndWarps(const uint8_t* h) {
    const auto& r = ResourceTable;
    BuildBlendedShadeMap(r[6 + h[2] % 4], r[6 + h[3] % 4]);
    BuildFadedShadeMap(r[9]);
    AimWarp(h[5], h[4]);
    WarpAddRgb(LightMapA);
    WarpAddGrey(ShadeMap);
    WarpAddGrey(r[14]);
    WarpThreshold = h[6] % 64;
    WarpAddOverlay(r[14]);
}

// The picture quads and the tunnel, drawn into the overlay.
void RunGeometry(const uint8_t* h) {
    QuadAngleX1 = h[2];
    QuadAngleY1 = h[3];
    QuadAngleZ1 = h[4];
    QuadAngleX2 = h[5];
    QuadAngleY2 = h[6];
    QuadAngleZ2 = h[7];
    QuadDepth1 = h[8] * 8 - 480;
    QuadDepth2 = h[9] * 8 - 480;
    QuadOffsetX1 = h[10] * 2 - 256;
    QuadOffsetY1 = h[11] - 128;
    DrawBottomTileQuads();
    DrawTopTileQuads();
    DrawTopTileQuadsFixed();
    TunnelStartDepth = h[12] * 40 - 1000;
    TunnelCount = h[13] % 128;
    TunnelAngleX = h[14];
    TunnelAngleY = h[15];
    TunnelAngleZ = h[1];
    DrawPanelTunnel();
}

// One frame of segment `segment` at the moment of its stretch of the script that `moment`
// chooses; the segment after the last is the closing.
void RunScene(uint32_t segment, uint8_t moment) {
    const std::vector<ScriptState>& script = Script();
    if (segment > SegmentCount) {
        script[ShowEndTick].Restore();
        Segment24Frame();
        return;
    }
    const uint32_t first = SegmentFirstEntry[segment];
    const uint32_t end = segment < SegmentCount ? SegmentFirstEntry[segment + 1] : ShowEndTick + 1;
    script[first + moment * (end - first) / 256].Restore();
    FrameRoutine();
    PresentRoutine();
}

void Draw(const uint8_t* header) {
    constexpr uint32_t Jobs = SegmentCount + 1 + 3;
    const uint32_t job = header[0] % Jobs;
    if (job <= SegmentCount) return RunScene(job + 1, header[1]);
    switch (job - SegmentCount - 1) {
    case 0:
        return RunLightsAndBlends(header);
    case 1:
        return RunShadesAndWarps(header);
    default:
        return RunGeometry(header);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The show reads its file by name from the current directory.
    const auto folder = std::filesystem::temp_directory_path() / "orv-fuzz-resources";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    Script();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t header[HeaderBytes] = {};
    std::memcpy(header, data, std::min(size, HeaderBytes));
    ResourceFiles& files = Files();
    const std::vector<Patch> patches = ReadPatches(data, size, files.pristine.size());
    for (const Patch& p : patches) files.Write(p.offset, p.bytes, p.count);
    std::fflush(files.working);

    {
        static fuzz::ReusedMachine machine(QuietMachine());
        machine.Fresh();
        LoadShowData();
        std::memset(RgbFrame, 0, RgbFrameSize);
        std::memset(OverlayLayer, 0, OverlaySize);
        CheckLevels();
        Draw(header);
        CheckLevels();
    }

    for (const Patch& p : patches) files.Write(p.offset, files.pristine.data() + p.offset, p.count);
    std::fflush(files.working);
    return 0;
}
