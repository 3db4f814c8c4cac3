#include "geometry/TexturedTriangle.h"

#include "geometry/TriangleInput.h"
#include "platform/WideVectors.h"
#include "resources/Frame.h"
#include "resources/WorkBuffers.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace orv {

uint32_t TileOffset;
EdgeRows EdgeRowTables[2];

namespace {

constexpr int32_t LastRow = 199;
constexpr int32_t LastColumn = 319;
constexpr int32_t AtlasRow = 320;
enum Side { SideA = 0, SideB = 1 };

// An 8.8 step held as a magnitude and a direction: the value moves by the whole part plus the
// carry out of an 8-bit fraction accumulator, so it truncates toward its start.
struct Stepper {
    int32_t value;
    int32_t whole;
    uint32_t fraction;
    uint32_t accumulator;
    bool up;

    // From start toward end in `count` steps, already `skipped` steps along.
    static Stepper Toward(int32_t start, int32_t end, int32_t count, int32_t skipped) {
        const int32_t step = std::abs((end - start) * 256 / count);
        const bool up = end > start;
        const int32_t travelled = skipped * step;
        const int32_t whole = travelled >> 8;
        return {up ? start + whole : start - whole, step >> 8, uint32_t(step) & 255,
                uint32_t(travelled) & 255, up};
    }

    void Advance() {
        accumulator += fraction;
        const int32_t move = whole + static_cast<int32_t>(accumulator >> 8);
        accumulator &= 255;
        value += up ? move : -move;
    }
};

void SwapVertices(TriangleVertices& t, int a, int b) {
    std::swap(t.X[a], t.X[b]);
    std::swap(t.Y[a], t.Y[b]);
    std::swap(t.U[a], t.U[b]);
    std::swap(t.V[a], t.V[b]);
}

void SortByRowThenColumn(TriangleVertices& t) {
    for (const auto& [a, b] : {std::pair{0, 1}, {0, 2}, {1, 2}}) {
        if (t.Y[a] > t.Y[b] || (t.Y[a] == t.Y[b] && t.X[a] > t.X[b])) SwapVertices(t, a, b);
    }
}

// Records, for every row the edge s -> e covers, its column (as a destination position) and
// texture coordinates on one side.
void StepEdge(const TriangleVertices& t, int s, int e, Side side) {
    const int32_t top = t.Y[s];
    const int32_t bottom = t.Y[e];
    if (bottom == top || bottom <= 0 || top > LastRow) return;
    const int32_t rows = bottom - top;
    const int32_t skipped = top < 0 ? -top : 0;
    Stepper u = Stepper::Toward(t.U[s], t.U[e], rows, skipped);
    Stepper v = Stepper::Toward(t.V[s], t.V[e], rows, skipped);
    Stepper column = Stepper::Toward(t.X[s], t.X[e], rows, skipped);
    EdgeRows& out = EdgeRowTables[side];
    for (int32_t r = std::max(top, 0); r <= std::min(bottom, LastRow); ++r) {
        out.position[r] = static_cast<int32_t>(OverlayRows[r]) + column.value;
        out.u[r] = u.value;
        out.v[r] = v.value;
        u.Advance();
        v.Advance();
        column.Advance();
    }
}

// One span's texture walk: the atlas offset 320 v + u moves by the u step and 320 times the v
// step, each with its own fraction accumulator; the directions are fixed per instantiation.
// After i pixels the accumulators have carried (i x step) >> 8 whole texels in all, so the
// offsets of a block of pixels are worked out a vector at a time before the atlas is read, and
// the texels that are not transparent are then stored a vector at a time.
template <bool UUp, bool VUp>
ORV_INLINE_IN_EACH_COPY void FillSpan(uint8_t* out, uint32_t count, int32_t texel, uint32_t uStep,
                                      uint32_t vStep) {
    constexpr uint32_t Block = 64;
    constexpr int32_t UMove = UUp ? 1 : -1;
    constexpr int32_t VMove = VUp ? AtlasRow : -AtlasRow;
    for (uint32_t j = 0; j < count; j += Block) {
        const uint32_t n = std::min(Block, count - j);
        int32_t offsets[Block];
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t i = j + k;
            offsets[k] = texel + UMove * static_cast<int32_t>(i * uStep >> 8) +
                         VMove * static_cast<int32_t>(i * vStep >> 8);
        }
        uint8_t levels[Block];
        for (uint32_t k = 0; k < n; ++k) levels[k] = TileAtlas[offsets[k]];
        uint8_t* to = out + j;
        for (uint32_t k = 0; k < n; ++k) to[k] = levels[k] ? levels[k] : to[k];
    }
}

