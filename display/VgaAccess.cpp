#include "display/VgaAccess.h"

#include "platform/Hardware.h"
#include "platform/Platform.h"
#include "platform/WideVectors.h"

namespace orv {

uint8_t PlanarRows[4][PlanarRowsMax][ScanlineBytes];

namespace {

// low[i] = pairs[2i] + add and high[i] = pairs[2i + 1] + add, for `count` pairs: masks, shifts
// and packs of whole vectors, where taking every fourth byte at once is not done a vector at a
// time by compilers.
ORV_INLINE_IN_EACH_COPY void SplitPairs(const uint8_t* __restrict pairs, uint8_t add,
                                        uint8_t* __restrict low, uint8_t* __restrict high,
                                        uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        low[i] = static_cast<uint8_t>(pairs[2 * i] + add);
        high[i] = static_cast<uint8_t>(pairs[2 * i + 1] + add);
    }
}

} // namespace

ORV_WIDE_VECTORS void SplitIntoPlanes(const uint8_t* pixels, uint32_t pitch, uint32_t rows,
                                      uint8_t add) {
    for (uint32_t r = 0; r < rows; ++r) {
        // Pixels 0 and 2 of each group of four, then 1 and 3; each pair taken apart again.
        uint8_t even[2 * ScanlineBytes], odd[2 * ScanlineBytes];
        SplitPairs(pixels + r * pitch, 0, even, odd, 2 * ScanlineBytes);
        SplitPairs(even, add, PlanarRows[0][r], PlanarRows[2][r], ScanlineBytes);
        SplitPairs(odd, add, PlanarRows[1][r], PlanarRows[3][r], ScanlineBytes);
    }
}

void SelectPlanes(uint8_t mask) {
    constexpr uint8_t MapMask = 0x02;
    PortOut16(VgaPorts::SequencerIndex, static_cast<uint16_t>(MapMask | mask << 8));
}

void UploadPalette(uint8_t first, const uint8_t* components, uint32_t count) {
    InterruptsOff hold;
    PortOut8(VgaPorts::DacWriteIndex, first);
    for (uint32_t i = 0; i < count; ++i) PortOut8(VgaPorts::DacData, components[i]);
}

} // namespace orv
