/*
 * Checks which pixels BrightenTriangle touches and how much it adds to them. SetTriangle fills the
 * global TriangleInput, the call brightens the overlay, and RowExtent and Pixel read the result
 * back. Brightening accumulates, so the screen is cleared or refilled before each triangle.
 */
#include "geometry/BrightenTriangle.h"

#include "RasteriserTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

using test::ClearScreen;
using test::Pixel;
using test::RowExtent;
using test::SetTriangle;

// Both first and last are lit columns, so a span of one pixel has them equal.
struct Span {
    int32_t row, first, last;
};

TEST(BrightenTriangle, RowsAndSpansLeaveOutTheBottomAndRightEdges) {
    // A flat triangle lights the columns between its first two vertices, without the right one: 5
    // to 49 forward, 50 to 299 backward. The tall one ends at row 197, because by row 198 the
    // edges are less than a column apart.
    const struct {
        const char* name;
        test::ScreenVertex a, b, c;
        std::vector<Span> spans; // every other row stays untouched
    } cases[] = {
        {"right triangle",
         {10, 10},
         {20, 20},
         {10, 20},
         {{10, 10, 10}, {11, 10, 11}, {15, 10, 15}, {19, 10, 19}}},
        {"one row forward", {5, 7}, {50, 7}, {300, 7}, {{7, 5, 49}}},
        {"one row backward", {300, 7}, {50, 7}, {5, 7}, {{7, 50, 299}}},
        {"tall", {0, 0}, {100, 0}, {0, 199}, {{0, 0, 98}, {1, 0, 98}, {196, 0, 0}, {197, 0, 0}}},
        {"left of the raster", {-50, 10}, {-1, 40}, {-30, 90}, {}},
        {"right of the raster", {320, 10}, {500, 40}, {330, 90}, {}},
        {"top on row 200", {10, 200}, {50, 300}, {10, 300}, {}},
    };
    for (const auto& c : cases) {
        ClearScreen();
        SetTriangle(c.a, c.b, c.c);
        BrightenTriangle();
        // The routine has to leave the caller's vertices as they were, whatever order it works in.
        EXPECT_EQ(TriangleInput.X[0], c.a.x) << "input unchanged";
        EXPECT_EQ(TriangleInput.Y[2], c.c.y) << "input unchanged";
        std::vector<int32_t> drawnRows;
        for (int32_t r = 0; r < 200; ++r) {
            const auto [first, last] = RowExtent(r);
            if (first <= last) drawnRows.push_back(r);
            // Exactly 8 across the whole extent shows that a row has no gaps and that no pixel was
            // brightened twice.
            for (int32_t x = first; x <= last; ++x) ASSERT_EQ(Pixel(x, r), 8) << c.name;
            for (const Span& span : c.spans) {
                if (span.row == r) {
                    EXPECT_EQ(first, span.first) << c.name << " row " << r;
                    EXPECT_EQ(last, span.last) << c.name << " row " << r;
                }
            }
        }
        // Wrapping one side in std::string compares the text rather than the pointers.
        if (c.name == std::string("right triangle")) {
            EXPECT_EQ(drawnRows.front(), 10);
            EXPECT_EQ(drawnRows.back(), 19);
            EXPECT_EQ(drawnRows.size(), 10u);
        } else if (c.name == std::string("tall")) {
            EXPECT_EQ(drawnRows.size(), 198u) << "rows 0 to 197";
        } else {
            // The remaining cases list every row they draw, so the counts must match.
            EXPECT_EQ(drawnRows.size(), c.spans.size()) << c.name;
        }
    }
}

TEST(BrightenTriangle, AddsEightAndSaturates) {
    // 55 + 8 reaches 63 exactly; 56 + 8 is the first sum that needs the clamp.
    const struct {
        uint8_t before, after;
    } cases[] = {{0, 8}, {55, 63}, {56, 63}, {63, 63}, {30, 38}};
    for (const auto& c : cases) {
        ClearScreen(c.before);
        SetTriangle({0, 50}, {100, 50}, {0, 60});
        BrightenTriangle();
        EXPECT_EQ(Pixel(10, 52), c.after) << int{c.before};
        EXPECT_EQ(Pixel(10, 49), c.before);
    }
}

TEST(BrightenTriangle, FarAboveTheRasterIsSteppedThrough) {
    ClearScreen();
    // The long edge moves exactly 2 columns a row (step 512) from row -1999999, reaching
    // column 162 + 2r on row r; the short edge M -> B runs 162 + floor((r + 1) * 506 / 256).
    SetTriangle({-3999838, -1999999}, {162, 0}, {362, 101});
    BrightenTriangle();
    const auto row0 = RowExtent(0);
    // On row 0 the short edge is at 162 + floor(506 / 256) = 163, and leaving out the right edge
    // leaves column 162. On row 10 it is at 162 + floor(11 * 506 / 256) = 183, so column 182 alone
    // is lit.
    EXPECT_EQ(row0.first, 162);
    EXPECT_EQ(row0.last, 162);
    const auto row10 = RowExtent(10);
    EXPECT_EQ(row10.first, 182);
    EXPECT_EQ(row10.last, 182);
    EXPECT_FALSE(RowExtent(101).Drawn());
}

} // namespace
} // namespace orv
