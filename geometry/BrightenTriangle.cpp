#include "geometry/BrightenTriangle.h"

#include "geometry/TriangleInput.h"
#include "platform/WideVectors.h"
#include "resources/Frame.h"
#include "resources/WorkBuffers.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace orv {

int32_t SpanEndTable[200];

namespace {

constexpr int32_t LastRow = 199;
constexpr int32_t LastColumn = 319;

struct Vertex {
    int32_t x, y;
};

// A signed 8.8 step: the fraction is added to an 8-bit accumulator and the (floored) whole part
// plus the carry to the column, so after k advances the column is start + floor(k * step / 256).
struct EdgeWalk {
    int32_t x;
    int32_t whole;
    uint32_t fraction;
    uint32_t accumulator = 0;

    EdgeWalk(Vertex from, Vertex to) : x(from.x) {
        const int32_t step = to.y == from.y ? 0 : (to.x - from.x) * 256 / (to.y - from.y);
        whole = step >> 8;
        fraction = static_cast<uint32_t>(step) & 255;
    }

    // Moves on `count` advances at once, as many single advances would.
    void Skip(int32_t count) {
        const int64_t travelled = int64_t{count} * (int64_t{whole} * 256 + fraction) + accumulator;
        x += static_cast<int32_t>(travelled >> 8);
        accumulator = static_cast<uint32_t>(travelled & 255);
    }

    void Advance() {
        accumulator += fraction;
        x += whole + static_cast<int32_t>(accumulator >> 8);
        accumulator &= 255;
    }
};

// Walks rows from.y, then each next row while below min(to.y, 199), advancing before each row,
// and calls visit(row, column) for the rows on or below row 0; the first row is always walked.
template <typename Visit>
void WalkEdge(Vertex from, Vertex to, Visit visit) {
    EdgeWalk edge(from, to);
    const int32_t stop = std::max(from.y + 1, std::min(to.y, LastRow));
    int32_t r = from.y;
    if (r < 0) {
        const int32_t above = std::min(-r, stop - r);
        edge.Skip(above);
        r += above;
    }
    for (; r < stop; ++r) {
        edge.Advance();
        visit(r, edge.x);
    }
}

inline void Brighten(uint8_t* out, int32_t count) {
    for (int32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(std::min(out[i] + 8, 63));
}

} // namespace

ORV_WIDE_VECTORS void BrightenTriangle() {
    const TriangleVertices& t = TriangleInput;
    Vertex v[3] = {{t.X[0], t.Y[0]}, {t.X[1], t.Y[1]}, {t.X[2], t.Y[2]}};
    // Stable by row: vertices on one row keep their input order.
    for (const auto& [a, b] : {std::pair{0, 1}, {1, 2}, {0, 1}}) {
        if (v[a].y > v[b].y) std::swap(v[a], v[b]);
    }
    const auto [top, middle, bottom] = v;
    if (top.y > LastRow) return;

    const auto store = [](int32_t r, int32_t x) { SpanEndTable[r] = std::clamp(x, 0, LastColumn); };
    WalkEdge(top, middle, store);
    if (middle.y <= LastRow) WalkEdge(middle, bottom, store);
    WalkEdge(top, bottom, [](int32_t r, int32_t x) {
        const int32_t a = std::clamp(x, 0, LastColumn);
        const int32_t b = SpanEndTable[r];
        Brighten(OverlayLayer + OverlayRows[r] + std::min(a, b), std::abs(b - a));
    });
}

} // namespace orv
