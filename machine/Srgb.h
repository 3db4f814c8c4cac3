// The sRGB transfer curve (IEC 61966-2-1) between the 8-bit levels of the monitor's picture
// (VgaScanout.h), as screenshots and recordings store them, and linear light, both as 0..1.
// `power` is the power function to compute with: the picture generator brings its own, so that
// the bytes it makes do not depend on the C library's.
#pragma once

namespace orv {

template <typename Power>
double SrgbToLinear(double code, Power power) {
    return code <= 0.04045 ? code / 12.92 : power((code + 0.055) / 1.055, 2.4);
}

template <typename Power>
double LinearToSrgb(double linear, Power power) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * power(linear, 1 / 2.4) - 0.055;
}

} // namespace orv
