// A hostile resource file: the show's own file with the input's patches written over it. Loading
// it at start-up and then drawing one frame of a scene at a moment of the script, or running one
// group of the show's effects and overlay drawings with the scene variables anywhere in the
// ranges the scenes keep them in, stays inside the buffers and keeps every level within 0-63.
// The input's first HeaderBytes bytes (zeros where it is shorter) choose what is drawn and with
// which variables; after them come patches, each a 3-byte offset (little-endian, taken modulo the
// file's length), a count byte and that many bytes (fewer where the input ends).
//
// The file is read once: every input starts from the virtual PC and the show as loading the
// show's own file left them, writes its patches into the file's image in memory and converts
// again the resources they reach, which is what loading the patched file would give, since the
// reading itself does not look at the bytes.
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
#include "startup/ShowState.h"
#include "startup/Timeline.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    config.fileFallbacks = {{ResourceFileName, {ORV_RESOURCE_FILE}}};
    return config;
}

// The script's variables after every tick, from a run of the tick handlers alone; and every
// frame routine called once, so that their first-call set-ups lie behind every input alike.
const std::vector<ScriptState>& Script() {
    static const std::vector<ScriptState> States = [] {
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
    return States;
}

// The show as loading its own file left it, with the script's set-ups behind it: the virtual PC
// and every global of the show, put back before each input, and the file's length.
struct LoadedShow {
    LoadedShow()
        : machine(QuietMachine(),
                  [](Machine& built) {
                      Script(); // on a machine of its own
                      built.MakeCurrent();
                      LoadShowData();
                      std::memset(RgbFrame, 0, RgbFrameSize);
                      std::memset(OverlayLayer, 0, OverlaySize);
                  }),
          show(SaveShowState()), fileSize(static_cast<uint32_t>(LightMapA - ResourceImage)) {}

    fuzz::ReusedMachine machine;
    ShowSnapshot show;
    uint32_t fileSize;
};

LoadedShow& Loaded() {
    static LoadedShow loaded;
    return loaded;
}

// Writes the input's patches over the file's image; returns the resources they reach.
std::bitset<ResourceCount> ApplyPatches(const uint8_t* data, size_t size, uint32_t fileSize) {
    std::bitset<ResourceCount> reached;
    for (size_t at = HeaderBytes; at + 4 <= size;) {
        const uint32_t offset = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % fileSize;
        const uint32_t count = std::min<uint32_t>(
            {data[at + 3], static_cast<uint32_t>(size - at - 4), fileSize - offset});
        std::memcpy(ResourceImage + offset, data + at + 4, count);
        for (uint32_t entry = 0; entry < ResourceCount && count != 0; ++entry) {
            const uint32_t begin = ResourceOffsets[entry];
            const uint32_t end = entry + 1 < ResourceCount ? ResourceOffsets[entry + 1] : fileSize;
            if (offset < end && offset + count > begin) reached.set(entry);
        }
        at += 4 + count;
    }
    return reached;
}

// The harness's own checks are kept out of the coverage the fuzzer steers by, and out of the
// sanitizers' sight: they read whole buffers as the show lays them out, megabytes an input.
__attribute__((no_sanitize("address", "undefined", "coverage"))) bool
AllLevels(const uint8_t* begin, size_t count) {
    // A level above 63 has bit 6 or 7 set.
    constexpr uint64_t HighBits = 0xC0C0C0C0C0C0C0C0;
    uint64_t bits = 0;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, begin + i, 8);
        bits |= word;
    }
    for (; i < count; ++i) bits |= begin[i];
    return (bits & HighBits) == 0;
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
    Loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t header[HeaderBytes] = {};
    std::memcpy(header, data, std::min(size, HeaderBytes));
    LoadedShow& loaded = Loaded();
    loaded.machine.Fresh();
    RestoreShowState(loaded.show);
    const std::bitset<ResourceCount> reached = ApplyPatches(data, size, loaded.fileSize);
    for (uint32_t entry = 0; entry < ResourceCount; ++entry) {
        if (reached[entry]) ConvertResource(entry);
    }
    CheckLevels();
    Draw(header);
    CheckLevels();
    return 0;
}
