// Segments 8-10: a backdrop picture on the odd scanlines fades in behind a growing panel tunnel
// with trails; the tunnel flies past, a thresholded warp follows and the picture fades out.
#include "display/Backdrop.h"
#include "display/Fade.h"
#include "display/Overlay.h"
#include "display/Page.h"
#include "display/Palette.h"
#include "effects/Warp.h"
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "resources/ResourceFile.h"
#include "scenes/SceneFramework.h"
#include "scenes/SceneList.h"
#include "scenes/Segments.h"
#include "startup/Timeline.h"

namespace orv {

namespace {

constexpr uint32_t BackdropResource = 16;
constexpr uint32_t OverlayWarpResource = 14;
constexpr uint32_t MostTunnelPanels = 127;

// The sway phases: TunnelAngleY moves only with the carry out of TunnelAngleX.
void TwistTunnel() {
    TunnelAngleY = static_cast<uint8_t>(TunnelAngleY + Pace(TunnelAngleX, 1));
    TunnelAngleZ = static_cast<uint8_t>(TunnelAngleZ - 3);
}

// The overlay over the even scanlines; the backdrop keeps the odd ones on both pages.
void BackdropFrameEnd() {
    DrawOverlayOpaque();
    FlipPage();
    PageOffset ^= PageSize;
    LoadBackdropPalette(ResourceTable[BackdropResource]);
}

} // namespace

void Segment08Tick() {
    EnterTick(8);
    if (Pace(PaceA, 110)) {
        if (++TunnelCount > MostTunnelPanels) TunnelCount = MostTunnelPanels;
        SpinQuads(QuadSpinB);
    }
    TwistTunnel();
    if (Pace(PaceD, 40)) {
        ++QuadOffsetX1;
        --QuadOffsetX2;
    }
    PresentRoutine = UploadSepiaRamp;
    FrameRoutine = Segment08Frame;
    StepFadeIn(PaceC, 190);
}

void Segment08FrameSetUp() {
    ShowBackdrop(ResourceTable[BackdropResource]);
}

void Segment08Frame() {
    EnterFrame(8);
    DecayOverlay();
    DrawPanelTunnel();
    BackdropFrameEnd();
}

void Segment09Tick() {
    EnterTick(9);
    if (Pace(PaceA, 110)) {
        TunnelStartDepth -= 50;
        SpinQuads(QuadSpinB);
    }
    TwistTunnel();
    --WarpAngle1;
    FrameRoutine = Segment09Frame;
}

void Segment09Frame() {
    EnterFrame(9);
    DecayOverlay();
    DrawPanelTunnel();
    AimWarp(WarpAngle1, 40);
    WarpAddOverlay(ResourceTable[OverlayWarpResource]);
    BackdropFrameEnd();
}

void Segment10Tick() {
    EnterTick(10);
    WarpThreshold = static_cast<uint8_t>(WarpThreshold + Pace(PaceA, 50));
    if (WarpThreshold >= 64) WarpThreshold = 63;
    SpinQuads(QuadSpinB);
    --WarpAngle1;
    FrameRoutine = Segment09Frame;
    StepFadeOut(PaceB, 120);
}

} // namespace orv
