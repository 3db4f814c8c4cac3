/*
 * Reduces a colour image to a palette picture. Quantise rounds each pixel to the available levels
 * and counts the distinct colours; MedianCut divides those into boxes and averages each box into a
 * palette entry. A second pass over the pixels picks the nearest entry for each, optionally
 * passing the rounding error on to neighbours not yet visited. Palette matching works in levels,
 * and Component widens them only when the palette is stored.
 */
#include "content/pictures/Quantise.h"

#include "content/pictures/Maths.h"

#include <algorithm>
#include <map>

namespace pictures {

namespace {

using Levels = std::array<int, 3>;

// One distinct colour of the image and the number of pixels that have it.
struct Weighted {
    Levels levels;
    int count;
};

using Box = std::vector<Weighted>;

int Spread(const Box& box, int channel) {
    int low = 255, high = 0;
    for (const Weighted& w : box) {
        low = std::min(low, w.levels[channel]);
        high = std::max(high, w.levels[channel]);
    }
    return high - low;
}

int WidestChannel(const Box& box) {
    int best = 0;
    // The strict comparison leaves ties with the earlier channel.
    for (int c = 1; c < 3; ++c)
        if (Spread(box, c) > Spread(box, best)) best = c;
    return best;
}

// Splits the box at the weighted median of its widest channel; both halves keep one colour at
// least.
std::pair<Box, Box> Split(Box box) {
    // Needs at least two entries, which MedianCut checks before calling; a single one would leave
    // the second half empty. The stable sort keeps equal levels in their earlier order, so the
    // result does not depend on the library's sort.
    const int channel = WidestChannel(box);
    std::stable_sort(box.begin(), box.end(), [channel](const Weighted& a, const Weighted& b) {
        return a.levels[channel] < b.levels[channel];
    });
    int total = 0;
    for (const Weighted& w : box) total += w.count;
    // Starting at 1 and stopping one short of the end keeps both halves filled. Counts 1, 1, 8 cut
    // after the second entry, though only 2 of 10 pixels lie below.
    size_t cut = 1;
    int below = box[0].count;
    while (cut + 1 < box.size() && below * 2 < total) below += box[cut++].count;
    return {Box(box.begin(), box.begin() + static_cast<long>(cut)),
            Box(box.begin() + static_cast<long>(cut), box.end())};
}

Levels Average(const Box& box) {
    double sum[3] = {0, 0, 0};
    double total = 0;
    for (const Weighted& w : box) {
        for (int c = 0; c < 3; ++c) sum[c] += w.levels[c] * static_cast<double>(w.count);
        total += w.count;
    }
    Levels levels;
    // Rounds the weighted mean to the nearest level: three pixels at 10 and one at 20 average
    // 12.5, which becomes 13.
    for (int c = 0; c < 3; ++c) levels[c] = static_cast<int>(Floor(sum[c] / total + 0.5));
    return levels;
}

std::vector<Levels> MedianCut(const std::map<int, int>& histogram, int colours) {
    std::vector<Box> boxes(1);
    // Unpacks the key that Quantise built, six bits per channel. The map iterates in key order, so
    // the first box has the same order on each run.
    for (const auto& [key, count] : histogram)
        boxes[0].push_back({{key >> 12, (key >> 6) & 63, key & 63}, count});
    while (static_cast<int>(boxes.size()) < colours) {
        int pick = -1;
        int widest = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const int spread = Spread(boxes[i], WidestChannel(boxes[i]));
            // A box with one colour cannot be split. Among equal spreads the earliest box wins,
            // because pick moves only on a strictly larger one.
            if (boxes[i].size() > 1 && spread >= widest) {
                if (pick < 0 || spread > widest) pick = static_cast<int>(i);
                widest = std::max(widest, spread);
            }
        }
        // The image has fewer distinct colours than were asked for, so the palette stays shorter.
        if (pick < 0) break;
        auto [first, second] = Split(std::move(boxes[static_cast<size_t>(pick)]));
        boxes[static_cast<size_t>(pick)] = std::move(first);
        boxes.push_back(std::move(second));
    }
    std::vector<Levels> palette;
    for (const Box& box : boxes) palette.push_back(Average(box));
    return palette;
}

// Compares squared distances in level units, with the channels weighted equally; the first entry
// wins a tie. When dithering, want can be fractional or lie outside the level range.
int Nearest(const std::vector<Levels>& palette, const double want[3]) {
    int best = 0;
    double bestDistance = 1e30;
    for (size_t i = 0; i < palette.size(); ++i) {
        double distance = 0;
        for (int c = 0; c < 3; ++c) {
            const double d = want[c] - palette[i][c];
            distance += d * d;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// A level of 6 - shift bits widened to 6 bits by repeating its top bits, so that the show's
// right shift gives the level back and a plain viewer still sees the full range.
uint8_t Component(int level, int shift) {
    // With shift 2, level 15 becomes 60 | 3 = 63, and shifting right by 2 gives 15 again. The
    // shift must be 0 to 3, as a larger one would make the second shift count negative.
    return static_cast<uint8_t>((level << shift) | (level >> (6 - 2 * shift)));
}

} // namespace

IndexedPicture Quantise(const ColourImage& image, const QuantiseOptions& options) {
    const int maxLevel = 63 >> options.levelShift;
    const size_t count = image.pixels.size();
    std::vector<double> want(count * 3);
    std::map<int, int> histogram;
    for (size_t i = 0; i < count; ++i) {
        const Colour& c = image.pixels[i];
        const double channels[3] = {c.r, c.g, c.b};
        int key = 0;
        for (int k = 0; k < 3; ++k) {
            want[i * 3 + k] = Saturate(channels[k]) * maxLevel;
            // Packs the rounded levels in base 64: levels 1, 2, 3 give 4096 + 128 + 3 = 4227.
            // MedianCut relies on this layout.
            key = key * 64 + static_cast<int>(Floor(want[i * 3 + k] + 0.5));
        }
        ++histogram[key];
    }
    const std::vector<Levels> palette = MedianCut(histogram, options.colours);

    IndexedPicture picture;
    picture.width = image.width;
    picture.height = image.height;
    for (size_t i = 0; i < palette.size(); ++i)
        for (int c = 0; c < 3; ++c)
            picture.palette[i][static_cast<size_t>(c)] =
                Component(palette[i][c], options.levelShift);
    picture.pixels.resize(count);
    const int w = image.width;
    for (size_t i = 0; i < count; ++i) {
        double* pixel = &want[i * 3];
        // Without dithering, the pixel is matched at the same rounded levels that were counted in
        // the histogram.
        if (!options.dither)
            for (int c = 0; c < 3; ++c) pixel[c] = Floor(pixel[c] + 0.5);
        const int index = Nearest(palette, pixel);
        // The index is stored in one byte, so options.colours must not exceed 256.
        picture.pixels[i] = static_cast<uint8_t>(index);
        if (!options.dither) continue;
        const int x = static_cast<int>(i % static_cast<size_t>(w));
        const bool last = i + static_cast<size_t>(w) >= count;
        for (int c = 0; c < 3; ++c) {
            // The four shares add up to 16/16 and go to pixels later in scan order, which are
            // matched with the error included. Shares that would cross the left, right or bottom
            // edge are dropped, so error does not wrap into another row.
            const double error = pixel[c] - palette[static_cast<size_t>(index)][c];
            auto spread = [&](size_t target, double share) {
                want[target * 3 + c] += error * share;
            };
            if (x + 1 < w) spread(i + 1, 7.0 / 16.0);
            // In the last row only the right-hand neighbour exists; writing below it would run
            // past the end of want.
            if (last) continue;
            if (x > 0) spread(i + static_cast<size_t>(w) - 1, 3.0 / 16.0);
            spread(i + static_cast<size_t>(w), 5.0 / 16.0);
            if (x + 1 < w) spread(i + static_cast<size_t>(w) + 1, 1.0 / 16.0);
        }
    }
    return picture;
}

} // namespace pictures
