// A hostile resource file: whatever its bytes, loading it at start-up, running every effect and
// every overlay drawing of the show over it with the scene variables anywhere in the ranges the
// scenes keep them in, and drawing one frame of every scene at a moment of the script, all stay
// inside the buffers and keep every level within 0-63. The input is repeated to the file's size;
// its first bytes also choose the variables and the moments.
#include "resources/ResourceFile.h"
#include "display/Fade.h"
#include "display/Palette.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/ShadeMap.h"
#include "effects/Warp.h"
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "geometry/Transform.h"
#include "machine/Machine.h"
#include "resources/Frame.h"
#include "resources/Picture.h"
#include "resources/WorkBuffers.h"
#include "scenes/SceneFramework.h"
#include "scenes/ShadeMapScenes.h"
#include "startup/Clock.h"
#include "startup/ShowData.h"
#include "startup/Timeline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace orv;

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

void WriteResourceFile(const std::vector<uint8_t>& bytes) {
    std::ofstream(ResourceFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The script's variables after every tick, from a run of the tick handlers alone; and every
// frame routine called once, so that their first-call set-ups lie behind every input alike.
const std::vector<ScriptState>& Script() {
    static const std::vector<ScriptState> states = [] {
        WriteResourceFile(std::vector<uint8_t>(MinimumResourceFileSize));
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

// Every effect and drawing with its variables taken from the input's first bytes, within the
// ranges the scenes keep them in.
void RunEveryOperation(const uint8_t* data) {
    const auto& r = ResourceTable;
    PlaneShift = data[0] % 4;
    PictureToPlanes(r[10 + data[1] % 9], LightMapA, MapPlaneSize);
    PlaneShift = 0;
    PictureToPlanes(r[19], BlendImageB, RgbPlaneStride);

    BlendPos = data[2] % 64;
    CrossfadeImages();
    AddQuarterImage(BlendImageA);
    LightShiftU = data[3];
    LightShiftV = data[4];
    LightShiftU2 = data[5];
    LightShiftV2 = data[6];
    BumpBias = data[7];
    for (auto add : {AddLightV3, AddLightV1, AddLightV2, AddLightDiag, AddLightBump}) {
        add(r[0], LightMapB, RgbFrame, RgbPlaneStride);
    }
    BuildBlendedShadeMap(r[6 + data[8] % 4], r[6 + data[9] % 4]);
    BuildFadedShadeMap(r[9]);
    AimWarp(data[11], data[10]);
    WarpAddRgb(LightMapA);
    WarpAddGrey(ShadeMap);
    WarpAddGrey(r[14]);
    WarpThreshold = data[12] % 64;
    WarpAddOverlay(r[14]);
    DecayRgbFrame();

    QuadAngleX1 = data[13];
    QuadAngleY1 = data[14];
    QuadAngleZ1 = data[15];
    QuadAngleX2 = data[1];
    QuadAngleY2 = data[2];
    QuadAngleZ2 = data[3];
    QuadDepth1 = data[4] * 8 - 480;
    QuadDepth2 = data[5] * 8 - 480;
    QuadOffsetX1 = data[6] * 2 - 256;
    QuadOffsetY1 = data[7] - 128;
    DrawBottomTileQuads();
    DrawTopTileQuads();
    DrawTopTileQuadsFixed();
    TunnelStartDepth = data[8] * 40 - 1000;
    TunnelCount = data[9] % 128;
    TunnelAngleX = data[10];
    TunnelAngleY = data[11];
    TunnelAngleZ = data[12];
    DrawPanelTunnel();
}

// One frame of every segment, each at a moment of its own stretch of the script that the input
// chooses, then one of the closing.
void RunEveryScene(const uint8_t* data, size_t size) {
    const std::vector<ScriptState>& script = Script();
    for (uint32_t segment = 1; segment <= SegmentCount; ++segment) {
        const uint32_t first = SegmentFirstEntry[segment];
        const uint32_t end =
            segment < SegmentCount ? SegmentFirstEntry[segment + 1] : ShowEndTick + 1;
        script[first + data[segment % size] * (end - first) / 256].Restore();
        FrameRoutine();
        PresentRoutine();
    }
    Segment24Frame();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The show reads its file by name from the current directory.
    const auto folder = std::filesystem::temp_directory_path() / "orv-fuzz-resources";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 16) return 0;
    static std::vector<uint8_t> file(MinimumResourceFileSize);
    Script();
    for (size_t i = 0; i < file.size(); ++i) file[i] = data[i % size];
    WriteResourceFile(file);

    Machine machine(QuietMachine());
    machine.MakeCurrent();
    LoadShowData();
    std::memset(RgbFrame, 0, RgbFrameSize);
    std::memset(OverlayLayer, 0, OverlaySize);
    CheckLevels();
    RunEveryOperation(data);
    CheckLevels();
    RunEveryScene(data, size);
    CheckLevels();
    return 0;
}
