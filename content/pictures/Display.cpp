/*
 * Models the linear light a viewer sees for palette levels and measures how different two colours
 * look. DAC components become linear light through their 8-bit sRGB codes, the frame and backdrop
 * models mix that light, and ToLab turns a mix into coordinates whose plain distance is DeltaE. No
 * state is kept between calls.
 */
#include "content/pictures/Display.h"

#include "content/maths/Maths.h"
#include "display/PaletteTables.h"
#include "effects/Blend.h"
#include "machine/Srgb.h"

namespace pictures {

using namespace orv::maths;

namespace {

// The 8-bit value a 6-bit DAC component is shown with: its bits repeated into the low bits.
int DacCode(int component) {
    // 63 becomes 252 | 3 = 255 and 32 becomes 128 | 2 = 130, so the top level reaches full white.
    return (component & 63) << 2 | (component & 63) >> 4;
}

// The straight line meets the cube root at Edge, where both give 6/29.
double LabCurve(double t) {
    constexpr double Edge = 216.0 / 24389.0;
    return t > Edge ? Pow(t, 1.0 / 3.0) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

} // namespace

double DacLinear(int component) {
    return orv::SrgbToLinear(DacCode(component) / 255.0, Pow);
}

Colour ShownFrameColour(int r, int g, int b, int fadeLevel) {
    const int levels[3] = {r, g, b};
    double light[3] = {0.0, 0.0, 0.0};
    for (int ramp = 0; ramp < 3; ++ramp) {
        const auto* entry = &orv::RampPalette[static_cast<size_t>((ramp * 64 + levels[ramp]) * 3)];
        for (int c = 0; c < 3; ++c) {
            const int faded = entry[c] - fadeLevel;
            // Clamped before the conversion, because DacCode masks to six bits and -1 would show
            // as 63.
            light[c] += DacLinear(faded < 0 ? 0 : faded) / 3.0;
        }
    }
    return {light[0], light[1], light[2]};
}

Colour ShownBackdropColour(int r, int g, int b) {
    return Colour{DacLinear(r), DacLinear(g), DacLinear(b)} * 0.5;
}

int SteadyLightLevel(int level) {
    int frame = 0;
    // Starts from black and ends only when a frame repeats, so DecayTable has to lead to a fixed
    // level.
    for (;;) {
        const int next = orv::DecayTable[static_cast<size_t>(frame)] + level;
        const int saturated = next > 63 ? 63 : next;
        if (saturated == frame) return frame;
        frame = saturated;
    }
}

Colour IntendedLight(Colour intended) {
    return intended * (DacLinear(63) / 3.0);
}

Lab ToLab(Colour c) {
    // sRGB primaries to XYZ; the white point is full DAC white (D65), the sums of the rows.
    const double x = 0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b;
    const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
    const double z = 0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b;
    const double fx = LabCurve(x / 0.9504700);
    const double fy = LabCurve(y);
    const double fz = LabCurve(z / 1.0888300);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE(const Lab& p, const Lab& q) {
    const double dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return Sqrt(dl * dl + da * da + db * db);
}

} // namespace pictures
