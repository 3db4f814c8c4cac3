// Checks the generated kalimbra.ns against the layout the show's loader relies on, and the
// properties the scenes need from its pictures.
#include "content/pictures/ResourceFile.h"
#include "content/pictures/Display.h"
#include "content/pictures/LightCoords.h"
#include "content/pictures/Surface.h"
#include "resources/Picture.h"
#include "resources/ResourceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> ReadFile(const char* name) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

class ResourceFileTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        File = new std::vector<uint8_t>(ReadFile(orv::ResourceFileName));
        Reports = new std::vector<pictures::PictureReport>;
        Fresh = new std::vector<uint8_t>(pictures::BuildResourceFile(Reports));
    }
    static void TearDownTestSuite() {
        delete File;
        delete Reports;
        delete Fresh;
    }

    static const uint8_t* Resource(uint32_t index) {
        return File->data() + orv::ResourceOffsets[index];
    }
    static uint32_t Size(uint32_t index) {
        const uint32_t end = index + 1 < orv::ResourceCount ? orv::ResourceOffsets[index + 1]
                                                            : static_cast<uint32_t>(File->size());
        return end - orv::ResourceOffsets[index];
    }
    // One plane of a 256x256 light map as the show converts it.
    static std::vector<uint8_t> MapPlanes(uint32_t index, uint8_t shift) {
        std::vector<uint8_t> planes(3 * 65536);
        orv::PlaneShift = shift;
        orv::PictureToPlanes(Resource(index), planes.data(), 65536);
        return planes;
    }

    static std::vector<uint8_t>* File;
    // A fresh run of the generator, with its colour report.
    static std::vector<uint8_t>* Fresh;
    static std::vector<pictures::PictureReport>* Reports;
};

std::vector<uint8_t>* ResourceFileTest::File = nullptr;
std::vector<uint8_t>* ResourceFileTest::Fresh = nullptr;
std::vector<pictures::PictureReport>* ResourceFileTest::Reports = nullptr;

struct PictureCase {
    uint32_t index;
    uint16_t width;
    uint16_t height;
};

constexpr PictureCase Pictures[] = {
    {10, 256, 256}, {11, 320, 133}, {12, 320, 133}, {13, 256, 256}, {15, 256, 256},
    {16, 320, 200}, {17, 256, 256}, {18, 256, 256}, {19, 320, 133},
};

TEST_F(ResourceFileTest, HasExactlyTheLoadersLayout) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize) << "kalimbra.ns missing or resized";
    constexpr uint32_t RawSizes[][2] = {{0, 170240}, {1, 42560}, {2, 16000}, {3, 16000},
                                        {4, 16000},  {5, 16000}, {6, 16384}, {7, 16384},
                                        {8, 16384},  {9, 16384}, {14, 65536}};
    for (const auto& [index, size] : RawSizes) EXPECT_EQ(Size(index), size) << "resource " << index;
    for (const PictureCase& p : Pictures)
        EXPECT_EQ(Size(p.index), 778u + p.width * p.height) << "resource " << p.index;
}

TEST_F(ResourceFileTest, PicturesHaveRixHeadersAndSixBitPalettes) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    for (const PictureCase& p : Pictures) {
        const uint8_t* r = Resource(p.index);
        SCOPED_TRACE(p.index);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r), 4), "RIX3");
        EXPECT_EQ(r[4] | r[5] << 8, p.width);
        EXPECT_EQ(r[6] | r[7] << 8, p.height);
        EXPECT_EQ(r[8], 0xaf);
        EXPECT_EQ(r[9], 0);
        for (uint32_t i = 0; i < 768; ++i) ASSERT_LE(r[orv::PicturePaletteOffset + i], 63) << i;
    }
}

TEST_F(ResourceFileTest, BackdropUsesOnlyColoursBelowTheOverlayEntries) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    const uint8_t* pixels = Resource(16) + orv::PicturePixelOffset;
    for (uint32_t i = 0; i < 320 * 200; ++i) ASSERT_LE(pixels[i], 190) << "pixel " << i;
}

