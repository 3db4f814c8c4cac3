// The recorded picture as 4:2:0 YUV (BT.601, limited range). Every source pixel becomes
// factor x factor luma samples; the picture is shown at its proper shape through the sample
// aspect ratio rather than by widening it, so no sample mixes two pixels. A chroma sample is the
// mean of the 2x2 luma samples it covers, which for an even factor all lie in one pixel: each
// scanline keeps its own colour.
#pragma once

#include <cstdint>

namespace orv {

struct YuvPlanes {
    uint8_t* data[3]; // Y, U, V
    int stride[3];
};

// `rgb` is `width` x `height` pixels of R, G, B; `out` holds (width * factor) x (height * factor)
// luma samples and half that in each direction of each chroma plane. `factor` is at least 1 and
// the output size even.
void RgbToYuv420(const uint8_t* rgb, uint32_t width, uint32_t height, uint32_t factor,
                 const YuvPlanes& out);

// The sample aspect ratio that shows width x height pixels at 4:3, in lowest terms.
void SampleAspectFor43(uint32_t width, uint32_t height, int& numerator, int& denominator);

} // namespace orv