// Start of a clipped span: `clipped` steps of `step` (magnitude) along from `start`.
inline int32_t Skipped(int32_t start, int32_t clipped, int32_t step, bool up) {
    const int32_t whole = (clipped * step) >> 8;
    return up ? start + whole : start - whole;
}

ORV_WIDE_VECTORS void DrawRow(int32_t r, const EdgeRows& left, const EdgeRows& right) {
    const int32_t rowStart = static_cast<int32_t>(OverlayRows[r]);
    const int32_t l = left.position[r] - rowStart;
    const int32_t rr = right.position[r] - rowStart;
    if (rr < l || l > LastColumn || rr < 0) return;
    const int32_t n = rr - l + 1;
    const int32_t clipped = l < 0 ? -l : 0;
    const int32_t first = std::max(l, 0);
    const int32_t last = std::min(rr, LastColumn);

    const int32_t du = (right.u[r] - left.u[r]) * 256 / n;
    const int32_t dv = (right.v[r] - left.v[r]) * 256 / n;
    const bool uUp = du >= 0;
    const bool vUp = dv >= 0;
    const auto uStep = static_cast<uint32_t>(std::abs(du));
    const auto vStep = static_cast<uint32_t>(std::abs(dv));
    const int32_t u = Skipped(left.u[r], clipped, static_cast<int32_t>(uStep), uUp);
    const int32_t v = Skipped(left.v[r], clipped, static_cast<int32_t>(vStep), vUp);

    uint8_t* out = OverlayLayer + rowStart + first;
    const int32_t texel = static_cast<int32_t>(TileOffset) + v * AtlasRow + u;
    const auto count = static_cast<uint32_t>(last - first + 1);
    if (uUp) {
        vUp ? FillSpan<true, true>(out, count, texel, uStep, vStep)
            : FillSpan<true, false>(out, count, texel, uStep, vStep);
    } else {
        vUp ? FillSpan<false, true>(out, count, texel, uStep, vStep)
            : FillSpan<false, false>(out, count, texel, uStep, vStep);
    }
}

} // namespace

void DrawTexturedTriangle() {
    TriangleVertices& t = TriangleInput;
    SortByRowThenColumn(t);
    if (t.Y[0] > LastRow || t.Y[2] < 0) return;
    // A triangle on one row, or one whose bottom vertex lies on row 0 with its top above, gets no
    // edge stepped for the row its span loop would visit: it draws nothing.
    if (t.Y[2] == t.Y[0] || t.Y[2] == 0) return;

    StepEdge(t, 0, 1, SideA);
    StepEdge(t, 0, 2, SideB);
    StepEdge(t, 1, 2, SideA);

    const int32_t middle = std::clamp(t.Y[1], 0, LastRow);
    const bool aIsRight =
        EdgeRowTables[SideA].position[middle] > EdgeRowTables[SideB].position[middle];
    const EdgeRows& left = EdgeRowTables[aIsRight ? SideB : SideA];
    const EdgeRows& right = EdgeRowTables[aIsRight ? SideA : SideB];
    for (int32_t r = std::max(t.Y[0], 0); r <= std::min(t.Y[2], LastRow); ++r) {
        DrawRow(r, left, right);
    }
}

} // namespace orv
