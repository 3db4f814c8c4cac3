// Segments 17-24 and the closing: two warps turning against each other, then a warp with one
// light, then the second light alone, with the top tiles spinning back; at the end the quads fly
// into the depth while the light, no longer decayed, burns the picture out to white.
#include "display/Overlay.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/Warp.h"
#include "geometry/PictureQuad.h"
#include "resources/Frame.h"
#include "resources/ResourceFile.h"
#include "resources/WorkBuffers.h"
#include "scenes/SceneFramework.h"
#include "scenes/SceneList.h"
#include "scenes/Segments.h"
#include "startup/Timeline.h"

namespace orv {

namespace {

constexpr uint32_t GreyWarpResource = 14;

// The two lights' steps: forward in segments 17-20, turned from segment 21 on.
void StepLightsForward() {
    LightShiftV = static_cast<uint8_t>(LightShiftV + 2);
    ++LightShiftU;
    ++LightShiftU2;
    LightShiftV2 = static_cast<uint8_t>(LightShiftV2 - 2);
}

void StepLightsTurned() {
    LightShiftV = static_cast<uint8_t>(LightShiftV - 2);
    LightShiftU = static_cast<uint8_t>(LightShiftU + 2);
    ++LightShiftU2;
    LightShiftV2 = static_cast<uint8_t>(LightShiftV2 - 2);
}

void TurnFirstWarp(int8_t angle) {
    WarpAngle1 = static_cast<uint8_t>(WarpAngle1 + angle);
    WarpSize1 = static_cast<uint8_t>(WarpSize1 + 2);
}

void TurnSecondWarp(int8_t angle) {
    WarpAngle2 = static_cast<uint8_t>(WarpAngle2 + angle);
    ++WarpSize2;
}

void AddFirstWarp(const uint8_t* map) {
    AimWarp(WarpAngle1, WarpSize1);
    WarpAddRgb(map);
}

void DoubleWarpFrame() {
    DecayRgbFrame();
    ClearOverlay();
    AddFirstWarp(LightMapA);
    AimWarp(WarpAngle2, WarpSize2);
    WarpAddRgb(LightMapB);
    DrawTopTileQuads();
    StandardFrameEnd();
}

using AddLight = void (*)(const uint8_t*, const uint8_t*, uint8_t*, uint32_t);

void WarpAndLightFrame(AddLight light) {
    DecayRgbFrame();
    ClearOverlay();
    AddFirstWarp(LightMapA);
    light(LightCoords(), LightMapB, RgbFrame, RgbPlaneStride);
    DrawTopTileQuads();
    StandardFrameEnd();
}

} // namespace

void Segment17Tick() {
    EnterTick(17);
    FrameRoutine = Segment17Frame;
    TurnFirstWarp(-1);
    TurnSecondWarp(1);
    SpinQuads(QuadSpinA);
    // Held outside the screen for the whole segment.
    QuadDepth1 = 50;
    QuadDepth2 = 50;
    QuadOffsetX1 = -200;
    QuadOffsetX2 = 200;
    StepLightsForward();
}

void Segment17FrameSetUp() {
    LoadLightMap(2, 10, LightMapB);
}

void Segment17Frame() {
    EnterFrame(17);
    DoubleWarpFrame();
}

void Segment18Tick() {
    EnterTick(18);
    FrameRoutine = Segment18Frame;
    TurnFirstWarp(1);
    TurnSecondWarp(-1);
    SpinQuads(QuadSpinD);
    Travel(QuadOffsetX1, 2, 80);
    Travel(QuadOffsetX2, -2, -80);
    StepLightsForward();
}

void Segment18FrameSetUp() {
    LoadLightMap(3, 15, LightMapB);
}

void Segment18Frame() {
    EnterFrame(18);
    DoubleWarpFrame();
}

void Segment19Tick() {
    EnterTick(19);
    FrameRoutine = Segment19Frame;
    TurnFirstWarp(1);
    SpinQuads(QuadSpinD);
    StepLightsForward();
}

void Segment19Frame() {
    EnterFrame(19);
    WarpAndLightFrame(AddLightV3);
}

void Segment20Tick() {
    EnterTick(20);
    FrameRoutine = Segment20Frame;
    TurnFirstWarp(1);
    SpinQuads(QuadSpinD);
    StepLightsForward();
}

void Segment20Frame() {
    EnterFrame(20);
    WarpAndLightFrame(AddLightV1);
}

void Segment21Tick() {
    EnterTick(21);
    FrameRoutine = Segment21Frame;
    TurnFirstWarp(1);
    SpinQuads(QuadSpinD);
    StepLightsTurned();
}

void Segment21FrameSetUp() {
    LoadLightMap(3, 18, LightMapB);
}

void Segment21Frame() {
    EnterFrame(21);
    DecayRgbFrame();
    ClearOverlay();
    AddFirstWarp(LightMapB);
    AddLightV2(LightCoords(), LightMapA, RgbFrame, RgbPlaneStride);
    DrawTopTileQuads();
    StandardFrameEnd();
}

void Segment22Tick() {
    EnterTick(22);
    FrameRoutine = Segment22Frame;
    TurnFirstWarp(-1);
    SpinQuads(QuadSpinD);
    StepLightsTurned();
}

void Segment22FrameSetUp() {
    LoadLightMap(3, 13, LightMapB);
}

void Segment22Frame() {
    EnterFrame(22);
    DecayRgbFrame();
    ClearOverlay();
    AimWarp(WarpAngle1, WarpSize1);
    WarpAddGrey(ResourceTable[GreyWarpResource]);
    AddLightV2(LightCoords(), LightMapA, RgbFrame, RgbPlaneStride);
    DrawTopTileQuads();
    StandardFrameEnd();
}

void Segment23Tick() {
    EnterTick(23);
    FrameRoutine = Segment23Frame;
    SpinQuads(QuadSpinD);
    StepLightsTurned();
}

void Segment23FrameSetUp() {
    LoadLightMap(3, 13, LightMapB);
}

void Segment23Frame() {
    EnterFrame(23);
    DecayRgbFrame();
    ClearOverlay();
    AddLightV2(LightCoords(), LightMapA, RgbFrame, RgbPlaneStride);
    DrawTopTileQuads();
    StandardFrameEnd();
}

void Segment24Tick() {
    EnterTick(24);
    FrameRoutine = Segment24Frame;
    SpinQuads(QuadSpinD);
    StepLightsTurned();
    // To the centre, then away into the depth.
    Travel(QuadOffsetX1, -5, 0);
    Travel(QuadOffsetX2, 5, 0);
    QuadDepth1 += 45;
    QuadDepth2 += 45;
}

// Runs on after the timeline too, called directly by the closing loop.
void Segment24FrameSetUp() {
    LoadLightMap(2, 10, LightMapA);
}

void Segment24Frame() {
    EnterFrame(24);
    ClearOverlay();
    // No decay: every frame adds the light again, saturating towards white.
    AddLightV3(LightCoords(), LightMapA, RgbFrame, RgbPlaneStride);
    DrawTopTileQuads();
    StandardFrameEnd();
}

} // namespace orv
