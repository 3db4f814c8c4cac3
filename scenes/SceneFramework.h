// What every scene shares: the scene variables that no drawing operation owns, the four rate
// accumulators, the quad spin patterns, the clamped steps and the standard end of a frame.
//
// Tick handlers move the variables on the clock interrupt; frame routines only read them. Nothing
// here is reset between segments: each continues from whatever the segments before it left.
#pragma once

#include "display/Pace.h"

#include <cstdint>

namespace orv {

// Fractional-rate accumulators: adding a rate k every tick carries k times in 256 ticks. They
// are shared between scenes, so a rate's phase runs on from earlier segments.
extern uint8_t PaceA, PaceB, PaceC, PaceD;

// Angle and size phases of the (up to two) warps a frame draws.
extern uint8_t WarpAngle1, WarpSize1, WarpAngle2, WarpSize2;
// WaveTable index from which the bump scenes derive BumpBias.
extern uint8_t BumpPhase;

// The per-pixel map coordinates that the AddLight family reads: the first resource.
const uint8_t* LightCoords();
// A 256x256 picture of the resource file converted into a light map, levels shifted down by
// `shift` (PlaneShift keeps it).
void LoadLightMap(uint8_t shift, uint32_t resource, uint8_t* map);

// BlendPos moved by `step`, kept within 0-63.
void RaiseBlendPos(int32_t step);
void LowerBlendPos(int32_t step);

// `position` moved by `step` unless it already stands at `target`. The script's steps always
// land exactly on their targets.
void Travel(int32_t& position, int32_t step, int32_t target);

// Angle increments of the two picture quads for one spin step.
struct QuadSpin {
    int8_t x1, y1, z1, x2, y2, z2;
};
inline constexpr QuadSpin QuadSpinA{-1, 2, 1, 2, -1, -1};
inline constexpr QuadSpin QuadSpinB{-1, 1, 2, 2, -2, -2};
inline constexpr QuadSpin QuadSpinC{-2, 3, 3, 4, -2, -2};
inline constexpr QuadSpin QuadSpinD{1, -2, -1, -2, 2, 1};

void SpinQuads(const QuadSpin& spin);

// AngleZ, WarpZoom and WarpShift for one warp, then its corners; the caller adds the warp.
void AimWarp(uint8_t angle, uint8_t size);

// The RgbFrame and the overlay onto the page being drawn, shown; the next frame goes to the
// other page.
void StandardFrameEnd();

} // namespace orv
