#include "geometry/PictureQuad.h"

#include "geometry/TexturedTriangle.h"
#include "geometry/Transform.h"
#include "geometry/TriangleInput.h"

#include <optional>

namespace orv {

int32_t QuadOffsetX1 = -200, QuadOffsetX2 = 200;
int32_t QuadOffsetY1, QuadOffsetY2;
int32_t QuadDepth1, QuadDepth2 = -200;
uint8_t QuadAngleX1, QuadAngleY1, QuadAngleZ1;
uint8_t QuadAngleX2, QuadAngleY2, QuadAngleZ2;

namespace {

void DrawCornerTriangle(int a, int b, int c) {
    const int corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        TriangleInput.X[i] = CornerScreenX[corners[i]];
        TriangleInput.Y[i] = CornerScreenY[corners[i]];
        TriangleInput.U[i] = QuadCornerU[corners[i]];
        TriangleInput.V[i] = QuadCornerV[corners[i]];
    }
    DrawTexturedTriangle();
}

// Sets one quad's values in the pair routines' order and draws it. Each quad's variables are
// read as it is set up, so a tick between the two quads only makes the second one newer.
void DrawPairQuad(uint32_t tile, std::optional<int32_t> offsetY, uint8_t angleX, uint8_t angleY,
                  uint8_t angleZ, int32_t depth, int32_t offsetX) {
    TileOffset = tile;
    if (offsetY) ScreenOffsetY = *offsetY;
    AngleX = angleX;
    AngleY = angleY;
    AngleZ = angleZ;
    DepthOffset = depth;
    ScreenOffsetX = offsetX;
    DrawPictureQuad();
}

} // namespace

void DrawPictureQuad() {
    for (int c = 0; c < 4; ++c) {
        PointX = QuadCornerX[c];
        PointY = QuadCornerY[c];
        PointZ = 0;
        RotateX();
        RotateZ();
        RotateY();
        ProjectPoint();
        CornerScreenX[c] = ScreenX;
        CornerScreenY[c] = ScreenY;
    }
    // Both triangles share the diagonal 0-2; where they overlap the second one's texels win.
    DrawCornerTriangle(0, 2, 3);
    DrawCornerTriangle(0, 2, 1);
}

void DrawTopTileQuadsFixed() {
    DrawPairQuad(TileOffsetTopLeft, QuadOffsetY1, QuadAngleX1, QuadAngleY1, QuadAngleZ1, 100,
                 QuadOffsetX1);
    DrawPairQuad(TileOffsetTopRight, QuadOffsetY2, QuadAngleX2, QuadAngleY2, QuadAngleZ2, -100,
                 QuadOffsetX2);
}

void DrawBottomTileQuads() {
    DrawPairQuad(TileOffsetBottomLeft, QuadOffsetY1, QuadAngleX1, QuadAngleY1, QuadAngleZ1,
                 QuadDepth1, QuadOffsetX1);
    DrawPairQuad(TileOffsetBottomRight, QuadOffsetY2, QuadAngleX2, QuadAngleY2, QuadAngleZ2,
                 QuadDepth2, QuadOffsetX2);
}

void DrawTopTileQuads() {
    DrawPairQuad(TileOffsetTopLeft, std::nullopt, QuadAngleX1, QuadAngleY1, QuadAngleZ1, QuadDepth1,
                 QuadOffsetX1);
    DrawPairQuad(TileOffsetTopRight, std::nullopt, QuadAngleX2, QuadAngleY2, QuadAngleZ2,
                 QuadDepth2, QuadOffsetX2);
}

} // namespace orv
