/*
 * Draws a row of panels from far to near through the globals shared with the transform and the
 * triangle filler. The outer loop sets angles, depth and screen offsets for a copy; the panel
 * routine then rotates and projects four corners and passes on two triangles. Depth and screen
 * offsets stay changed afterwards.
 */
#include "geometry/PanelTunnel.h"

#include "geometry/BrightenTriangle.h"
#include "geometry/Transform.h"
#include "geometry/TriangleInput.h"
#include "geometry/Trig.h"

namespace orv {

int32_t TunnelStartDepth = 4000;
uint32_t TunnelCount;
uint8_t TunnelAngleX, TunnelAngleY, TunnelAngleZ;

namespace {

// Keeps every projection divisor at 50 or more: Z is at least -200, and -200 - 350 + 600 = 50.
constexpr int32_t NearestDepthOffset = -350;
constexpr int32_t CopySpacing = 50;
constexpr int32_t RollPerCopy = 16;

void BrightenCorners(int a, int b, int c) {
    const int corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        TriangleInput.X[i] = CornerScreenX[corners[i]];
        TriangleInput.Y[i] = CornerScreenY[corners[i]];
    }
    BrightenTriangle();
}

} // namespace

void DrawTunnelPanel() {
    for (int c = 0; c < 4; ++c) {
        PointX = PanelVertexX[c];
        PointY = PanelVertexY[c];
        PointZ = PanelVertexZ[c];
        RotateZ();
        ProjectPoint();
        CornerScreenX[c] = ScreenX;
        CornerScreenY[c] = ScreenY;
    }
    // Spans leave out their right-most column, so the shared diagonal 0-2 is not brightened twice.
    BrightenCorners(0, 1, 2);
    BrightenCorners(0, 2, 3);
}

void DrawPanelTunnel() {
    DepthOffset = TunnelStartDepth;
    AngleX = TunnelAngleX;
    AngleY = TunnelAngleY;
    AngleZ = TunnelAngleZ;
    const int32_t startX = AngleX, startY = AngleY, startZ = AngleZ;
    uint32_t copies = 0;
    while (DepthOffset >= NearestDepthOffset) {
        // Table values reach 2048 either way, so the sway stays within 64 pixels.
        ScreenOffsetX = SinTable[AngleX] >> 5;
        ScreenOffsetY = CosTable[AngleY] >> 5;
        DrawTunnelPanel();
        AngleZ = (AngleZ + RollPerCopy) & 255;
        AngleX = (AngleX + 1) & 255;
        AngleY = (AngleY - 2) & 255;
        DepthOffset -= CopySpacing;
        if (++copies >= TunnelCount) break;
    }
    // Puts back the first copy's angles, not those set before the call.
    AngleX = startX;
    AngleY = startY;
    AngleZ = startZ;
}

} // namespace orv
