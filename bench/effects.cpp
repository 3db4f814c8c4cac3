// Per-frame pixel effects on show-sized buffers, beside a plain copy of the buffer each one
// writes (the RgbFrame or the OverlayLayer) as the yardstick for ratios. The adds take the same
// time whatever levels they meet, so the frame is left to saturate between iterations; a decay
// passes over black blocks, so each of its iterations starts again from a lit buffer.
#include "display/Overlay.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/ShadeMap.h"
#include "effects/Warp.h"
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "geometry/Transform.h"
#include "resources/Frame.h"
#include "resources/WorkBuffers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace orv {
namespace {

constexpr uint32_t Plane = RgbPlaneStride;

// Random coordinates and maps as a scene would leave them: light maps of levels 0-15, frames
// mid-bright.
struct Scene {
    // Handed to LayOutWorkBuffers as the show's work memory and also read as the source of the two
    // plain copies, so it must hold at least RgbFrameSize bytes. It is not resized after
    // construction, which keeps the pointer given away valid.
    std::vector<uint8_t> work = std::vector<uint8_t>(WorkBuffersSize);
    std::vector<uint8_t> coords = std::vector<uint8_t>(LightCoordsSize);
    std::vector<uint8_t> grey = std::vector<uint8_t>(256 * 256);
    // Two 128 x 128 maps back to back: the second starts at byte 16384, which is how the shade map
    // benchmarks pass them.
    std::vector<uint8_t> shadeSources = std::vector<uint8_t>(2 * 128 * 128);

    // The fixed seed gives every run the same data. Each fill draws from the one generator in
    // turn, so adding or reordering a fill changes all the data after it and makes old timings
    // harder to compare.
    Scene() {
        std::mt19937 random(3);
        LayOutWorkBuffers(work.data());
        for (auto& c : coords) c = static_cast<uint8_t>(random());
        for (auto& g : grey) g = static_cast<uint8_t>(random());
        for (auto& s : shadeSources) s = static_cast<uint8_t>(random());
        for (uint32_t i = 0; i < LightMapSize; ++i) {
            LightMapA[i] = random() % 16;
            LightMapB[i] = random() % 16;
        }
        for (uint32_t i = 0; i < BlendImageSize; ++i) {
            BlendImageA[i] = random() % 64;
            BlendImageB[i] = random() % 64;
        }
        for (auto& level : RgbFrame) level = random() % 64;
        // Zero for one texel in four, and for one in 64 of the rest: 0.25 + 0.75 / 64, about 26
        // percent zeros in all. The second number is drawn only when the first did not already
        // decide on zero.
        for (auto& texel : TileAtlas) texel = random() % 4 == 0 ? 0 : random() % 64;
        BuildOverlayRows();
        QuadOffsetX1 = -70;
        QuadOffsetX2 = 70;
        QuadDepth1 = -100;
        QuadDepth2 = 50;
        QuadAngleY1 = 20;
        QuadAngleZ2 = 240;
        BuildLerpTable();
        LightShiftU = 17;
        LightShiftV = 200;
        LightShiftU2 = 3;
        LightShiftV2 = 99;
        BlendPos = 40;
        WarpZoom = 40;
        WarpShift = 4;
        AngleZ = 37;
        // Comes after the zoom, shift and angle are set, in the same order as BM_Segment09Work
        // sets the zoom and then the corners.
        SetWarpCorners();
    }
};

// Built on the first call, so a filtered or reordered run still finds everything filled.
// Benchmarks that need only the globals call it for that effect and drop the reference. It fills
// them once: what one benchmark leaves in the frame or the overlay, the next one finds there.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_CopyRgbFrame(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        std::memcpy(RgbFrame, s.work.data(), RgbFrameSize);
        // Makes the compiler assume that memory is read here, so that it cannot drop writes whose
        // result nothing else uses.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyRgbFrame);

void BM_CopyOverlay(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        std::memcpy(OverlayLayer, s.work.data(), OverlaySize);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOverlay);

// The routine is a template argument, so each light add gets its own instantiation with the callee
// fixed at compile time, while coordinates, map and target stay the same for all five.
template <void (*Add)(const uint8_t*, const uint8_t*, uint8_t*, uint32_t)>
void BM_AddLight(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        Add(s.coords.data(), LightMapB, RgbFrame, Plane);
        benchmark::ClobberMemory();
    }
}

