#include "host/record/YuvPicture.h"

#include <cstddef>
#include <cstring>
#include <numeric>
#include <vector>

namespace orv {

namespace {

// One source row converted, a plane per component so that the conversion vectorises.
struct YuvRow {
    std::vector<uint16_t> r, g, b;
    std::vector<uint8_t> y, u, v;
    explicit YuvRow(uint32_t width) : r(width), g(width), b(width), y(width), u(width), v(width) {}
};

void SplitChannels(const uint8_t* __restrict rgb, std::size_t width, uint16_t* __restrict r,
                   uint16_t* __restrict g, uint16_t* __restrict b) {
    for (std::size_t x = 0; x < width; ++x) {
        r[x] = rgb[3 * x];
        g[x] = rgb[3 * x + 1];
        b[x] = rgb[3 * x + 2];
    }
}

// BT.601 at the limited range in 16-bit lanes: every sum stays within 0..65535 when the chroma's
// offset of 128 is added before the shift rather than after it.
void ConvertChannels(const uint16_t* __restrict r, const uint16_t* __restrict g,
                     const uint16_t* __restrict b, std::size_t width, uint8_t* __restrict y,
                     uint8_t* __restrict u, uint8_t* __restrict v) {
    for (std::size_t x = 0; x < width; ++x) {
        y[x] = static_cast<uint8_t>(
            (static_cast<uint16_t>(66 * r[x] + 129 * g[x] + 25 * b[x] + 128) >> 8) + 16);
        u[x] = static_cast<uint8_t>(
            static_cast<uint16_t>(112 * b[x] - 38 * r[x] - 74 * g[x] + 128 + 32768) >> 8);
        v[x] = static_cast<uint8_t>(
            static_cast<uint16_t>(112 * r[x] - 94 * g[x] - 18 * b[x] + 128 + 32768) >> 8);
    }
}

void ConvertRow(const uint8_t* rgb, uint32_t width, YuvRow& row) {
    SplitChannels(rgb, width, row.r.data(), row.g.data(), row.b.data());
    ConvertChannels(row.r.data(), row.g.data(), row.b.data(), width, row.y.data(), row.u.data(),
                    row.v.data());
}

// Every sample of `in` `factor` times over.
void Repeat(const uint8_t* __restrict in, uint32_t count, uint32_t factor,
            uint8_t* __restrict out) {
    if (factor == 1) {
        std::memcpy(out, in, count);
    } else if (factor == 2) {
        for (uint32_t x = 0; x < count; ++x) out[2 * x] = out[2 * x + 1] = in[x];
    } else {
        for (uint32_t x = 0; x < count; ++x) std::memset(out + x * factor, in[x], factor);
    }
}

uint8_t* Line(const YuvPlanes& out, int plane, uint32_t row) {
    return out.data[plane] + std::size_t{row} * static_cast<size_t>(out.stride[plane]);
}

// An even factor puts every 2x2 block of samples inside one pixel: the chroma samples are the
// pixel's own, repeated, and each source row is converted once.
void ConvertEvenFactor(const uint8_t* rgb, uint32_t width, uint32_t height, uint32_t factor,
                       const YuvPlanes& out) {
    const uint32_t half = factor / 2;
    YuvRow row(width);
    for (uint32_t sy = 0; sy < height; ++sy) {
        ConvertRow(rgb + std::size_t{sy} * width * 3, width, row);
        uint8_t* first = Line(out, 0, sy * factor);
        Repeat(row.y.data(), width, factor, first);
        for (uint32_t k = 1; k < factor; ++k)
            std::memcpy(Line(out, 0, sy * factor + k), first, std::size_t{width} * factor);
        for (uint32_t k = 0; k < half; ++k) {
            Repeat(row.u.data(), width, half, Line(out, 1, sy * half + k));
            Repeat(row.v.data(), width, half, Line(out, 2, sy * half + k));
        }
    }
}

// An odd factor lets a 2x2 block straddle two pixels: its chroma is their mean.
void ConvertOddFactor(const uint8_t* rgb, uint32_t width, uint32_t height, uint32_t factor,
                      const YuvPlanes& out) {
    const uint32_t outWidth = width * factor, outHeight = height * factor;
    std::vector<uint32_t> column(outWidth); // the source pixel of each output column
    for (uint32_t x = 0; x < outWidth; ++x) column[x] = x / factor;
    YuvRow line[2] = {YuvRow(width), YuvRow(width)};
    uint32_t converted[2] = {height, height}; // the source row each line holds
    for (uint32_t cy = 0; cy < outHeight / 2; ++cy) {
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t source = (2 * cy + k) / factor;
            if (converted[k] != source) {
                ConvertRow(rgb + std::size_t{source} * width * 3, width, line[k]);
                converted[k] = source;
            }
            Repeat(line[k].y.data(), width, factor, Line(out, 0, 2 * cy + k));
        }
        uint8_t* u = Line(out, 1, cy);
        uint8_t* v = Line(out, 2, cy);
        for (uint32_t cx = 0; cx < outWidth / 2; ++cx) {
            const uint32_t a = column[2 * cx], b = column[2 * cx + 1];
            u[cx] = static_cast<uint8_t>(
                (line[0].u[a] + line[0].u[b] + line[1].u[a] + line[1].u[b] + 2) >> 2);
            v[cx] = static_cast<uint8_t>(
                (line[0].v[a] + line[0].v[b] + line[1].v[a] + line[1].v[b] + 2) >> 2);
        }
    }
}

} // namespace

void RgbToYuv420(const uint8_t* rgb, uint32_t width, uint32_t height, uint32_t factor,
                 const YuvPlanes& out) {
    if (factor % 2 == 0)
        ConvertEvenFactor(rgb, width, height, factor, out);
    else
        ConvertOddFactor(rgb, width, height, factor, out);
}

void SampleAspectFor43(uint32_t width, uint32_t height, int& numerator, int& denominator) {
    // width * numerator / (height * denominator) = 4 / 3
    const uint32_t n = 4 * height, d = 3 * width, common = std::gcd(n, d);
    numerator = static_cast<int>(n / common);
    denominator = static_cast<int>(d / common);
}

} // namespace orv
