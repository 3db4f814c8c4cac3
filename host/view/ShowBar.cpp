/*
 * A bar state becomes either a block of pixels or, for a click, a tick. DrawBar sizes a canvas
 * with BarHeight, then paints the key list, the status line and the progress line in that order,
 * later fills covering earlier ones. ProgressX maps ticks to columns and BarTickAt maps columns
 * back, both over the same left and right edges. HelpHeight shifts the drawn line and the
 * clickable band alike, so a click must be tested with the same help setting as the bar on screen.
 */
#include "host/view/ShowBar.h"

#include "host/view/Controls.h"
#include "sound/SoundDriver.h"
#include "startup/ShowTime.h"
#include "startup/Timeline.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace orv {

namespace {

// A 5x7 font of our own: each glyph's rows top to bottom, bit 4 the leftmost column.
struct Glyph {
    char c;
    std::array<uint8_t, 7> rows;
};
// Characters without an entry, the space among them, print as blank cells.
constexpr Glyph Font[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'[', {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}},
    {']', {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
};

// A cell is one column wider than its glyph and a line three rows taller, which keeps characters
// and lines apart.
constexpr int GlyphWidth = 5, GlyphHeight = 7, CellWidth = 6, LineHeight = 10;
constexpr int Margin = 6;
// With a bar 320 wide the line covers columns 6 to 313, 308 pixels in all.
constexpr int ProgressLeft = Margin, ProgressRight = BarWidth - Margin; // exclusive
constexpr int StatusTop = 4;
constexpr int ProgressTop = StatusTop + LineHeight + 2, ProgressHeight = 5;
// This comes to 16 + 5 + 5 = 26 rows, the whole bar when the key list is hidden.
constexpr int StatusBarHeight = ProgressTop + ProgressHeight + 5;
// The keys have room for 19 characters, which puts the actions at column 120.
constexpr int HelpKeysColumn = Margin, HelpActionColumn = Margin + 19 * CellWidth;

// The top byte is alpha: the background lets some of the picture through, while the other colours
// are opaque.
constexpr uint32_t Background = 0xC0000000, Text = 0xFFFFFFFF, Dim = 0xFFA0A0A0;
constexpr uint32_t Track = 0xFF404850, Played = 0xFF50A0FF, Mark = 0xFFFFFFFF;
constexpr uint32_t Position = 0xFFFFD040;

// Lower case is folded to upper, as the font holds capitals only. The pointer leads into the
// constant table and stays valid; null means no glyph.
const std::array<uint8_t, 7>* GlyphOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& g : Font)
        if (g.c == c) return &g.rows;
    return nullptr;
}

class Canvas {
  public:
    explicit Canvas(int height) : height_(height), pixels_(BarWidth * height, Background) {}
    // The rectangle is clipped to the canvas, so callers may pass marks that overhang an edge; a
    // width or height of zero or less paints nothing.
    void Fill(int x, int y, int w, int h, uint32_t colour) {
        for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row)
            for (int col = std::max(x, 0); col < std::min(x + w, BarWidth); ++col)
                pixels_[static_cast<size_t>(row) * BarWidth + col] = colour;
    }
    void Print(int x, int y, const std::string& text, uint32_t colour) {
        for (char c : text) {
            // Bit 4 is tested for column 0 and bit 0 for column 4: the top row of '1', 0x04,
            // lights column 2 alone. An unknown character still advances by a cell.
            if (const auto* rows = GlyphOf(c))
                for (int row = 0; row < GlyphHeight; ++row)
                    for (int col = 0; col < GlyphWidth; ++col)
                        if ((*rows)[row] >> (GlyphWidth - 1 - col) & 1)
                            Fill(x + col, y + row, 1, 1, colour);
            x += CellWidth;
        }
    }
    // This must be the last call on a canvas: the pixels are moved out, while the height used for
    // clipping stays as it was.
    std::vector<uint32_t> Take() { return std::move(pixels_); }

  private:
    int height_;
    std::vector<uint32_t> pixels_;
};

int HelpHeight(const BarState& state) {
    return state.help ? static_cast<int>(std::size(ControlHelp)) * LineHeight + StatusTop : 0;
}

