/*
 * Turns a packed RGB picture into planar YUV 4:2:0, enlarged by a whole factor through repeating
 * pixels, and works out the pixel shape that shows a picture at 4:3. Output rows are made in
 * pairs, each pair filling two luma rows and one row of both chroma planes, so the enlarged width
 * and height need to be even. The converted source rows are kept from one pair to the next, which
 * saves colour arithmetic when enlarging.
 */
#include "host/YuvPicture.h"

#include <cstddef>
#include <numeric>
#include <vector>

namespace orv {

namespace {

struct Yuv {
    int y, u, v;
};

// BT.601 limited-range weights scaled by 256, with 128 added to round: white gives (220 * 255 +
// 128) >> 8 = 219, plus 16 makes 235. Greys give 128 for both chroma values.
Yuv FromRgb(const uint8_t* p) {
    const int r = p[0], g = p[1], b = p[2];
    return {((66 * r + 129 * g + 25 * b + 128) >> 8) + 16,
            ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128,
            ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128};
}

void ConvertRow(const uint8_t* rgb, uint32_t width, std::vector<Yuv>& line) {
    for (uint32_t x = 0; x < width; ++x) line[x] = FromRgb(rgb + 3 * x);
}

} // namespace

void RgbToYuv420(const uint8_t* rgb, uint32_t width, uint32_t height, uint32_t factor,
                 const YuvPlanes& out) {
    const uint32_t outWidth = width * factor, outHeight = height * factor;
    std::vector<uint32_t> column(outWidth); // the source pixel of each output column
    for (uint32_t x = 0; x < outWidth; ++x) column[x] = x / factor;
    std::vector<Yuv> line[2] = {std::vector<Yuv>(width), std::vector<Yuv>(width)};
    // No source row has the number `height`, so both lines are converted on first use.
    uint32_t converted[2] = {height, height}; // the source row each line holds
    for (uint32_t cy = 0; cy < outHeight / 2; ++cy) {
        for (uint32_t k = 0; k < 2; ++k) {
            // At factor 3, output rows 2 and 3 come from source rows 0 and 1.
            const uint32_t source = (2 * cy + k) / factor;
            if (converted[k] != source) {
                ConvertRow(rgb + std::size_t{source} * width * 3, width, line[k]);
                converted[k] = source;
            }
            uint8_t* luma =
                out.data[0] + std::size_t{2 * cy + k} * static_cast<size_t>(out.stride[0]);
            for (uint32_t x = 0; x < outWidth; ++x)
                luma[x] = static_cast<uint8_t>(line[k][column[x]].y);
        }
        uint8_t* u = out.data[1] + std::size_t{cy} * static_cast<size_t>(out.stride[1]);
        uint8_t* v = out.data[2] + std::size_t{cy} * static_cast<size_t>(out.stride[2]);
        for (uint32_t cx = 0; cx < outWidth / 2; ++cx) {
            const Yuv& a = line[0][column[2 * cx]];
            const Yuv& b = line[0][column[2 * cx + 1]];
            const Yuv& c = line[1][column[2 * cx]];
            const Yuv& d = line[1][column[2 * cx + 1]];
            u[cx] = static_cast<uint8_t>((a.u + b.u + c.u + d.u + 2) >> 2);
            v[cx] = static_cast<uint8_t>((a.v + b.v + c.v + d.v + 2) >> 2);
        }
    }
}

// For 320x200, n = 800 and d = 960 share 160, which leaves 5/6: pixels taller than wide.
void SampleAspectFor43(uint32_t width, uint32_t height, int& numerator, int& denominator) {
    // width * numerator / (height * denominator) = 4 / 3
    const uint32_t n = 4 * height, d = 3 * width, common = std::gcd(n, d);
    numerator = static_cast<int>(n / common);
    denominator = static_cast<int>(d / common);
}

} // namespace orv
