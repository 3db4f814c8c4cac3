// Development tool: draws every resource of kalimbra.ns as the show will see it, through the
// show's own conversions and effects, into two contact sheets (binary PPM):
//
//   picture_sheet kalimbra.ns resources.ppm scenes.ppm
//
// The first sheet shows each resource on its own, the second a frame of each way the scenes use
// them (lights with their trails, warps, bump light, backdrop). The captions are printed in
// sheet order.
#include "content/pictures/Display.h"
#include "content/pictures/sheet/Screen.h"
#include "display/PaletteTables.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/ShadeMap.h"
#include "effects/Warp.h"
#include "geometry/PictureQuad.h"
#include "geometry/Transform.h"
#include "geometry/Trig.h"
#include "resources/Frame.h"
#include "resources/Picture.h"
#include "resources/ResourceFile.h"
#include "resources/WorkBuffers.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using sheet::View;

// Filled once by main. Resource hands out pointers into it, so it must not be resized after that.
std::vector<uint8_t> File;
// AddScenes lays the show's buffers out in this block, which therefore has to outlive the pointers
// into it.
std::vector<uint8_t> WorkMemory(orv::WorkBuffersSize);

// The index is not checked and has to be below the resource count.
const uint8_t* Resource(int index) {
    return File.data() + orv::ResourceOffsets[static_cast<size_t>(index)];
}

// Views and captions are matched by position, so entries go in through Add, which keeps the two
// lists equally long.
struct Sheet {
    std::vector<View> views;
    std::vector<std::string> captions;
    void Add(const View& view, const std::string& caption) {
        views.push_back(view);
        captions.push_back(caption);
    }
};

// Returned by value, so BackdropDac can overwrite entries in its own copy.
sheet::Dac ShowDac() {
    sheet::Dac dac{};
    std::memcpy(dac.data(), orv::StartupPalette.data(), dac.size());
    return dac;
}

// Entry 0 is black, the picture's colours 0-190 move up to entries 1-191, and the sepia ramp
// starts at 192. At three bytes an entry, the picture's part ends at byte 576, just where the ramp
// begins.
sheet::Dac BackdropDac(const uint8_t* picture) {
    sheet::Dac dac = ShowDac();
    std::memset(dac.data(), 0, 3);
    std::memcpy(dac.data() + 3, picture + orv::PicturePaletteOffset, 191 * 3);
    std::memcpy(dac.data() + 192 * 3, orv::SepiaRamp.data(), orv::SepiaRamp.size());
    return dac;
}

// PlaneShift is a global that the conversion works with, so it is set first. `count` is the size
// of one plane: 65536 for a 256x256 map, 42560 for a 320x133 frame. The destination has to hold
// three such planes.
void Load(uint8_t* destination, int resource, uint8_t shift, uint32_t count = 65536) {
    orv::PlaneShift = shift;
    orv::PictureToPlanes(Resource(resource), destination, count);
}

// Play leaves the frame as it finds it, so without this the light of one scene would linger in the
// next.
void ClearFrame() {
    std::memset(orv::RgbFrame, 0, orv::RgbFrameSize);
    std::memset(orv::OverlayLayer, 0, orv::OverlaySize);
}

// Runs frames at 70 per second with the clock's 29.85 ticks per second between them.
void Play(int frames, const std::function<void()>& tick, const std::function<void()>& frame) {
    double clock = 0.0;
    for (int f = 0; f < frames; ++f) {
        // Movement belongs in `tick` and drawing in `frame`, since they run at different rates. A
        // frame adds about 0.43 of a tick, so the first ticks fall on frames 3, 5 and 8, and 200
        // frames make 85 ticks. The clock starts from zero at each call.
        for (clock += 29.85 / 70.0; clock >= 1.0; clock -= 1.0) tick();
        frame();
    }
}

// An 8-bit accumulator: true on the ticks where adding `rate` carries.
struct Pace {
    uint8_t value = 0;
    bool Step(uint8_t rate) {
        // The sum is an int, so the carry can be seen before the cast drops it. At rate 50 the
        // sixth step reaches 300, returns true and leaves 44.
        const bool carry = value + rate > 255;
        value = static_cast<uint8_t>(value + rate);
        return carry;
    }
};

