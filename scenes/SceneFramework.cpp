/*
 * Keeps the counters and angles that tick handlers advance between frames, and holds the clamping,
 * stepping and frame-ending work that scenes repeat. Angles and phases are bytes, so they wrap at
 * 256. A frame calls AimWarp before adding each warp and StandardFrameEnd last, because that one
 * flips the page.
 */
#include "scenes/SceneFramework.h"

#include "display/Overlay.h"
#include "display/Page.h"
#include "display/Present.h"
#include "effects/Blend.h"
#include "effects/Warp.h"
#include "geometry/PictureQuad.h"
#include "geometry/Transform.h"
#include "resources/Picture.h"
#include "resources/ResourceFile.h"
#include "resources/WorkBuffers.h"

namespace orv {

uint8_t PaceA = 0, PaceB = 0, PaceC = 0, PaceD = 0;
uint8_t WarpAngle1 = 0, WarpSize1 = 0, WarpAngle2 = 0, WarpSize2 = 0;
uint8_t BumpPhase = 0;

const uint8_t* LightCoords() {
    return ResourceTable[0];
}

void LoadLightMap(uint8_t shift, uint32_t resource, uint8_t* map) {
    PlaneShift = shift;
    PictureToPlanes(ResourceTable[resource], map, MapPlaneSize);
}

void RaiseBlendPos(int32_t step) {
    BlendPos += step;
    if (BlendPos >= 63) BlendPos = 63;
}

void LowerBlendPos(int32_t step) {
    BlendPos -= step;
    if (BlendPos < 0) BlendPos = 0;
}

void Travel(int32_t& position, int32_t step, int32_t target) {
    // Equality is the only stop, so a step that jumps over the target runs on: from 0 by 4, a
    // target of 10 is never met.
    if (position != target) position += step;
}

void SpinQuads(const QuadSpin& spin) {
    QuadAngleX1 = static_cast<uint8_t>(QuadAngleX1 + spin.x1);
    QuadAngleY1 = static_cast<uint8_t>(QuadAngleY1 + spin.y1);
    QuadAngleZ1 = static_cast<uint8_t>(QuadAngleZ1 + spin.z1);
    QuadAngleX2 = static_cast<uint8_t>(QuadAngleX2 + spin.x2);
    QuadAngleY2 = static_cast<uint8_t>(QuadAngleY2 + spin.y2);
    QuadAngleZ2 = static_cast<uint8_t>(QuadAngleZ2 + spin.z2);
}

void AimWarp(uint8_t angle, uint8_t size) {
    AngleZ = angle;
    WarpZoom = size;
    WarpShift = 4;
    SetWarpCorners();
}

void StandardFrameEnd() {
    PresentRgbFrame();
    DrawOverlay();
    FlipPage();
    // XOR alternates the offset between the two pages.
    PageOffset ^= PageSize;
}

} // namespace orv
