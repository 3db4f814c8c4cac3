/*
 * Turns a 400-line screenshot into a 240-row picture mixed in linear light, and computes
 * statistics from such pictures. MixScreenshot comes first: for each output row it gets a list of
 * weighted scanlines, sums the screenshot through it and fills the 8-bit colours and the unrounded
 * luminance that the other functions read. Measure judges one frame and Motion a pair, while
 * AddToHistogram gathers colours over repeated calls for Likeness to compare. The only state the
 * calls share is a constant table of linear codes.
 */
#include "content/pictures/sheet/Mix.h"

#include "machine/Srgb.h"

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

// A measuring tool, not a generator: the C library's power function serves.
double Pow(double base, double power) {
    return std::pow(base, power);
}

double ToLinear(double code) {
    return orv::SrgbToLinear(code / 255.0, Pow);
}

// The clamp keeps the result within 0-255, the range that callers round and cast to a byte.
double ToCode(double linear) {
    return 255.0 * orv::LinearToSrgb(std::clamp(linear, 0.0, 1.0), Pow);
}

std::array<double, 256> MakeLinearTable() {
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = ToLinear(i);
    return table;
}

// Linear light of every sRGB code.
const std::array<double, 256> LinearCodes = MakeLinearTable();

// Scanline weights of one mixed row: a 3-line box (one red, green, blue triple) convolved with
// a 2-line box (one overlay row), [1 2 2 1] / 6, which cancels both patterns exactly, centred
// on the row's place among the 400 scanlines and spread over its 400/240 lines.
struct Tap {
    int line;
    double weight;
};
// Beyond the screen's edge a tap takes the nearest line inside of the same colour and overlay
// parity, six lines on: clamping to the edge line instead tinted the top row red and the bottom
// one blue, as no triple was complete there.
int Inside(int line) {
    // Six is the least common multiple of the three ramp colours and the two overlay lines, so -1
    // becomes 5 and 400 becomes 394. One step is enough because RowTaps reaches no further than -2
    // and 400.
    constexpr int Period = 6;
    if (line < 0) return line + Period;
    if (line >= ShotHeight) return line - Period;
    return line;
}

std::vector<Tap> RowTaps(int row) {
    // Lines three apart share a colour, so the outer two give it 1/6 + 1/6 and each inner line
    // gives its own 2/6: a third per colour. Even and odd lines get 1/6 + 2/6 each, a half per
    // overlay line.
    constexpr double Kernel[4] = {1.0 / 6, 2.0 / 6, 2.0 / 6, 1.0 / 6};
    constexpr double Span = double(ShotHeight) / MixedHeight;
    constexpr int Steps = 8;
    std::vector<double> weights(ShotHeight, 0.0);
    for (int s = 0; s < Steps; ++s) {
        const double centre = (row + (s + 0.5) / Steps) * Span;
        // For row 0 the eight centres run from 0.10 to 1.56, so first is -2 five times and -1
        // three times.
        const int first = static_cast<int>(std::floor(centre - 2.0));
        // Steps overlap and edge lines fold back onto lines in use, so weights accumulate. Each
        // step adds an eighth of a kernel that sums to 1, which leaves every row with a total of 1
        // and its brightness unchanged.
        for (int k = 0; k < 4; ++k)
            weights[static_cast<size_t>(Inside(first + k))] += Kernel[k] / Steps;
    }
    std::vector<Tap> taps;
    for (int line = 0; line < ShotHeight; ++line)
        if (weights[static_cast<size_t>(line)] > 0.0)
            taps.push_back({line, weights[static_cast<size_t>(line)]});
    return taps;
}

double Luminance(double r, double g, double b) {
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

} // namespace

MixedFrame MixScreenshot(const uint8_t* shot) {
    const auto& linear = LinearCodes;
    MixedFrame frame;
    frame.rgb.resize(static_cast<size_t>(MixedWidth * MixedHeight * 3));
    frame.luminance.resize(static_cast<size_t>(MixedWidth * MixedHeight));
    for (int y = 0; y < MixedHeight; ++y) {
        const std::vector<Tap> taps = RowTaps(y);
        for (int x = 0; x < MixedWidth; ++x) {
            double sum[3] = {0, 0, 0};
            for (const Tap& tap : taps)
                for (int c = 0; c < 3; ++c)
                    sum[c] += tap.weight *
                              linear[shot[static_cast<size_t>((tap.line * ShotWidth + x) * 3 + c)]];
            const size_t i = static_cast<size_t>(y * MixedWidth + x);
            for (int c = 0; c < 3; ++c)
                frame.rgb[i * 3 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::lround(ToCode(sum[c])));
            // Taken from the linear sums, not from the rounded bytes, so that Measure works on
            // finer steps than rgb holds.
            frame.luminance[i] = ToCode(Luminance(sum[0], sum[1], sum[2]));
        }
    }
    return frame;
}

