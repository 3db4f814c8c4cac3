// Segments 11-16: light and a pulsing warp over reloaded maps with the bottom tiles moving in
// depth; then a dim picture under bump lighting, a second light, and a warp over the bump light
// while the quads drift out and return as the top tiles.
#include "display/Fade.h"
#include "display/Overlay.h"
#include "display/Palette.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/Warp.h"
#include "geometry/PictureQuad.h"
#include "geometry/Trig.h"
#include "resources/Frame.h"
#include "resources/Picture.h"
#include "resources/ResourceFile.h"
#include "resources/WorkBuffers.h"
#include "scenes/SceneFramework.h"
#include "scenes/SceneList.h"
#include "scenes/Segments.h"
#include "startup/Timeline.h"

namespace orv {

namespace {

// BumpBias follows the WaveTable at BumpPhase, shifted down by `shift`.
void SwayBumpBias(uint8_t shift) {
    // The table is read before the phase moves on. The phase wraps at 256, so 128 calls make one
    // cycle; a shift of 1 sways about twice as far as a shift of 2.
    BumpBias = static_cast<uint8_t>((WaveTable[BumpPhase] >> shift) + 4);
    BumpPhase = static_cast<uint8_t>(BumpPhase + 2);
}

// The second light's step in segments 14-16.
void MoveSecondLight() {
    ++LightShiftU2;
    LightShiftV2 = static_cast<uint8_t>(LightShiftV2 - 2);
}

// Segment 12 lets the offsets cross towards 80 and -80, so raising the first and lowering the
// second moves both outward. No limit is applied here; the distance depends on how many ticks run.
void DriftQuadsOut() {
    ++QuadOffsetX1;
    --QuadOffsetX2;
}

// The decay comes first so that only older light fades and this frame's two additions keep full
// strength. AimWarp must precede WarpAddRgb, which is given just the map.
void LightAndWarpFrame() {
    DecayRgbFrame();
    ClearOverlay();
    AddLightV3(LightCoords(), LightMapB, RgbFrame, RgbPlaneStride);
    AimWarp(WarpAngle1, WarpSize1);
    WarpAddRgb(LightMapA);
    DrawBottomTileQuads();
    StandardFrameEnd();
}

// Leaves the quads and StandardFrameEnd to the caller, because segment 15 draws the bottom tiles
// and segment 16 the top ones.
void BumpAndWarp() {
    DecayRgbFrame();
    ClearOverlay();
    AddLightBump(LightCoords(), LightMapB, RgbFrame, RgbPlaneStride);
    AimWarp(WarpAngle1, WarpSize1);
    WarpAddRgb(LightMapA);
}

} // namespace

// Start value for the fade that StepFadeIn advances in Segment11Tick.
void Segment11TickSetUp() {
    FadeLevel = 63;
}

void Segment11Tick() {
    EnterTick(11);
    StepFadeIn(PaceC, 120);
    QuadDepth1 += Pace(PaceA, 120);
    QuadDepth2 += Pace(PaceD, 120);
    Travel(QuadOffsetX1, 1, -80);
    Travel(QuadOffsetX2, -1, 80);
    PresentRoutine = CycleOverlayPalette;
    FrameRoutine = Segment11Frame;
    SpinQuads(QuadSpinC);
    UploadRampPalette();
    WarpAngle1 = static_cast<uint8_t>(WarpAngle1 + 2);
    ++WarpSize1;
    ++LightShiftV;
    LightShiftU = static_cast<uint8_t>(LightShiftU + Pace(PaceB, 120));
}

// The warp reads LightMapA and the light reads LightMapB, so the two destinations are not
// interchangeable.
void Segment11FrameSetUp() {
    LoadLightMap(2, 13, LightMapA);
    LoadLightMap(3, 17, LightMapB);
}

void Segment11Frame() {
    EnterFrame(11);
    LightAndWarpFrame();
}

void Segment12Tick() {
    EnterTick(12);
    QuadDepth1 += Pace(PaceA, 120);
    QuadDepth2 += Pace(PaceD, 120);
    // The quads cross over.
    Travel(QuadOffsetX1, 1, 80);
    Travel(QuadOffsetX2, -1, -80);
    FrameRoutine = Segment12Frame;
    SpinQuads(QuadSpinC);
    // WarpAngle1 is left alone, so the warp keeps its last angle and only its size changes.
    ++WarpSize1;
    ++LightShiftV;
    LightShiftU = static_cast<uint8_t>(LightShiftU + Pace(PaceC, 120));
}

// Replaces just the light's map; LightMapA stays as segment 11 loaded it. Segments 13-16 go on
// using this LightMapB for the bump lighting.
void Segment12FrameSetUp() {
    LoadLightMap(3, 18, LightMapB);
}

void Segment12Frame() {
    EnterFrame(12);
    LightAndWarpFrame();
}

void Segment13Tick() {
    EnterTick(13);
    FrameRoutine = Segment13Frame;
    SpinQuads(QuadSpinA);
    // The quads come nearer.
    QuadDepth1 -= Pace(PaceC, 140);
    QuadDepth2 -= Pace(PaceA, 150);
    LightShiftV = static_cast<uint8_t>(LightShiftV + 2);
    --LightShiftU;
    SwayBumpBias(2);
}

void Segment13FrameSetUp() {
    // Must run before PictureToPlanes, which uses the PlaneShift this load leaves behind: 63 >> 2
    // gives 15. With the order swapped, the shift from an earlier load would apply. The former
    // contents of BlendImageA are overwritten.
    LoadLightMap(2, 10, LightMapA);
    // Still shifted by 2: the picture stays dim, levels 0-15.
    PictureToPlanes(ResourceTable[19], BlendImageA, RgbPlaneStride);
}

void Segment13Frame() {
    EnterFrame(13);
    DecayRgbFrame();
    ClearOverlay();
    AddQuarterImage(BlendImageA);
    AddLightBump(LightCoords(), LightMapB, RgbFrame, RgbPlaneStride);
    DrawBottomTileQuads();
    StandardFrameEnd();
}

void Segment14Tick() {
    EnterTick(14);
    FrameRoutine = Segment14Frame;
    SpinQuads(QuadSpinA);
    DriftQuadsOut();
    LightShiftV = static_cast<uint8_t>(LightShiftV + 2);
    --LightShiftU;
    MoveSecondLight();
    SwayBumpBias(1);
}

void Segment14Frame() {
    EnterFrame(14);
    DecayRgbFrame();
    ClearOverlay();
    AddQuarterImage(BlendImageA);
    AddLightBump(LightCoords(), LightMapB, RgbFrame, RgbPlaneStride);
    // LightMapA still holds what Segment13FrameSetUp loaded, as segment 14 loads no map of its
    // own.
    AddLightDiag(LightCoords(), LightMapA, RgbFrame, RgbPlaneStride);
    DrawBottomTileQuads();
    StandardFrameEnd();
}

void Segment15Tick() {
    EnterTick(15);
    FrameRoutine = Segment15Frame;
    --WarpAngle1;
    WarpSize1 = static_cast<uint8_t>(WarpSize1 + 2);
    SpinQuads(QuadSpinA);
    // Just the first quad moves deeper; the second keeps its depth.
    QuadDepth1 += 2;
    DriftQuadsOut();
    LightShiftV = static_cast<uint8_t>(LightShiftV - 2);
    ++LightShiftU;
    MoveSecondLight();
    SwayBumpBias(1);
}

void Segment15Frame() {
    EnterFrame(15);
    BumpAndWarp();
    DrawBottomTileQuads();
    StandardFrameEnd();
}

void Segment16Tick() {
    EnterTick(16);
    FrameRoutine = Segment16Frame;
    --WarpAngle1;
    WarpSize1 = static_cast<uint8_t>(WarpSize1 + 2);
    SpinQuads(QuadSpinA);
    // Back in from the sides.
    --QuadOffsetX1;
    ++QuadOffsetX2;
    LightShiftV = static_cast<uint8_t>(LightShiftV + 2);
    ++LightShiftU;
    MoveSecondLight();
    SwayBumpBias(1);
}

void Segment16FrameSetUp() {
    // Changes the warp's picture only; the bump light keeps LightMapB from segment 12.
    LoadLightMap(2, 13, LightMapA);
}

void Segment16Frame() {
    EnterFrame(16);
    BumpAndWarp();
    DrawTopTileQuads();
    StandardFrameEnd();
}

} // namespace orv