// Mean absolute difference between the two texels of neighbouring columns (down neighbouring
// rows), for the pair that differs most inside a 256x256 plane and for the pair across its right
// (bottom) edge, where the show wraps to column (row) 0. An edge that continues the picture is
// one more pair among 255; one that does not stands out above all of them. A map with hard
// steps between flat ground and light differs in bursts, so a mean over the whole map would
// not be a fair yardstick.
struct EdgeDifferences {
    double insideColumns;
    double insideRows;
    double acrossColumns;
    double acrossRows;
};

EdgeDifferences MeasureEdges(const uint8_t* plane) {
    auto at = [plane](int x, int y) {
        return static_cast<int>(plane[(y & 255) * 256 + (x & 255)]);
    };
    auto columnPair = [&](int b) {
        double sum = 0.0;
        for (int a = 0; a < 256; ++a) sum += std::abs(at(b, a) - at(b + 1, a));
        return sum / 256;
    };
    auto rowPair = [&](int b) {
        double sum = 0.0;
        for (int a = 0; a < 256; ++a) sum += std::abs(at(a, b) - at(a, b + 1));
        return sum / 256;
    };
    EdgeDifferences d{0.0, 0.0, columnPair(255), rowPair(255)};
    for (int b = 0; b < 255; ++b) {
        d.insideColumns = std::max(d.insideColumns, columnPair(b));
        d.insideRows = std::max(d.insideRows, rowPair(b));
    }
    return d;
}

void ExpectTiles(const uint8_t* plane) {
    const EdgeDifferences d = MeasureEdges(plane);
    EXPECT_LE(d.acrossColumns, 1.2 * d.insideColumns + 0.25);
    EXPECT_LE(d.acrossRows, 1.2 * d.insideRows + 0.25);
}

TEST_F(ResourceFileTest, WrappingMapsTileSeamlessly) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    for (const uint32_t index : {10u, 13u, 15u, 17u, 18u}) {
        SCOPED_TRACE(index);
        const std::vector<uint8_t> planes = MapPlanes(index, 0);
        for (int c = 0; c < 3; ++c) ExpectTiles(planes.data() + c * 65536);
    }
    SCOPED_TRACE(14);
    ExpectTiles(Resource(14));
}

TEST_F(ResourceFileTest, EdgeMeasureCatchesAMapThatDoesNotTile) {
    std::vector<uint8_t> ramp(65536);
    for (int i = 0; i < 65536; ++i) ramp[i] = static_cast<uint8_t>(i & 255); // 0..255 across
    const EdgeDifferences d = MeasureEdges(ramp.data());
    EXPECT_GT(d.acrossColumns, 1.2 * d.insideColumns + 0.25);
}

TEST_F(ResourceFileTest, NebulaLeavesAClearingOfStarsWhereTheWarpsZoomThroughIt) {
    // Every warp shows the texels round the map's middle when it zooms through: dense clouds there
    // fill the screen with one pale wash over the sun. Inside 40 texels the clouds cover under half
    // the share they cover beyond 75, and stars stand white in the clearing.
    const std::vector<uint8_t> planes = MapPlanes(13, 2);
    const auto level = [&planes](int c, int x, int y) { return planes[c * 65536 + y * 256 + x]; };
    int inside = 0, insideCloud = 0, insideWhite = 0, outside = 0, outsideCloud = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const double r = std::hypot(x - 128.0, y - 128.0);
            const bool cloud = level(2, x, y) >= 4;
            const bool white = std::min({level(0, x, y), level(1, x, y), level(2, x, y)}) >= 5;
            if (r < 40.0) {
                ++inside;
                insideCloud += cloud;
                insideWhite += white;
            } else if (r > 75.0) {
                ++outside;
                outsideCloud += cloud;
            }
        }
    }
    EXPECT_LT(2.0 * insideCloud / inside, static_cast<double>(outsideCloud) / outside);
    EXPECT_GT(static_cast<double>(insideWhite) / inside, 0.01);
}

