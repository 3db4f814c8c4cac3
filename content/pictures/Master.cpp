/*
 * Turns an image of intended colours into a palette, one index byte per pixel and an error
 * summary. Every comparison is between Lab vectors: the targets come from the image, the
 * candidates from what each stored level would show. A candidate's position in its list encodes
 * its three levels in base n, so Palette can return plain positions that Master later decodes into
 * palette bytes. The chosen positions, the palette entries and the shown colours share one order,
 * which the pixel indices rely on.
 */
#include "content/pictures/Master.h"

#include "content/maths/Maths.h"

#include <algorithm>
#include <array>

namespace pictures {

using namespace orv::maths;

namespace {

// QuarterOf2 loses the same two bits as Light2; the two differ only in ShownColour.
int LevelShift(Presentation presentation) {
    switch (presentation) {
    case Presentation::Light2:
    case Presentation::QuarterOf2:
        return 2;
    case Presentation::Light3:
        return 3;
    default:
        return 0;
    }
}

// A level of 6 - shift bits widened to 6 bits by repeating its top bits, so that the show's
// right shift gives the level back and a plain viewer still sees the full range.
uint8_t Component(int level, int shift) {
    // With shift 2, level 13 becomes 52 | 3 = 55, and 55 >> 2 is 13 again. With shift 0 the second
    // term is zero for levels below 64, so the level is stored unchanged.
    return static_cast<uint8_t>((level << shift) | (level >> (6 - 2 * shift)));
}

using Vector = std::array<double, 3>;

Vector AsVector(const Lab& lab) {
    return {lab.l, lab.a, lab.b};
}

// Squared distance ranks colours just as the true distance does, so the root is taken only where a
// difference is reported.
double Distance2(const Vector& p, const Vector& q) {
    const double d0 = p[0] - q[0], d1 = p[1] - q[1], d2 = p[2] - q[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

// Every colour the presentation can show, by its stored levels r * n * n + g * n + b.
std::vector<Vector> Candidates(Presentation presentation) {
    const int n = PresentationLevels(presentation);
    // The size grows with the cube of n: 512 for 8 levels, 4096 for 16, 110592 for 48 and 262144
    // for 64.
    std::vector<Vector> candidates(static_cast<size_t>(n * n * n));
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b)
                candidates[static_cast<size_t>((r * n + g) * n + b)] =
                    AsVector(ToLab(ShownColour(presentation, r, g, b)));
    return candidates;
}

// Scans the whole set; on a tie the lowest index wins. An empty set also gives 0, so callers need
// at least one colour.
size_t Nearest(const std::vector<Vector>& set, const Vector& want) {
    size_t best = 0;
    double bestDistance = 1e300;
    for (size_t i = 0; i < set.size(); ++i) {
        const double d = Distance2(set[i], want);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Median cut in Lab: the box with the largest squared error is split at the median of its
// widest axis until there are `count` boxes; each box gives its mean.
struct Box {
    std::vector<Vector> points;
    double error = 0.0;
    int axis = 0;

    // Needs at least one point, and must run again whenever points changes, since error and axis
    // decide the next split.
    void Measure() {
        Vector mean = Mean();
        Vector low = points[0], high = points[0];
        error = 0.0;
        for (const Vector& p : points) {
            error += Distance2(p, mean);
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], p[c]);
                high[c] = std::max(high[c], p[c]);
            }
        }
        axis = 0;
        for (int c = 1; c < 3; ++c)
            if (high[c] - low[c] > high[axis] - low[axis]) axis = c;
    }
    Vector Mean() const {
        Vector sum = {0.0, 0.0, 0.0};
        for (const Vector& p : points)
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
        for (double& s : sum) s /= static_cast<double>(points.size());
        return sum;
    }
};

// Takes its points by value because splitting reorders them, while the caller's targets must stay
// in pixel order. The points must not be empty. Fewer than count means come back when the colours
// run out.
std::vector<Vector> MedianCut(std::vector<Vector> points, int count) {
    std::vector<Box> boxes(1);
    boxes[0].points = std::move(points);
    boxes[0].Measure();
    while (static_cast<int>(boxes.size()) < count) {
        size_t pick = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].error > boxes[pick].error) pick = i;
        // The picked box has the largest error, so zero here means that no box has anything left
        // to split. Two points are the least that leave both halves filled.
        if (boxes[pick].error <= 0.0 || boxes[pick].points.size() < 2) break;
        Box& box = boxes[pick];
        const int axis = box.axis;
        std::stable_sort(box.points.begin(), box.points.end(),
                         [axis](const Vector& a, const Vector& b) { return a[axis] < b[axis]; });
        // Five points split into two that stay and three that move. Equal values may fall on both
        // sides of the cut.
        const auto middle = box.points.begin() + static_cast<long>(box.points.size() / 2);
        Box upper;
        upper.points.assign(middle, box.points.end());
        box.points.erase(middle, box.points.end());
        box.Measure();
        upper.Measure();
        // This may reallocate boxes and invalidate the reference box, so it has to come last.
        boxes.push_back(std::move(upper));
    }
    std::vector<Vector> means;
    for (const Box& box : boxes) means.push_back(box.Mean());
    return means;
}