// Ticks past the end are held at the right edge, column 314, and half the length gives 6 + 154 =
// 160. The product is taken in 64 bits because a tick times 308 can exceed 32.
int ProgressX(uint32_t tick) {
    const uint32_t clamped = std::min(tick, BarLengthTicks());
    return ProgressLeft +
           static_cast<int>(uint64_t{clamped} * (ProgressRight - ProgressLeft) / BarLengthTicks());
}

std::string Clock(uint32_t tick) {
    // Tenths are cut, not rounded: 754 of them give 01:15.4. Minutes are not carried into hours.
    const uint64_t tenths = MicrosecondsOfTick(tick) / 100000;
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u.%u", static_cast<unsigned>(tenths / 600),
                  static_cast<unsigned>(tenths / 10 % 60), static_cast<unsigned>(tenths % 10));
    return text;
}

const char* CardName(uint8_t card) {
    switch (card) {
    case UltraSoundCard:
        return "GUS";
    case SoundBlasterCard:
        return "SB";
    case SoundBlasterProCard:
        return "SB PRO";
    default:
        return "NO CARD";
    }
}

} // namespace

uint32_t BarLengthTicks() {
    return ClosingEndTick;
}

std::string BarStatusLine(const BarState& state) {
    std::string line = Clock(state.tick) + " / " + Clock(BarLengthTicks());
    char segment[16];
    std::snprintf(segment, sizeof segment, "  SEG %02u/%02u",
                  static_cast<unsigned>(SegmentOfTick(state.tick)),
                  static_cast<unsigned>(SegmentCount));
    line += segment;
    line += "  ";
    line += CardName(state.card);
    if (state.paused) line += "  PAUSED";
    // An exponent of 2 reads 4X and one of -1 reads 1/2X; at 0, normal speed, nothing is added.
    if (state.speedExponent > 0) line += "  " + std::to_string(1 << state.speedExponent) + "X";
    if (state.speedExponent < 0) line += "  1/" + std::to_string(1 << -state.speedExponent) + "X";
    return line;
}

int BarHeight(const BarState& state) {
    return HelpHeight(state) + StatusBarHeight;
}

std::vector<uint32_t> DrawBar(const BarState& state) {
    Canvas canvas(BarHeight(state));
    int y = StatusTop;
    if (state.help) {
        for (const ControlHelpLine& line : ControlHelp) {
            canvas.Print(HelpKeysColumn, y, line.keys, Text);
            canvas.Print(HelpActionColumn, y, line.action, Dim);
            y += LineHeight;
        }
    }
    // After the key list, y already stands below its last line; without it, y is still the top
    // margin.
    canvas.Print(Margin, y, BarStatusLine(state), Text);
    const int top = HelpHeight(state) + ProgressTop;
    const int now = ProgressX(state.tick);
    canvas.Fill(ProgressLeft, top, ProgressRight - ProgressLeft, ProgressHeight, Track);
    canvas.Fill(ProgressLeft, top, now - ProgressLeft, ProgressHeight, Played);
    // Segments are numbered from 1 and the table is indexed by that number, so the loop includes
    // SegmentCount. The first segment gets no mark.
    for (uint32_t segment = 2; segment <= SegmentCount; ++segment)
        canvas.Fill(ProgressX(SegmentFirstEntry[segment]), top - 2, 1, ProgressHeight + 4, Mark);
    // Painted last, three columns wide and centred on the current tick, so that it stays visible
    // over a segment mark.
    canvas.Fill(now - 1, top - 3, 3, ProgressHeight + 6, Position);
    return canvas.Take();
}

std::optional<uint32_t> BarTickAt(const BarState& state, int x, int y) {
    const int top = HelpHeight(state) + ProgressTop;
    // The band reaches four pixels beyond the line on every side, making the thin line easier to
    // hit: without the key list, rows 12 to 24 and columns 2 to 317.
    if (y < top - 4 || y >= top + ProgressHeight + 4) return std::nullopt;
    if (x < ProgressLeft - 4 || x >= ProgressRight + 4) return std::nullopt;
    // The right edge itself is allowed here, so a click there gives the full length, and one left
    // of the line gives tick 0. Division rounds down, as in ProgressX, so the position drawn
    // afterwards may fall a pixel left of the click.
    const int along = std::clamp(x, ProgressLeft, ProgressRight) - ProgressLeft;
    return static_cast<uint32_t>(uint64_t{BarLengthTicks()} * static_cast<uint64_t>(along) /
                                 (ProgressRight - ProgressLeft));
}

} // namespace orv