void BM_DecayRgbFrame(benchmark::State& state) {
    TheScene();
    // Taken after TheScene(), because its first call is what fills the frame.
    const std::vector<uint8_t> lit(RgbFrame, RgbFrame + RgbFrameSize);
    for (auto _ : state) {
        // The refill runs with the clock stopped; otherwise each decay would be charged for a copy
        // of the whole frame as well.
        state.PauseTiming();
        std::memcpy(RgbFrame, lit.data(), lit.size());
        state.ResumeTiming();
        DecayRgbFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecayRgbFrame);
// The explicit names replace the template spelling. The bench table labels its rows with what
// follows the last underscore, so this one appears there as "AddLightV3".
BENCHMARK(BM_AddLight<AddLightV3>)->Name("BM_AddLightV3");
BENCHMARK(BM_AddLight<AddLightV1>)->Name("BM_AddLightV1");
BENCHMARK(BM_AddLight<AddLightV2>)->Name("BM_AddLightV2");
BENCHMARK(BM_AddLight<AddLightDiag>)->Name("BM_AddLightDiag");
BENCHMARK(BM_AddLight<AddLightBump>)->Name("BM_AddLightBump");

void BM_CrossfadeImages(benchmark::State& state) {
    TheScene();
    for (auto _ : state) {
        CrossfadeImages();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CrossfadeImages);

void BM_AddQuarterImage(benchmark::State& state) {
    TheScene();
    for (auto _ : state) {
        AddQuarterImage(BlendImageA);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AddQuarterImage);

void BM_WarpAddRgb(benchmark::State& state) {
    TheScene();
    for (auto _ : state) {
        WarpAddRgb(LightMapA);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WarpAddRgb);

void BM_WarpAddGrey(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        WarpAddGrey(s.grey.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WarpAddGrey);

void BM_WarpAddOverlay(benchmark::State& state) {
    Scene& s = TheScene();
    // Set here because the Scene constructor does not set it.
    WarpThreshold = 20;
    for (auto _ : state) {
        WarpAddOverlay(s.grey.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WarpAddOverlay);

void BM_DecayOverlay(benchmark::State& state) {
    TheScene();
    // Scene does not fill the overlay, so its lit start is borrowed from the first OverlaySize
    // bytes of the frame.
    const std::vector<uint8_t> lit(RgbFrame, RgbFrame + OverlaySize);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(OverlayLayer, lit.data(), lit.size());
        state.ResumeTiming();
        DecayOverlay();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecayOverlay);

void BM_BuildBlendedShadeMap(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        BuildBlendedShadeMap(s.shadeSources.data(), s.shadeSources.data() + 128 * 128);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildBlendedShadeMap);

// The pixel and overlay work of the show's three heaviest frame routines, without clearing,
// presenting and flipping: the morphing shade map (Segment05Frame), the bump light with the
// diagonal light (Segment14Frame), and the tunnel under the overlay warp (Segment09Frame).
void BM_Segment05Work(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        // Runs before WarpAddGrey, which takes ShadeMap as its source. Building the map is timed
        // with the rest.
        BuildBlendedShadeMap(s.shadeSources.data(), s.shadeSources.data() + 128 * 128);
        DecayRgbFrame();
        WarpAddRgb(LightMapB);
        WarpAddGrey(ShadeMap);
        DrawTopTileQuads();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Segment05Work);

void BM_Segment14Work(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        // No refill is needed here, unlike in BM_DecayRgbFrame: the adds that follow light the
        // frame again in each iteration, so the decay keeps meeting lit blocks.
        DecayRgbFrame();
        AddQuarterImage(BlendImageA);
        AddLightBump(s.coords.data(), LightMapB, RgbFrame, Plane);
        AddLightDiag(s.coords.data(), LightMapA, RgbFrame, Plane);
        DrawBottomTileQuads();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Segment14Work);

void BM_Segment09Work(benchmark::State& state) {
    Scene& s = TheScene();
    // The same depth and count as BM_DrawPanelTunnel uses for its longest run in
    // bench/geometry.cpp.
    TunnelStartDepth = 4000;
    TunnelCount = 127;
    for (auto _ : state) {
        // Without the clear, the warp would add to what earlier iterations left. Its cost is part
        // of the measured time.
        std::memset(OverlayLayer, 0, OverlaySize);
        DrawPanelTunnel();
        // The zoom does not change between iterations; setting it and the corners inside the loop
        // counts the set-up as part of a frame.
        WarpZoom = 40;
        SetWarpCorners();
        WarpAddOverlay(s.grey.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Segment09Work);

} // namespace
} // namespace orv
