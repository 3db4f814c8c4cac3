/*
 * Ticks advance the warp angles, ShadeMapPhase and BlendPos and store Segment05Frame in
 * FrameRoutine; that frame then rebuilds ShadeMap and draws from those values. The phase runs on
 * through all three segments, so the picture sequence ignores their boundaries. RgbFrame is
 * decayed before the warps are added, and StandardFrameEnd comes last.
 */
#include "scenes/ShadeMapScenes.h"

#include "display/Fade.h"
#include "display/Overlay.h"
#include "effects/Blend.h"
#include "effects/ShadeMap.h"
#include "effects/Warp.h"
#include "geometry/PictureQuad.h"
#include "geometry/Trig.h"
#include "resources/ResourceFile.h"
#include "resources/WorkBuffers.h"
#include "scenes/SceneFramework.h"
#include "scenes/SceneList.h"
#include "scenes/Segments.h"
#include "startup/Timeline.h"

namespace orv {

uint32_t ShadeMapPhase = 0;

namespace {

void TurnWarps(int8_t angle1, int8_t size1) {
    WarpAngle1 = static_cast<uint8_t>(WarpAngle1 + angle1);
    WarpSize1 = static_cast<uint8_t>(WarpSize1 + size1);
    ++WarpAngle2;
    WarpSize2 = static_cast<uint8_t>(WarpSize2 + 2);
}

// Resources 6 to 9 in turn: the first fades in, each next one is blended in while BlendPos falls
// or rises, and the last fades out and stays empty.
void RebuildShadeMap() {
    // One copy of the phase serves the whole chain of tests, so a tick arriving in between cannot
    // make them disagree.
    const uint32_t n = ShadeMapPhase;
    if (n < 100) {
        BuildFadedShadeMap(ResourceTable[6]);
    } else if (n < 200) {
        BuildBlendedShadeMap(ResourceTable[6], ResourceTable[7]);
    } else if (n < 300) {
        BuildBlendedShadeMap(ResourceTable[8], ResourceTable[7]);
    } else if (n < 400) {
        BuildBlendedShadeMap(ResourceTable[8], ResourceTable[9]);
    } else if (n < 500) {
        BuildFadedShadeMap(ResourceTable[9]);
    }
}

} // namespace

void ShadeMapTick() {
    SpinQuads(QuadSpinB);
    const uint32_t n = ++ShadeMapPhase;
    // Steps of 2 cross 0 to 63 in 32 ticks, so the ramp rests at its end before the sources
    // change: at 200 BlendPos is already 0 when resource 8 replaces 6.
    if (n < 100 || (n > 200 && n <= 300)) {
        RaiseBlendPos(2);
    } else {
        LowerBlendPos(2);
    }
}

void Segment05TickSetUp() {
    BlendPos = 0;
}

void Segment05Tick() {
    EnterTick(5);
    TurnWarps(1, 1);
    ShadeMapTick();
    FrameRoutine = Segment05Frame;
}

void Segment06Tick() {
    EnterTick(6);
    TurnWarps(1, 1);
    ShadeMapTick();
    FrameRoutine = Segment05Frame;
}

void Segment07TickSetUp() {
    FadeLevel = 0;
}

void Segment07Tick() {
    EnterTick(7);
    TurnWarps(-2, -1);
    StepFadeOut(PaceC, 100);
    QuadOffsetX1 -= 2;
    QuadOffsetX2 += 2;
    ShadeMapTick();
    UploadRampPalette();
    FrameRoutine = Segment05Frame;
}

void Segment05Frame() {
    EnterFrame(5);
    RebuildShadeMap();
    DecayRgbFrame();
    ClearOverlay();
    DrawTopTileQuadsFixed();
    AimWarp(WarpAngle1, WarpSize1);
    WarpAddRgb(LightMapB);
    // The grey warp rocks between -8 and +23 instead of turning, and pulses in size.
    const uint8_t rock = WaveTable[WarpAngle2];
    const uint8_t pulse = WaveTable[WarpSize2];
    // A rock value of 0 gives 248, which is -8 as a byte angle; a pulse value of 100 gives 25 + 60
    // = 85.
    AimWarp(static_cast<uint8_t>((rock >> 2) - 8), static_cast<uint8_t>((pulse >> 2) + 60));
    WarpAddGrey(ShadeMap);
    StandardFrameEnd();
}

} // namespace orv
