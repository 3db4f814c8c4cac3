// The one working point that every 3D vertex passes through: three rotations and a perspective
// projection onto the 320x200 overlay. X grows right, Y down, Z away from the viewer.
#pragma once

#include <cstdint>

namespace orv {

// The working point, in model units.
extern int32_t PointX, PointY, PointZ;
// Angles of the three rotations, indices 0-511 into the trig tables.
extern int32_t AngleX, AngleY, AngleZ;
// Added to the depth before dividing.
extern int32_t DepthOffset;
// Added to the projected position.
extern int32_t ScreenOffsetX, ScreenOffsetY;
// The projected pixel position.
extern int32_t ScreenX, ScreenY;
// The projected corners of the last picture quad or tunnel panel drawn.
extern int32_t CornerScreenX[4], CornerScreenY[4];

// Each rotation turns the two coordinates it changes by its angle, both from their old values,
// flooring by the 2048 scale.
void RotateX();
void RotateY();
void RotateZ();
// ScreenX, ScreenY from the working point; a zero divisor gives (0, 0).
void ProjectPoint();

} // namespace orv
