// Development tool: draws every resource of kalimbra.ns as the show will see it, through the
// show's own conversions and effects, into a contact sheet (binary PPM):
//
//   picture_sheet kalimbra.ns resources.ppm
//
// The sheet shows each resource on its own; the captions are printed in sheet order. How the
// scenes use them is scripts/scene-contact-sheet's, from a run of the show itself.
#include "content/pictures/Display.h"
#include "content/pictures/sheet/Screen.h"
#include "display/PaletteTables.h"
#include "resources/Frame.h"
#include "resources/Picture.h"
#include "resources/ResourceFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using sheet::View;

std::vector<uint8_t> File;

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
    // Pictures as the frame shows them; the dim chart at the quarter of its level that the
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

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s kalimbra.ns resources.ppm\n", argv[0]);
        return 1;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    File.resize(orv::MinimumResourceFileSize);
    const bool read = std::fread(File.data(), 1, File.size(), in) == File.size();
    std::fclose(in);
    if (!read) return 1;
    Sheet resources;
    AddResources(resources);
    return WriteSheet(resources, argv[2]) ? 0 : 1;
}
