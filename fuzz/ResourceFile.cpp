// A hostile resource file: whatever its bytes, converting its pictures and running every effect
// and every overlay drawing of the show over them stays inside the buffers and keeps every level
// within 0-63. The input is repeated to the file's size; its first bytes also set the scene
// variables, within the ranges the scenes keep them in.
#include "resources/ResourceFile.h"
#include "display/Frame.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/ShadeMap.h"
#include "effects/Warp.h"
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "geometry/TexturedTriangle.h"
#include "geometry/Transform.h"
#include "resources/Picture.h"
#include "resources/WorkBuffers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace orv;

bool AllLevels(const uint8_t* begin, size_t count) {
    return std::all_of(begin, begin + count, [](uint8_t level) { return level <= 63; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> file(MinimumResourceFileSize);
    static std::vector<uint8_t> work(WorkBuffersSize);
    static const bool tablesBuilt = (BuildLerpTable(), BuildOverlayRows(), true);
    (void)tablesBuilt;
    if (size < 16) return 0;
    for (size_t i = 0; i < file.size(); ++i) file[i] = data[i % size];
    const uint8_t* r[ResourceCount];
    for (uint32_t i = 0; i < ResourceCount; ++i) r[i] = file.data() + ResourceOffsets[i];
    LayOutWorkBuffers(work.data());

    PlaneShift = data[0] % 4;
    PictureToPlanes(r[10 + data[1] % 9], LightMapA, MapPlaneSize);
    PictureToPlanes(r[13], LightMapB, MapPlaneSize);
    PlaneShift = 0;
    PictureToPlanes(r[11], BlendImageA, 320 * 133);
    PictureToPlanes(r[19], BlendImageB, 320 * 133);
    for (uint32_t t = 0; t < 4; ++t) {
        TileToAtlas(r[2 + t], (t / 2) * 32000 + (t % 2) * 160, (t % 2) * 32);
    }

    BlendPos = data[2] % 64;
    CrossfadeImages();
    AddQuarterImage(BlendImageA);
    LightShiftU = data[3];
    LightShiftV = data[4];
    LightShiftU2 = data[5];
    LightShiftV2 = data[6];
    BumpBias = data[7];
    for (auto add : {AddLightV3, AddLightV1, AddLightV2, AddLightDiag, AddLightBump}) {
        add(r[0], LightMapB, RgbFrame, 42560);
    }
    BuildBlendedShadeMap(r[6 + data[8] % 4], r[6 + data[9] % 4]);
    BuildFadedShadeMap(r[9]);
    WarpZoom = data[10];
    WarpShift = 4;
    AngleZ = data[11];
    SetWarpCorners();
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

    if (!AllLevels(RgbFrame, RgbFrameSize) || !AllLevels(OverlayLayer, OverlaySize) ||
        !AllLevels(ShadeMap, MapPlaneSize) || !AllLevels(work.data(), work.size())) {
        __builtin_trap();
    }
    return 0;
}
