// Segments 1-4: out of black, the top tiles slide in over a crossfade; then a moving light with
// trails, joined by a pulsing warp.
#include "display/Fade.h"
#include "display/Overlay.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/Warp.h"
#include "geometry/PictureQuad.h"
#include "resources/Frame.h"
#include "resources/WorkBuffers.h"
#include "scenes/SceneFramework.h"
#include "scenes/SceneList.h"
#include "scenes/Segments.h"
#include "startup/Timeline.h"

namespace orv {

namespace {

// The quads slide in from the sides, one unit per spin step, and stop at +-100.
void SlideQuadsIn() {
    SpinQuads(QuadSpinA);
    Travel(QuadOffsetX1, 1, -100);
    Travel(QuadOffsetX2, -1, 100);
}

void AddOpeningLight() {
    AddLightV3(LightCoords(), LightMapA, RgbFrame, RgbPlaneStride);
}

} // namespace

void Segment01TickSetUp() {
    FadeLevel = 63;
    QuadOffsetX1 = -300;
    QuadOffsetX2 = 300;
    BlendPos = 0;
}

void Segment01Tick() {
    EnterTick(1);
    StepFadeIn(PaceC, 120);
    FrameRoutine = Segment01Frame;
    if (Pace(PaceA, 120)) SlideQuadsIn();
    UploadRampPalette();
}

void Segment01Frame() {
    EnterFrame(1);
    CrossfadeImages();
    ClearOverlay();
    DrawTopTileQuadsFixed();
    StandardFrameEnd();
}

void Segment02Tick() {
    EnterTick(2);
    FrameRoutine = Segment01Frame;
    if (Pace(PaceA, 120)) {
        RaiseBlendPos(1);
        SlideQuadsIn();
    }
}

void Segment03Tick() {
    EnterTick(3);
    FrameRoutine = Segment03Frame;
    ++LightShiftV;
    LightShiftU = static_cast<uint8_t>(LightShiftU + Pace(PaceA, 50));
    // The quads only roll.
    ++QuadAngleZ1;
    ++QuadAngleZ2;
}

void Segment03Frame() {
    EnterFrame(3);
    UploadRampPalette();
    DecayRgbFrame();
    ClearOverlay();
    AddOpeningLight();
    DrawTopTileQuadsFixed();
    StandardFrameEnd();
}

void Segment04Tick() {
    EnterTick(4);
    FrameRoutine = Segment04Frame;
    ++LightShiftV;
    LightShiftU = static_cast<uint8_t>(LightShiftU + Pace(PaceA, 50));
    SpinQuads(QuadSpinA);
    ++WarpAngle1;
    WarpSize1 = static_cast<uint8_t>(WarpSize1 + 2);
}

void Segment04Frame() {
    EnterFrame(4);
    DecayRgbFrame();
    ClearOverlay();
    AddOpeningLight();
    AimWarp(WarpAngle1, WarpSize1);
    WarpAddRgb(LightMapB);
    DrawTopTileQuadsFixed();
    StandardFrameEnd();
}

} // namespace orv
