// The saturating byte arithmetic that the additive effects end in, as loops over separate
// buffers that compilers turn into whole-vector adds, compares and minimums.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint8_t TopLevel = 63;

// Calls each(k) for k = 0 .. count - 1. Bytes go in groups of a fixed count, which lets a
// compiler replace a group by vector instructions without weighing the cost of a remainder;
// 16 bytes fill one SSE2 or WebAssembly SIMD register.
template <typename Each>
inline void ForEachByte(uint32_t count, Each each) {
    constexpr uint32_t Group = 16;
    uint32_t k = 0;
    for (; k + Group <= count; k += Group) {
        for (uint32_t m = k; m < k + Group; ++m) each(m);
    }
    for (; k < count; ++k) each(k);
}

// A level (at most 63) plus a light (at most 127): the byte sum never wraps, so saturation at 63
// is a minimum.
inline uint8_t AddSaturated(uint8_t level, uint8_t light) {
    const auto sum = static_cast<uint8_t>(level + light);
    return sum < TopLevel ? sum : TopLevel;
}

// A light less a term; a result negative as a signed byte means no light.
inline uint8_t LowerFlooredAtZero(uint8_t light, uint8_t lower) {
    const auto lowered = static_cast<uint8_t>(light - lower);
    return lowered < 128 ? lowered : 0;
}

// levels[k] = AddSaturated(levels[k], light[k]) for `count` bytes.
inline void AddSaturated(uint8_t* __restrict levels, const uint8_t* __restrict light,
                         uint32_t count) {
    ForEachByte(count, [=](uint32_t k) { levels[k] = AddSaturated(levels[k], light[k]); });
}

} // namespace orv
