#include "startup/Timeline.h"

#include "display/Palette.h"

namespace orv {

Routine FrameRoutine = Segment01Frame;
Routine PresentRoutine = CycleOverlayPalette;

const std::array<uint32_t, SegmentCount + 1> SegmentFirstEntry{
    0,    0,    177,  502,  826,  1344, 1536, 1729, 1921, 2306, 2692, 2884, 3269,
    3654, 4232, 4424, 4617, 4809, 5002, 5194, 5387, 5579, 5772, 5964, 6157};

namespace {
constexpr std::array<TickHandler, SegmentCount + 1> SegmentHandler{
    nullptr,       Segment01Tick, Segment02Tick, Segment03Tick, Segment04Tick,
    Segment05Tick, Segment06Tick, Segment07Tick, Segment08Tick, Segment09Tick,
    Segment10Tick, Segment11Tick, Segment12Tick, Segment13Tick, Segment14Tick,
    Segment15Tick, Segment16Tick, Segment17Tick, Segment18Tick, Segment19Tick,
    Segment20Tick, Segment21Tick, Segment22Tick, Segment23Tick, Segment24Tick};

std::array<TickHandler, ShowEndTick + 1> ExpandSegments() {
    std::array<TickHandler, ShowEndTick + 1> table{};
    for (uint32_t tick = 0; tick <= ShowEndTick; ++tick)
        table[tick] = SegmentHandler[SegmentOfTick(tick)];
    return table;
}
} // namespace

const std::array<TickHandler, ShowEndTick + 1> Timeline = ExpandSegments();

uint32_t SegmentOfTick(uint32_t tick) {
    uint32_t segment = 1;
    while (segment < SegmentCount && tick >= SegmentFirstEntry[segment + 1]) ++segment;
    return segment;
}

} // namespace orv