TEST_F(ResourceFileTest, GearFieldIsSoftWhereTheLastWarpZoomsThroughIt) {
    // The grey warp sees the wheels within some 40 texels of the map's middle up to a dozen pixels
    // a texel: there neighbours differ by a few units (a level or so on the screen), except on
    // the hubs and axle holes, which the thinning overlay shows to its end. Further out the
    // wheels keep crisp edges for the overlay, which shows the whole map small.
    const uint8_t* field = Resource(14);
    const auto at = [field](int x, int y) { return static_cast<int>(field[y * 256 + x]); };
    const auto nearHub = [](int x, int y) {
        return std::hypot(x - 158.0, y - 118.0) < 19.0 || std::hypot(x - 100.0, y - 165.0) < 12.0;
    };
    int zoomedStep = 0, outerStep = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 255; ++x) {
            const int step = std::abs(at(x + 1, y) - at(x, y));
            const double r = std::hypot(x - 128.0, y - 128.0);
            if (r < 40.0 && !nearHub(x, y)) zoomedStep = std::max(zoomedStep, step);
            if (r > 90.0) outerStep = std::max(outerStep, step);
        }
    }
    EXPECT_LE(zoomedStep, 6);
    EXPECT_GE(outerStep, 12);
    // The middle wheel's hub stands bright round a dark axle hole.
    EXPECT_LE(at(158, 118), 4);
    EXPECT_GE(at(168, 118), 36);
}

TEST_F(ResourceFileTest, LightMapsLeaveDarkGroundWithoutWhitening) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    // Resources 10 and 13 are loaded with PlaneShift 2, the others with 3.
    const std::pair<uint32_t, uint8_t> maps[] = {{10, 2}, {13, 2}, {15, 3}, {17, 3}, {18, 3}};
    for (const auto& [index, shift] : maps) {
        const std::vector<uint8_t> planes = MapPlanes(index, shift);
        int lit = 0, whitened = 0;
        for (int i = 0; i < 65536; ++i) {
            int visible = 0, white = 0;
            for (int c = 0; c < 3; ++c) {
                const int settled = pictures::SteadyLightLevel(planes[c * 65536 + i]);
                visible += settled >= 15;
                white += settled >= 48;
            }
            lit += visible > 0;
            // Two whitened channels lend their side light to the third: mint instead of colour.
            whitened += white >= 2;
        }
        SCOPED_TRACE(index);
        // Enough light that the surface shows wherever it falls, and enough dark ground that
        // the frame, where two maps add, keeps its contrast.
        EXPECT_GT(lit, 65536 * 4 / 10);
        EXPECT_LT(lit, 65536 * 9 / 10);
        EXPECT_LT(whitened, 65536 / 50);
    }
}

// The burn-out adds the sunlight map on every frame without decay while the light moves two
// texels right and two up a tick, so each pixel sums the map along one diagonal. Every diagonal
// must reach the top in red by the last chord, so that no pixel is left dark. On the face's
// diagonals green and blue follow (the ramps' whitened tops make it white), blue on a good
// share of them only after the check two seconds before, so that the white-out comes last; the
// lanes between get no green at all, and end as red lines on the white instead of khaki.
TEST_F(ResourceFileTest, BurnOutWhitensTheFaceByTheLastChordAndLeavesRedLanes) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    const std::vector<uint8_t> planes = MapPlanes(10, 2);
    constexpr double FramesPerTick = 70.0 / 29.8497;
    constexpr int LastChord = 6348 - 6157, Check = 6288 - 6157;
    int face = 0, lanes = 0, whiteEarly = 0;
    for (int c = 0; c < 256; ++c)
        for (int start = 0; start < 2; ++start) {
            double early[3] = {}, late[3] = {};
            for (int channel = 0; channel < 3; ++channel)
                for (int t = 0; t < LastChord; ++t) {
                    const int x = (start + 2 * t) & 255, y = (c - start - 2 * t) & 255;
                    late[channel] += FramesPerTick * planes[channel * 65536 + y * 256 + x];
                    if (t + 1 == Check) early[channel] = late[channel];
                }
            SCOPED_TRACE(testing::Message() << "diagonal " << c << " from " << start);
            EXPECT_GE(late[0], 63.0);
            if (late[1] == 0.0) {
                ++lanes;
                EXPECT_EQ(late[2], 0.0);
                continue;
            }
            ++face;
            EXPECT_GE(late[1], 63.0);
            EXPECT_GE(late[2], 63.0);
            whiteEarly += early[2] >= 63.0;
        }
    EXPECT_GT(face, 512 / 2);
    EXPECT_GT(lanes, 512 / 5);
    EXPECT_LT(whiteEarly, face / 2);
}