// Few showable colours (light maps): the ones nearest the most pixels. Many (pictures): the
// median-cut means, each moved to the nearest colour the screen can show. Sorted, no repeats.
std::vector<size_t> Palette(const std::vector<Vector>& candidates,
                            const std::vector<Vector>& targets, int colours) {
    // 16 levels per channel give exactly 4096, so both shift 2 presentations and Light3 are
    // counted, while the 48 and 64 level ones go through median cut.
    constexpr size_t FewCandidates = 4096;
    std::vector<size_t> chosen;
    if (candidates.size() <= FewCandidates) {
        std::vector<std::pair<long, size_t>> uses(candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i) uses[i] = {0, i};
        // Counts run downwards so that an ascending sort puts the most used first: -30 comes
        // before -12. Unused candidates stay at 0 and are skipped below.
        for (const Vector& target : targets) --uses[Nearest(candidates, target)].first;
        std::stable_sort(uses.begin(), uses.end());
        for (const auto& [count, index] : uses)
            if (count < 0 && static_cast<int>(chosen.size()) < colours) chosen.push_back(index);
    } else {
        for (const Vector& mean : MedianCut(targets, colours)) {
            // Two means can land on the same showable colour; the repeat is dropped, so the
            // palette may end up smaller than asked.
            const size_t best = Nearest(candidates, mean);
            if (std::find(chosen.begin(), chosen.end(), best) == chosen.end())
                chosen.push_back(best);
        }
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

} // namespace

int PresentationLevels(Presentation presentation) {
    // The shift binds tighter than the conditional, so the last branch yields 64, 16 or 8.
    return presentation == Presentation::Crossfade ? 48 : 64 >> LevelShift(presentation);
}

Colour ShownColour(Presentation presentation, int r, int g, int b) {
    switch (presentation) {
    case Presentation::Light2:
    case Presentation::Light3:
        return ShownFrameColour(SteadyLightLevel(r), SteadyLightLevel(g), SteadyLightLevel(b));
    case Presentation::QuarterOf2:
        // Sixteen stored levels collapse to four shown ones, so levels 12 to 15 look alike.
        // Nearest then settles on the lowest, 12.
        return ShownFrameColour(r >> 2, g >> 2, b >> 2);
    case Presentation::Backdrop:
        return ShownBackdropColour(r, g, b);
    default:
        return ShownFrameColour(r, g, b);
    }
}

ColourError Percentiles(std::vector<double> differences) {
    if (differences.empty()) return {};
    std::sort(differences.begin(), differences.end());
    auto at = [&differences](double share) {
        // The position is rounded down: of ten values, the median is at index 4 and the 95th
        // percentile at index 8.
        return differences[static_cast<size_t>(share *
                                               static_cast<double>(differences.size() - 1))];
    };
    return {at(0.5), at(0.95)};
}

// Expects a non-empty image stored row by row, and at most 256 colours, since each entry number is
// kept in one byte.
Mastered Master(const ColourImage& intended, const MasterOptions& options) {
    const int shift = LevelShift(options.presentation);
    const int n = PresentationLevels(options.presentation);
    const size_t count = intended.pixels.size();
    std::vector<Vector> targets(count);
    for (size_t i = 0; i < count; ++i)
        targets[i] = AsVector(ToLab(IntendedLight(intended.pixels[i])));

    const std::vector<Vector> candidates = Candidates(options.presentation);
    const std::vector<size_t> chosen = Palette(candidates, targets, options.colours);
    std::vector<Vector> shown;
    Mastered result;
    IndexedPicture& picture = result.picture;
    picture.width = intended.width;
    picture.height = intended.height;
    for (size_t e = 0; e < chosen.size(); ++e) {
        // Undoes the numbering in Candidates: with n = 16, position 1234 gives levels 4, 13 and 2.
        const int levels[3] = {static_cast<int>(chosen[e]) / (n * n),
                               static_cast<int>(chosen[e]) / n % n,
                               static_cast<int>(chosen[e]) % n};
        for (int c = 0; c < 3; ++c)
            picture.palette[e][static_cast<size_t>(c)] = Component(levels[c], shift);
        shown.push_back(candidates[chosen[e]]);
    }

    // Pixels take the entry nearest their colour, plus the error their neighbours passed on.
    // Errors are capped, so that a colour the screen cannot show does not smear across a picture.
    constexpr double Cap = 12.0;
    const int w = intended.width;
    std::vector<Vector> carried(count, Vector{0.0, 0.0, 0.0});
    std::vector<double> differences(count);
    picture.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Vector want = targets[i];
        for (int c = 0; c < 3; ++c) want[c] += carried[i][c];
        const size_t entry = Nearest(shown, want);
        picture.pixels[i] = static_cast<uint8_t>(entry);
        // Measured against the original target, not against want, so errors carried in from
        // neighbours do not count as intended colour.
        differences[i] = Sqrt(Distance2(shown[entry], targets[i]));
        if (options.dither <= 0.0) continue;
        const int x = static_cast<int>(i % static_cast<size_t>(w));
        const bool lastRow = i + static_cast<size_t>(w) >= count;
        for (int c = 0; c < 3; ++c) {
            // The cap applies to each Lab axis after the dither share: a miss of 30 at dither 0.5
            // is 15, cut to 12, of which the right neighbour gets 5.25.
            const double error = Clamp((want[c] - shown[entry][c]) * options.dither, -Cap, Cap);
            // Shares go only to pixels with a higher index, so carried[i] is complete by the time
            // the loop reaches i.
            auto pass = [&](size_t target, double share) { carried[target][c] += error * share; };
            // Shares that would cross an image edge are dropped rather than given to the other
            // neighbours; without the test, they would wrap onto the next row.
            if (x + 1 < w) pass(i + 1, 7.0 / 16.0);
            if (lastRow) continue;
            if (x > 0) pass(i + static_cast<size_t>(w) - 1, 3.0 / 16.0);
            pass(i + static_cast<size_t>(w), 5.0 / 16.0);
            if (x + 1 < w) pass(i + static_cast<size_t>(w) + 1, 1.0 / 16.0);
        }
    }
    result.error = Percentiles(std::move(differences));
    return result;
}

} // namespace pictures