// The settings are globals, so they have to be in place before the corners are computed, and the
// corners before the map is drawn. `grey` is for maps of a single plane, such as the shade map or
// resource 14; the light maps have three. The warp adds to the frame, so callers decay it first.
void Warp(const uint8_t* map, uint8_t angle, uint8_t size, bool grey = false) {
    orv::AngleZ = angle;
    orv::WarpZoom = size;
    orv::WarpShift = 4;
    orv::SetWarpCorners();
    if (grey)
        orv::WarpAddGrey(map);
    else
        orv::WarpAddRgb(map);
}

// --- Resources on their own ---------------------------------------------------------------

// A plane of levels 0..top as grey, or three planes as colour, each level scaled to 0-63.
std::vector<std::array<uint8_t, 3>> Colours(const uint8_t* planes, uint32_t count, int top,
                                            bool colour) {
    // Colour planes follow one another, so component c of pixel i is at c * count + i; grey reads
    // the same plane three times. With top 255, level 128 becomes 31 and 255 becomes 63. Levels
    // must not exceed `top`.
    std::vector<std::array<uint8_t, 3>> colours(count);
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t c = 0; c < 3; ++c)
            colours[i][c] = static_cast<uint8_t>(planes[(colour ? c * count : 0) + i] * 63 / top);
    return colours;
}