TEST_F(ResourceFileTest, EveryPictureShowsItsIntendedColours) {
    ASSERT_EQ(Reports->size(), 9u);
    for (const pictures::PictureReport& report : *Reports) {
        SCOPED_TRACE(report.name);
        EXPECT_LE(report.error.median, 5.0);
        EXPECT_LE(report.error.p95, 12.0);
    }
}

TEST_F(ResourceFileTest, BumpLightShowsTheEngravingAtEveryBias) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    const uint8_t* p1 = Resource(0) + 42560;
    const uint8_t* p2 = p1 + 42560;
    // The scenes sweep the bias over 4..67. Without light from the map, a pixel adds
    // relief - bias when that is 0..127 as a byte; from 3 on it settles visibly on the frame.
    // Too few lit pixels at some bias and the chart vanishes; too many and it turns white.
    for (int bias = 4; bias <= 67; ++bias) {
        int lit = 0;
        for (uint32_t i = 0; i < 42560; ++i) {
            const auto x = static_cast<uint8_t>(p1[i] - p2[i] - bias);
            lit += x >= 3 && x < 128;
        }
        SCOPED_TRACE(bias);
        EXPECT_GT(lit, 42560 / 12);
        EXPECT_LT(lit, 42560 * 3 / 10);
    }
}

// Outside the toothed ring every light reads the field, whose first coordinate (plane 0) and
// the globe variant's second (plane 3) must spread a map across it at near its own size: read
// through the field's shallow normals alone, a few dozen texels were magnified over the whole
// field, and a map's spots swelled into blots. Neighbours stay a few texels apart, or the map
// breaks into grain.
TEST_F(ResourceFileTest, FieldSpreadsTheMapsRoundTheFrame) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    constexpr int Width = 320, Height = 133, Size = Width * Height;
    const uint8_t* p0 = Resource(0);
    const uint8_t* p3 = p0 + 3 * Size;
    const auto at = [](int x, int y) { return Size - 1 - (y * Width + x); }; // stored backwards
    const auto onField = [](int x, int y) {
        const double dx = x + 0.5 - Width / 2.0, dy = (y + 0.5) * 1.8 - Height * 1.8 / 2.0;
        return dx * dx + dy * dy > 125.0 * 125.0;
    };
    const auto apart = [](uint8_t a, uint8_t b) {
        const int d = std::abs(a - b);
        return std::min(d, 256 - d);
    };
    std::vector<bool> read(65536);
    int pairs = 0, close = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x + 1 < Width; ++x) {
            if (!onField(x, y) || !onField(x + 1, y)) continue;
            const int i = at(x, y), j = at(x + 1, y);
            read[p0[i] * 256 + p3[i]] = true;
            ++pairs;
            close += apart(p0[i], p0[j]) <= 3 && apart(p3[i], p3[j]) <= 3;
        }
    // The field's normals alone read about a thousand texels.
    EXPECT_GT(std::count(read.begin(), read.end(), true), 65536 / 16);
    EXPECT_GT(close, pairs * 9 / 10);
}

