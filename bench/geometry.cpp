// The overlay's 3D drawing as the show calls it: picture-quad pairs and the panel tunnel, beside
// a plain clear of the overlay as the yardstick for ratios.
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "resources/Frame.h"
#include "resources/WorkBuffers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace orv {
namespace {

void PrepareAtlas() {
    std::mt19937 random(5);
    BuildOverlayRows();
    for (auto& texel : TileAtlas) texel = random() % 4 == 0 ? 0 : random() % 64;
}

void BM_ClearOverlay(benchmark::State& state) {
    for (auto _ : state) {
        std::memset(OverlayLayer, 0, OverlaySize);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearOverlay);

// Both quads of a pair, turning by a spin pattern from frame to frame.
template <void (*Draw)()>
void BM_QuadPair(benchmark::State& state) {
    PrepareAtlas();
    QuadOffsetX1 = -70;
    QuadOffsetX2 = 70;
    QuadOffsetY1 = QuadOffsetY2 = 0;
    QuadDepth1 = -100;
    QuadDepth2 = 50;
    for (auto _ : state) {
        QuadAngleX1 = static_cast<uint8_t>(QuadAngleX1 - 1);
        QuadAngleY1 = static_cast<uint8_t>(QuadAngleY1 + 2);
        QuadAngleZ1 = static_cast<uint8_t>(QuadAngleZ1 + 1);
        QuadAngleX2 = static_cast<uint8_t>(QuadAngleX2 + 2);
        QuadAngleY2 = static_cast<uint8_t>(QuadAngleY2 - 1);
        QuadAngleZ2 = static_cast<uint8_t>(QuadAngleZ2 - 1);
        Draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuadPair<DrawTopTileQuadsFixed>)->Name("BM_DrawTopTileQuadsFixed");
BENCHMARK(BM_QuadPair<DrawBottomTileQuads>)->Name("BM_DrawBottomTileQuads");

// The tunnel at full length: from the start depth 4000, 88 copies, turning and swaying.
void BM_DrawPanelTunnel(benchmark::State& state) {
    BuildOverlayRows();
    TunnelStartDepth = static_cast<int32_t>(state.range(0));
    TunnelCount = 127;
    for (auto _ : state) {
        TunnelAngleX = static_cast<uint8_t>(TunnelAngleX + 1);
        TunnelAngleZ = static_cast<uint8_t>(TunnelAngleZ + 3);
        std::memset(OverlayLayer, 0, OverlaySize);
        DrawPanelTunnel();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawPanelTunnel)->Name("BM_DrawPanelTunnel+Clear")->Arg(4000)->Arg(1000);

} // namespace
} // namespace orv