// Two by two copies of a 256x256 plane set, to show how it tiles.
std::vector<std::array<uint8_t, 3>> Tiled(const std::vector<std::array<uint8_t, 3>>& map) {
    // The masks wrap both coordinates at 256, so column 255 of the map meets column 0 in the
    // middle of the view, where a seam would show.
    std::vector<std::array<uint8_t, 3>> tiled(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            tiled[size_t(y * 512 + x)] = map[size_t((y & 255) * 256 + (x & 255))];
    return tiled;
}

void AddResources(Sheet& sheet) {
    const uint8_t* coords = Resource(0);
    std::vector<uint8_t> plane(42560);
    // These planes are stored last pixel first, so reading from 42559 down turns the picture the
    // right way round. Scaling is clamped so that strong values turn white instead of wrapping.
    // The calls share `plane`, so each result has to be made into a view before the next call.
    auto unreversed = [&](const uint8_t* p, int scale, int offset) {
        for (int j = 0; j < 42560; ++j)
            plane[size_t(j)] =
                static_cast<uint8_t>(std::min(255, std::max(0, (p[42559 - j] + offset) * scale)));
        return Colours(plane.data(), 42560, 255, false);
    };
    sheet.Add(sheet::ShowColours(unreversed(coords, 1, 0), 320, 133, 1.8), "0: P0 (u)");
    // The light coordinates are four planes of 42560 bytes in a row, which puts P3 at three times
    // that offset.
    sheet.Add(sheet::ShowColours(unreversed(coords + 3 * 42560, 1, 0), 320, 133, 1.8), "0: P3 (v)");
    std::vector<uint8_t> relief(42560);
    for (int i = 0; i < 42560; ++i)
        relief[size_t(i)] = static_cast<uint8_t>(coords[42560 + i] - coords[2 * 42560 + i]);
    // At four times its strength the relief reaches white from a difference of 64.
    sheet.Add(sheet::ShowColours(unreversed(relief.data(), 4, 0), 320, 133, 1.8),
              "0: P1 - P2 (bump relief) x4");
    sheet.Add(sheet::ShowColours(unreversed(Resource(1), 1, 0), 320, 133, 1.8),
              "1: spare (height)");

    std::vector<uint8_t> atlas(320 * 200);
    for (int t = 0; t < 4; ++t) {
        const uint8_t* tile = Resource(2 + t);
        // Even tiles use the first 32 entries of the sepia ramp and odd ones the next 32, the same
        // bases that AddScenes gives TileToAtlas. In tile 3 a byte of 200 is level 25 and takes
        // entry 192 + 32 + 25 = 249. Level 0 is black in either half.
        const int base = t % 2 == 0 ? 0 : 32;
        std::vector<std::array<uint8_t, 3>> colours(16000);
        for (int i = 0; i < 16000; ++i) {
            const int level = tile[i] >> 3;
            const int entry = level == 0 ? 0 : 192 + base + level;
            for (int c = 0; c < 3; ++c)
                colours[size_t(i)][size_t(c)] =
                    level == 0 ? 0 : orv::StartupPalette[size_t(entry * 3 + c)];
        }
        // A quad shows the tile's 160 x 100 texels on a card twice as tall as wide.
        sheet.Add(sheet::ShowColours(colours, 160, 100, 3.2), std::to_string(2 + t) + ": tile");
    }
    for (int m = 6; m <= 9; ++m) {
        std::vector<uint8_t> shine(16384);
        // The shift brings a byte down to 0-63 and the subtraction turns it over, so 255 ends as 0
        // and 0 as 63.
        for (int i = 0; i < 16384; ++i)
            shine[size_t(i)] = static_cast<uint8_t>(63 - (Resource(m)[i] >> 2));
        sheet.Add(
            sheet::ShowColours(Colours(shine.data(), 16384, 63, false), 128, 128, 270.0 / 320.0),
            std::to_string(m) + ": shade source, inverted as the show uses it");
    }
    // Light maps as the frame shows a light that rests on each texel: the level it settles at
    // under the decay, through the ramps. The 256x256 map repeats across the 320x133 frame,
    // every texel on one frame pixel.
    const std::pair<int, uint8_t> maps[] = {{10, 2}, {13, 2}, {15, 3}, {17, 3}, {18, 3}};
    std::vector<uint8_t> planes(3 * 65536);
    for (const auto& [index, shift] : maps) {
        Load(planes.data(), index, shift);
        // Planes lie 65536 apart in the map but 42560 apart in the frame, so source and target
        // need their own strides. Frame columns 256-319 repeat map columns 0-63.
        for (uint32_t c = 0; c < 3; ++c)
            for (uint32_t y = 0; y < 133; ++y)
                for (uint32_t x = 0; x < 320; ++x)
                    orv::RgbFrame[c * 42560 + y * 320 + x] =
                        static_cast<uint8_t>(pictures::SteadyLightLevel(
                            planes[c * 65536 + (y & 255) * 256 + (x & 255)]));
        // The overlay is shown on top of the frame, so it is emptied to leave the light map by
        // itself.
        std::memset(orv::OverlayLayer, 0, orv::OverlaySize);
        sheet.Add(sheet::ShowFrame(orv::RgbFrame, orv::OverlayLayer, ShowDac()),
                  std::to_string(index) + ": light map, settled light (shift " +
                      std::to_string(shift) + ")");
    }
    // Pictures as the frame shows them; the dim medallion at the quarter of its level that the
    // bump scenes add.
    for (int index : {11, 12, 19}) {
        // These pictures are already the size of the frame, 320 x 133 = 42560 pixels, and can be
        // converted straight into it.
        Load(orv::RgbFrame, index, index == 19 ? 2 : 0, 42560);
        if (index == 19)
            for (uint32_t i = 0; i < 3 * 42560; ++i) orv::RgbFrame[i] >>= 2;
        std::memset(orv::OverlayLayer, 0, orv::OverlaySize);
        sheet.Add(sheet::ShowFrame(orv::RgbFrame, orv::OverlayLayer, ShowDac()),
                  std::to_string(index) + ": picture on the frame");
    }
    std::vector<uint8_t> gears(65536);
    // Values of 64 and above end at full white.
    for (int i = 0; i < 65536; ++i)
        gears[size_t(i)] = static_cast<uint8_t>(std::min(255, Resource(14)[i] * 4));
    sheet.Add(sheet::ShowColours(Tiled(Colours(gears.data(), 65536, 255, false)), 512, 512, 1.0),
              "14: raw map x4, 2x2");
    std::memset(orv::OverlayLayer, 0, orv::OverlaySize);
    // The palette and the pixels sit at different offsets in one resource, so the pixels are
    // passed with their offset while BackdropDac takes the start.
    sheet.Add(sheet::ShowBackdrop(Resource(16) + orv::PicturePixelOffset, orv::OverlayLayer,
                                  BackdropDac(Resource(16))),
              "16: backdrop on the odd scanlines");
}

// --- Scenes -------------------------------------------------------------------------------

enum class Quads { None, TopFixed, Bottom, Top };

// The picture-quad pair of a scene, turned to angles that show the cards at a slant.
void DrawQuads(Quads pair, int turn) {
    using namespace orv;
    // Cleared for Quads::None as well, so the cards of the view before do not stay on the overlay.
    std::memset(OverlayLayer, 0, OverlaySize);
    // The two cards turn in opposite directions. The casts wrap at 256, so a turn of 20 gives 236
    // for -20, and turns above 255 are fine too.
    QuadAngleX1 = static_cast<uint8_t>(-turn);
    QuadAngleY1 = static_cast<uint8_t>(2 * turn);
    QuadAngleZ1 = static_cast<uint8_t>(turn / 2);
    QuadAngleX2 = static_cast<uint8_t>(turn);
    QuadAngleY2 = static_cast<uint8_t>(-2 * turn);
    QuadAngleZ2 = static_cast<uint8_t>(-turn / 2);
    QuadOffsetY1 = QuadOffsetY2 = 0;
    switch (pair) {
    case Quads::None:
        break;
    case Quads::TopFixed:
        QuadOffsetX1 = -100;
        QuadOffsetX2 = 100;
        DrawTopTileQuadsFixed();
        break;
    case Quads::Bottom:
        QuadOffsetX1 = -80;
        QuadOffsetX2 = 80;
        QuadDepth1 = 180;
        QuadDepth2 = -20;
        DrawBottomTileQuads();
        break;
    case Quads::Top:
        QuadOffsetX1 = 80;
        QuadOffsetX2 = -80;
        QuadDepth1 = QuadDepth2 = 50;
        DrawTopTileQuads();
        break;
    }
}

// The RgbFrame with the scene's quads drawn over it.
View FrameView(Quads pair, int turn) {
    // The cards go into the overlay and leave the light in RgbFrame alone, so a scene can take a
    // view and then carry on with its trails intact.
    DrawQuads(pair, turn);
    return sheet::ShowFrame(orv::RgbFrame, orv::OverlayLayer, ShowDac());
}

// The scenes form one continuous run. Light shifts, angles, sizes, loaded maps and the frame
// itself carry over unless a scene sets them, so moving or removing one changes the views after
// it.
void AddScenes(Sheet& sheet) {
    using namespace orv;
    // The layout comes first so that the loads below write into WorkMemory, and the tables are
    // built before any scene draws.
    LayOutWorkBuffers(WorkMemory.data());
    BuildLerpTable();
    BuildOverlayRows();
    // Four 160x100 tiles fill an atlas 320 wide. The second argument is the offset of a tile's top
    // left corner: 100 * 320 + 160 = 32160 for the bottom right one.
    TileToAtlas(Resource(2), 0, 0);
    TileToAtlas(Resource(3), 160, 32);
    TileToAtlas(Resource(4), 100 * 320, 0);
    TileToAtlas(Resource(5), 100 * 320 + 160, 32);
    const uint8_t* coords = Resource(0);
    Pace paceA;
    uint8_t angle1 = 0, size1 = 0, angle2 = 0, size2 = 0, bumpPhase = 0;

    // Opening crossfade.
    Load(BlendImageA, 11, 0, 42560);
    Load(BlendImageB, 12, 0, 42560);
    // Start, middle and end of the blend; the cards turn along with it, from 8 through 14 to 20.
    for (int32_t position : {0, 32, 63}) {
        ClearFrame();
        BlendPos = position;
        CrossfadeImages();
        sheet.Add(FrameView(Quads::TopFixed, 12 * position / 63 + 8),
                  "segments 1-2: crossfade at " + std::to_string(position));
    }

    // Segments 3 and 4: light over the surface, then a warp on top.
    Load(LightMapA, 10, 2);
    Load(LightMapB, 13, 2);
    // The lights add to the frame, so they have to start from black and not from the last
    // crossfade.
    ClearFrame();
    auto lightTick = [&] {
        ++LightShiftV;
        // The bool counts as 0 or 1, so U moves about once in five ticks while V moves on each
        // one.
        LightShiftU = static_cast<uint8_t>(LightShiftU + paceA.Step(50));
    };
    // The shots continue one run: nothing is reset between them, so each view shows the light 85
    // ticks further on.
    for (int shot = 0; shot < 3; ++shot) {
        Play(200, lightTick, [&] {
            // Decay comes before the light is added, so new light goes in at full strength and
            // older light fades behind it as a trail.
            DecayRgbFrame();
            AddLightV3(coords, LightMapA, RgbFrame, 42560);
        });
        sheet.Add(FrameView(Quads::TopFixed, 40 * shot),
                  "segment 3: AddLightV3 with 10, shot " + std::to_string(shot));
    }
    // 300 frames make 127 ticks, which bring angle1 to 127 and size1 to 254. The bytes wrap from
    // there in later scenes.
    Play(
        300,
        [&] {
            lightTick();
            ++angle1;
            size1 = static_cast<uint8_t>(size1 + 2);
        },
        [&] {
            DecayRgbFrame();
            AddLightV3(coords, LightMapA, RgbFrame, 42560);
            Warp(LightMapB, angle1, size1);
        });
    sheet.Add(FrameView(Quads::TopFixed, 90), "segment 4: + warp of 13");

    // Segments 5-7: warp of 13 and the grey warp of the morphing moon.
    for (int shot = 0; shot < 4; ++shot) {
        BlendPos = 63;
        BuildFadedShadeMap(Resource(6 + shot));
        Play(
            60,
            [&] {
                ++angle1;
                ++size1;
                ++angle2;
                size2 = static_cast<uint8_t>(size2 + 2);
            },
            [&] {
                DecayRgbFrame();
                Warp(LightMapB, angle1, size1);
                // A quarter of a wave byte is 0-63, so the angle swings between -8 and 55 and the
                // size between 60 and 123 instead of running round.
                const uint8_t w1 = WaveTable[angle2], w2 = WaveTable[size2];
                Warp(ShadeMap, static_cast<uint8_t>((w1 >> 2) - 8),
                     static_cast<uint8_t>((w2 >> 2) + 60), true);
            });
        sheet.Add(FrameView(Quads::None, 0),
                  "segments 5-7: warps of 13 and shade map " + std::to_string(6 + shot));
    }

    // Segments 9 and 10: the thresholded warp of 14 over the backdrop.
    for (uint8_t threshold : {0, 20, 38}) {
        // Each threshold starts from an empty overlay, so its trails do not mix with those of the
        // one before.
        std::memset(OverlayLayer, 0, OverlaySize);
        WarpThreshold = threshold;
        for (int f = 0; f < 30; ++f) {
            // The warp adds to the overlay here, not to RgbFrame, so the overlay has to be faded
            // by hand, byte by byte through the table.
            for (uint8_t& v : OverlayLayer) v = DecayTable[v];
            // There is no Play in this loop, so the angle moves by one step a frame, from 200 to
            // 229.
            AngleZ = static_cast<uint8_t>(200 + f);
            WarpZoom = 40;
            WarpShift = 4;
            SetWarpCorners();
            WarpAddOverlay(Resource(14));
        }
        sheet.Add(sheet::ShowBackdrop(Resource(16) + PicturePixelOffset, OverlayLayer,
                                      BackdropDac(Resource(16))),
                  "segments 9-10: 14 over the backdrop, threshold " + std::to_string(threshold));
    }
    // Put back so that the last threshold does not outlast these views.
    WarpThreshold = 0;

    // Segments 11 and 12: light of 17, then 18, with a warp of 13.
    ClearFrame();
    // 13 moves to LightMapA because LightMapB takes 17 and then 18. LightMapB still holds 18 in
    // segments 13-15, where the bump light reads it.
    Load(LightMapA, 13, 2);
    for (int resource : {17, 18}) {
        Load(LightMapB, resource, 3);
        Play(
            300,
            [&] {
                angle1 = static_cast<uint8_t>(angle1 + 2);
                ++size1;
                lightTick();
            },
            [&] {
                DecayRgbFrame();
                AddLightV3(coords, LightMapB, RgbFrame, 42560);
                Warp(LightMapA, angle1, size1);
            });
        sheet.Add(FrameView(Quads::Bottom, resource * 3),
                  "segments 11-12: AddLightV3 with " + std::to_string(resource) + " + warp of 13");
    }

    // Segments 13-16: the dim medallion under the bump light.
    Load(LightMapA, 10, 2);
    Load(BlendImageA, 19, 2, 42560);
    // The bias follows a wave byte: a shift of 2 keeps it within 4-67, a shift of 1 lets it reach
    // 131. The two pairs of light shifts move in opposite directions.
    auto bumpTick = [&](int shift) {
        LightShiftV = static_cast<uint8_t>(LightShiftV + 2);
        --LightShiftU;
        ++LightShiftU2;
        LightShiftV2 = static_cast<uint8_t>(LightShiftV2 - 2);
        BumpBias = static_cast<uint8_t>((WaveTable[bumpPhase] >> shift) + 4);
        bumpPhase = static_cast<uint8_t>(bumpPhase + 2);
    };
    // bumpPhase runs on between the views, so each catches a different bias. The first 40 frames
    // make 17 ticks and leave the phase at 34, which also turns the cards to 74.
    for (int frames : {40, 30, 30, 30}) {
        Play(
            frames, [&] { bumpTick(2); },
            [&] {
                // Decay dims the medallion along with the light, so a quarter of it is added again
                // in each frame.
                DecayRgbFrame();
                AddQuarterImage(BlendImageA);
                AddLightBump(coords, LightMapB, RgbFrame, 42560);
            });
        sheet.Add(FrameView(Quads::Bottom, frames + bumpPhase),
                  "segment 13: 19 + AddLightBump with 18, bias " + std::to_string(BumpBias));
    }
    // The same bump light with the wider bias, and a second light from 10 that needs LightMapA as
    // loaded above.
    for (int frames : {40, 40}) {
        Play(
            frames, [&] { bumpTick(1); },
            [&] {
                DecayRgbFrame();
                AddQuarterImage(BlendImageA);
                AddLightBump(coords, LightMapB, RgbFrame, 42560);
                AddLightDiag(coords, LightMapA, RgbFrame, 42560);
            });
        sheet.Add(FrameView(Quads::None, 0),
                  "segment 14: + AddLightDiag with 10, bias " + std::to_string(BumpBias));
    }
    // The medallion is no longer added, so what is left of it fades away under the decay while the
    // warp takes its place.
    Play(
        120,
        [&] {
            bumpTick(1);
            --angle1;
            size1 = static_cast<uint8_t>(size1 + 2);
        },
        [&] {
            DecayRgbFrame();
            AddLightBump(coords, LightMapB, RgbFrame, 42560);
            Warp(LightMapA, angle1, size1);
        });
    sheet.Add(FrameView(Quads::Bottom, 60), "segment 15: AddLightBump + warp of 10");

    // Segments 17-23.
    Load(LightMapA, 13, 2);
    // LightMapB gives up 18 here; the bump light is not used after this point.
    Load(LightMapB, 10, 2);
    // Segments 17 and 18 call this although they draw warps alone, so the light of segment 19
    // enters with shifts that have moved on.
    auto forward = [&] {
        LightShiftV = static_cast<uint8_t>(LightShiftV + 2);
        ++LightShiftU;
        ++LightShiftU2;
        LightShiftV2 = static_cast<uint8_t>(LightShiftV2 - 2);
    };
    Play(
        200,
        [&] {
            --angle1;
            size1 = static_cast<uint8_t>(size1 + 2);
            ++angle2;
            ++size2;
            forward();
        },
        [&] {
            DecayRgbFrame();
            Warp(LightMapA, angle1, size1);
            Warp(LightMapB, angle2, size2);
        });
    sheet.Add(FrameView(Quads::None, 0), "segment 17: warps of 13 and 10");
    // 15 stays in LightMapB until segment 20, first as a warp and then as a light.
    Load(LightMapB, 15, 3);
    Play(
        200,
        [&] {
            ++angle1;
            size1 = static_cast<uint8_t>(size1 + 2);
            --angle2;
            ++size2;
            forward();
        },
        [&] {
            DecayRgbFrame();
            Warp(LightMapA, angle1, size1);
            Warp(LightMapB, angle2, size2);
        });
    sheet.Add(FrameView(Quads::Top, 20), "segment 18: warps of 13 and 15");
    // Both passes have the same movement and warp and differ in the light function alone. The
    // second starts from the frame the first one left.
    for (bool v1 : {false, true}) {
        Play(
            200,
            [&] {
                ++angle1;
                size1 = static_cast<uint8_t>(size1 + 2);
                forward();
            },
            [&] {
                DecayRgbFrame();
                Warp(LightMapA, angle1, size1);
                if (v1)
                    AddLightV1(coords, LightMapB, RgbFrame, 42560);
                else
                    AddLightV3(coords, LightMapB, RgbFrame, 42560);
            });
        sheet.Add(FrameView(Quads::Top, v1 ? 30 : 70),
                  v1 ? "segment 20: warp of 13 + AddLightV1 with 15"
                     : "segment 19: warp of 13 + AddLightV3 with 15");
    }
    // Compared with `forward`, V runs backwards and U goes twice as fast; the second pair is
    // unchanged.
    auto turned = [&] {
        LightShiftV = static_cast<uint8_t>(LightShiftV - 2);
        LightShiftU = static_cast<uint8_t>(LightShiftU + 2);
        ++LightShiftU2;
        LightShiftV2 = static_cast<uint8_t>(LightShiftV2 - 2);
    };
    // The maps swap roles: 18 in LightMapB is now warped, while 13, still in LightMapA, becomes
    // the light.
    Load(LightMapB, 18, 3);
    Play(
        200,
        [&] {
            ++angle1;
            size1 = static_cast<uint8_t>(size1 + 2);
            turned();
        },
        [&] {
            DecayRgbFrame();
            Warp(LightMapB, angle1, size1);
            AddLightV2(coords, LightMapA, RgbFrame, 42560);
        });
    sheet.Add(FrameView(Quads::Top, 50), "segment 21: warp of 18 + AddLightV2 with 13");
    Play(
        200,
        [&] {
            --angle1;
            size1 = static_cast<uint8_t>(size1 + 2);
            turned();
        },
        [&] {
            DecayRgbFrame();
            // Resource 14 is a single plane used straight from the file, without Load, so it needs
            // the grey warp.
            Warp(Resource(14), angle1, size1, true);
            AddLightV2(coords, LightMapA, RgbFrame, 42560);
        });
    sheet.Add(FrameView(Quads::Top, 90), "segment 22: grey warp of 14 + AddLightV2 with 13");
    // With no warp left, the trails of the gears fade and the light remains alone.
    Play(200, turned, [&] {
        DecayRgbFrame();
        AddLightV2(coords, LightMapA, RgbFrame, 42560);
    });
    sheet.Add(FrameView(Quads::Top, 130), "segment 23: AddLightV2 with 13");

    // Segment 24: light without decay, burning out.
    Load(LightMapA, 10, 2);
    // Nothing decays or clears the frame, so the light piles up over what segment 23 left. The
    // counts add up, and the views come after 20, 80 and 280 frames.
    for (int frames : {20, 60, 200}) {
        Play(frames, turned, [&] { AddLightV3(coords, LightMapA, RgbFrame, 42560); });
        sheet.Add(FrameView(Quads::Top, frames),
                  "segment 24: burning out, after " + std::to_string(frames) + " more frames");
    }
}

bool WriteSheet(const Sheet& sheet, const char* path) {
    constexpr int Columns = 3, Gap = 4;
    // Rounded up, so a last row that is partly filled still gets its space: 10 views need 4 rows.
    const int rows = (static_cast<int>(sheet.views.size()) + Columns - 1) / Columns;
    const int width = Columns * (sheet::ViewWidth + Gap) + Gap;
    const int height = rows * (sheet::ViewHeight + Gap) + Gap;
    // The initial value remains as a dark grey in the gaps and in unused cells.
    std::vector<uint8_t> image(static_cast<size_t>(width * height * 3), 48);
    for (size_t n = 0; n < sheet.views.size(); ++n) {
        // Cells fill from left to right, then downwards: view 4, counted from 0, goes to column 1
        // of row 1.
        const int left = Gap + static_cast<int>(n % Columns) * (sheet::ViewWidth + Gap);
        const int top = Gap + static_cast<int>(n / Columns) * (sheet::ViewHeight + Gap);
        for (int y = 0; y < sheet::ViewHeight; ++y)
            std::memcpy(&image[static_cast<size_t>(((top + y) * width + left) * 3)],
                        &sheet.views[n].rgb[static_cast<size_t>(y * sheet::ViewWidth * 3)],
                        sheet::ViewWidth * 3);
        std::printf("%s %zu: %s\n", path, n + 1, sheet.captions[n].c_str());
    }
    // Binary mode keeps some platforms from changing pixel bytes that look like line ends.
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    const bool ok = std::fwrite(image.data(), 1, image.size(), out) == image.size();
    // The file is closed even after a failed write, and a failing close counts as an error because
    // buffered data may not reach the disk until then.
    return std::fclose(out) == 0 && ok;
}

} // namespace

// Exit code 0 means both sheets were written; wrong arguments, an unreadable or short input and a
// failed write give 1.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s kalimbra.ns resources.ppm scenes.ppm\n", argv[0]);
        return 1;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    File.resize(orv::MinimumResourceFileSize);
    // The read has to fill the whole minimum size, since resources are later reached by offset
    // without checks. Bytes beyond that size are ignored.
    const bool read = std::fread(File.data(), 1, File.size(), in) == File.size();
    std::fclose(in);
    if (!read) return 1;
    Sheet resources, scenes;
    AddResources(resources);
    AddScenes(scenes);
    // If the first sheet cannot be written, the second is not attempted.
    return WriteSheet(resources, argv[2]) && WriteSheet(scenes, argv[3]) ? 0 : 1;
}