// The toothed ring under the sun (segments 3 and 4): read through its normals it lay on the same
// gold as the field round it and showed only as specks. It lies on the map's diagonals half a
// lane on from the field beside it, so wherever the field is in one of the sun's lanes (no
// green) the tooth next to it is gold, and the teeth stand against the field as the light moves.
TEST_F(ResourceFileTest, ToothedRingStandsAgainstTheSunsLanesInTheField) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    constexpr int Width = 320, Height = 133, Size = Width * Height;
    const pictures::Image<pictures::SurfaceSample> surface = pictures::BuildSurface();
    const std::vector<uint8_t> sun = MapPlanes(10, 2);
    const uint8_t* p0 = Resource(0);
    const uint8_t* p3 = p0 + 3 * Size;
    const auto at = [](int x, int y) { return Size - 1 - (y * Width + x); }; // stored backwards
    int teeth = 0, fieldInLane = 0, toothGold = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            if (!surface.At(x, y).ring.on) continue;
            // The field pixel some eight pixel widths further out.
            const double dx = x + 0.5 - Width / 2.0, dy = (y + 0.5) * 1.8 - Height * 1.8 / 2.0;
            const double out = 8.0 / std::sqrt(dx * dx + dy * dy);
            const int fx = static_cast<int>(x + dx * out),
                      fy = static_cast<int>(y + dy * out / 1.8);
            if (fx < 0 || fx >= Width || fy < 0 || fy >= Height || !surface.At(fx, fy).field.on)
                continue;
            ++teeth;
            const int tooth = at(x, y), field = at(fx, fy);
            for (int shift = 0; shift < 256; shift += 4) {
                const auto green = [&](int i) {
                    const int u = (p0[i] + shift / 5) & 255, v = (p3[i] + shift) & 255;
                    return sun[65536 + v * 256 + u];
                };
                if (green(field) != 0) continue;
                ++fieldInLane;
                toothGold += green(tooth) != 0;
            }
        }
    ASSERT_GT(teeth, 1000);
    ASSERT_GT(fieldInLane, teeth * 64 / 10);
    EXPECT_GT(toothGold, fieldInLane * 9 / 10);
}

// The gear train on the plate (plane 1, lit by the copper giant in segment 20, and plane 2 under
// the chart's lines). Drawn as a relief with upright walls and fine teeth, its wheels lay as
// level as the floor and read the same belts, and only their walls showed, as specks: one pair
// of neighbouring pixels in eight was more than 20 texels apart. Now the parts meet softly, and
// each part leans onto a belt of its own: with the copper giant's shifts as the script leaves
// them through segment 20 (2u - v held at GearTrainBeltPhase, which the scene tests check
// against the script), the wheels burn copper on a dark floor.
TEST_F(ResourceFileTest, GearTrainShowsBroadWheelsOnBeltsOfTheirOwn) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    constexpr int Width = 320, Height = 133, Size = Width * Height;
    const pictures::Image<pictures::SurfaceSample> surface = pictures::BuildSurface();
    const auto radius = [](int x, int y) {
        const double dx = x + 0.5 - Width / 2.0, dy = (y + 0.5) * 1.8 - Height * 1.8 / 2.0;
        return std::sqrt(dx * dx + dy * dy);
    };
    int pairs = 0, apart = 0;
    for (int y = 0; y + 1 < Height; ++y)
        for (int x = 0; x + 1 < Width; ++x) {
            if (radius(x, y) > 97.0) continue;
            const double lean = 80.0 * surface.At(x, y).gears.ny;
            for (const auto& next : {surface.At(x + 1, y), surface.At(x, y + 1)}) {
                ++pairs;
                apart += std::fabs(80.0 * next.gears.ny - lean) > 20.0;
            }
        }
    EXPECT_LT(apart, pairs / 50);

    // Any pair of shifts with 2u - v at the held phase shows the same belts.
    constexpr int ShiftU = (pictures::GearTrainBeltPhase + 1) / 2;
    constexpr int ShiftV = 2 * ShiftU - pictures::GearTrainBeltPhase;
    const std::vector<uint8_t> copper = MapPlanes(15, 3);
    const uint8_t* p0 = Resource(0);
    const uint8_t* p1 = p0 + Size;
    double wheelLight = 0.0, floorLight = 0.0;
    int wheelPixels = 0, floorPixels = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const int i = Size - 1 - (y * Width + x); // stored backwards
            const auto u = static_cast<uint8_t>(p0[i] + ShiftU);
            const auto v = static_cast<uint8_t>(p1[i] + ShiftV);
            const int light = copper[v * 256 + u]; // red
            const double wheels = surface.At(x, y).wheels;
            if (wheels > 0.99) {
                wheelLight += light;
                ++wheelPixels;
            } else if (wheels == 0.0 && radius(x, y) < 66.0) {
                floorLight += light;
                ++floorPixels;
            }
        }
    ASSERT_GT(wheelPixels, Size / 40);
    ASSERT_GT(floorPixels, Size / 40);
    EXPECT_GT(wheelLight / wheelPixels, 3.0 * floorLight / floorPixels);
}