FrameStats Measure(const MixedFrame& frame) {
    FrameStats stats;
    const size_t count = frame.luminance.size();
    double sum = 0.0, squares = 0.0, saturation = 0.0;
    size_t lit = 0, black = 0;
    for (size_t i = 0; i < count; ++i) {
        const double l = frame.luminance[i];
        sum += l;
        squares += l * l;
        const uint8_t* p = &frame.rgb[i * 3];
        const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
        // Dark pixels count towards mean and contrast, added above, but not towards saturation,
        // where a tiny difference would weigh heavily and a high of 0 would divide by zero.
        if (high < 16) {
            ++black;
            continue;
        }
        saturation += double(high - low) / high;
        ++lit;
    }
    stats.luminance = sum / count;
    // Mean square less squared mean; rounding can push it just below 0 on a flat frame, and the
    // square root would then be NaN.
    stats.contrast = std::sqrt(std::max(0.0, squares / count - stats.luminance * stats.luminance));
    stats.saturation = lit > 0 ? 100.0 * saturation / lit : 0.0;
    stats.black = double(black) / count;

    // The 3 x 3 binomial low-pass, edges repeated.
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, MixedWidth - 1);
        y = std::clamp(y, 0, MixedHeight - 1);
        return frame.luminance[static_cast<size_t>(y * MixedWidth + x)];
    };
    std::vector<double> low(count);
    double lowSum = 0.0;
    for (int y = 0; y < MixedHeight; ++y)
        for (int x = 0; x < MixedWidth; ++x) {
            double v = 0.0;
            // Weights 1 2 1 across times 1 2 1 down add up to 16, hence the division below.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    v += (dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1) * at(x + dx, y + dy);
            low[static_cast<size_t>(y * MixedWidth + x)] = v / 16.0;
            lowSum += v / 16.0;
        }
    const double lowMean = lowSum / count;
    double high = 0.0, varying = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double h = frame.luminance[i] - low[i];
        high += h * h;
        varying += (low[i] - lowMean) * (low[i] - lowMean);
    }
    // A picture without variation after the low-pass reports 0 instead of dividing by zero.
    stats.aliasing = varying > 0.0 ? 100.0 * high / varying : 0.0;
    return stats;
}

// Both frames must have the same size, since the index runs over the first one's pixels.
double Motion(const MixedFrame& a, const MixedFrame& b) {
    size_t moved = 0;
    for (size_t i = 0; i < a.luminance.size(); ++i)
        if (std::fabs(a.luminance[i] - b.luminance[i]) > 24.0) ++moved;
    return double(moved) / a.luminance.size();
}

void AddToHistogram(const MixedFrame& frame, Histogram& histogram) {
    for (size_t i = 0; i < frame.rgb.size(); i += 3) {
        // The top three bits of each channel form the bin: (255, 128, 40) gives 7 * 64 + 4 * 8 + 1
        // = 481. Bin 0 holds colours with every channel below 32, which are left out.
        const size_t bin =
            (frame.rgb[i] >> 5) * 64u + (frame.rgb[i + 1] >> 5) * 8u + (frame.rgb[i + 2] >> 5);
        if (bin != 0) histogram[bin] += 1.0;
    }
}

double Likeness(const Histogram& a, const Histogram& b) {
    double totalA = 0.0, totalB = 0.0;
    for (size_t i = 0; i < a.size(); ++i) totalA += a[i], totalB += b[i];
    // A histogram with nothing but black has no shares to compare, so the answer is 0 even when
    // both are empty.
    if (totalA <= 0.0 || totalB <= 0.0) return 0.0;
    double common = 0.0;
    for (size_t i = 0; i < a.size(); ++i) common += std::min(a[i] / totalA, b[i] / totalB);
    return common;
}

std::vector<uint8_t> HalfSize(const MixedFrame& frame) {
    const auto& linear = LinearCodes;
    constexpr int W = MixedWidth / 2, H = MixedHeight / 2;
    std::vector<uint8_t> half(static_cast<size_t>(W * H * 3));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c) {
                // The bytes go back to linear light before averaging: two black and two white
                // pixels give about 188, not 128.
                double sum = 0.0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += linear[frame.rgb[static_cast<size_t>(
                            ((2 * y + dy) * MixedWidth + 2 * x + dx) * 3 + c)]];
                half[static_cast<size_t>((y * W + x) * 3 + c)] =
                    static_cast<uint8_t>(std::lround(ToCode(sum / 4.0)));
            }
    return half;
}

} // namespace sheet