// A card is one bold symbol on a ground of its own inside a white frame with a dark keyline,
// with transparent rounded corners. The symbol's ink lies far from the ground's level (else the
// swinging overlay ramps blend them into one colour) and spans most of the face's width; the two
// cards shown together never share a ground.
TEST_F(ResourceFileTest, CardsShowABoldSymbolOnAGroundOfTheirOwnInsideAKeylinedFrame) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    constexpr int Width = 160, Height = 100;
    // The face inside the frame.
    constexpr int Left = 20, Right = 140, Top = 8, Bottom = 92;
    constexpr int Face = (Right - Left) * (Bottom - Top);
    int grounds[4] = {};
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(2 + t);
        const uint8_t* tile = Resource(2u + uint32_t(t));
        for (int corner : {0, Width - 1, (Height - 1) * Width, Height * Width - 1})
            EXPECT_EQ(tile[corner], 0) << "corner " << corner;
        // A dark keyline all round the outside, the white band just inside it.
        for (int at :
             {Width + Width / 2, 50 * Width + 4, 50 * Width + Width - 5, (Height - 2) * Width + 80})
            EXPECT_LE(tile[at] >> 3, 6) << "keyline " << at;
        for (int at : {3 * Width + Width / 2, 50 * Width + 10, 50 * Width + Width - 11,
                       (Height - 4) * Width + 80})
            EXPECT_EQ(tile[at] >> 3, 31) << "frame " << at;
        int count[32] = {};
        for (int y = Top; y < Bottom; ++y)
            for (int x = Left; x < Right; ++x) ++count[tile[y * Width + x] >> 3];
        const int ground = int(std::max_element(count, count + 32) - count);
        grounds[t] = ground;
        EXPECT_GT(ground, 0);
        int ink = 0, inkLeft = Right, inkRight = Left;
        for (int y = Top; y < Bottom; ++y)
            for (int x = Left; x < Right; ++x) {
                if (std::abs((tile[y * Width + x] >> 3) - ground) < 8) continue;
                ++ink;
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        EXPECT_GT(ink, Face / 8);
        EXPECT_LT(ink, Face * 6 / 10);
        EXPECT_GT(inkRight - inkLeft, (Right - Left) * 8 / 10);
    }
    EXPECT_NE(grounds[0], grounds[1]);
    EXPECT_NE(grounds[2], grounds[3]);
}

// A card shows its tile on both faces, the back mirrored: every card must read the same from
// either side.
TEST_F(ResourceFileTest, CardsReadTheSameFromTheBack) {
    ASSERT_EQ(File->size(), orv::MinimumResourceFileSize);
    for (uint32_t index = 2; index <= 5; ++index) {
        SCOPED_TRACE(index);
        const uint8_t* tile = Resource(index);
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 80; ++x)
                differing += std::abs(tile[y * 160 + x] - tile[y * 160 + 159 - x]) > 8;
        EXPECT_LT(differing, 8000 / 100);
    }
}

TEST_F(ResourceFileTest, GeneratorRepeatsTheSameBytes) {
    EXPECT_TRUE(*Fresh == *File);
}

} // namespace
