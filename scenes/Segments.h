// Every segment's tick handler, the frame routines they store and the routines' first-call
// set-ups (scenes/SceneList.h puts them together). Segments 2, 6, 7 and 10 reuse the frame
// routine of the segment before them.
#pragma once

namespace orv {

void Segment01Tick();
void Segment02Tick();
void Segment03Tick();
void Segment04Tick();
void Segment05Tick();
void Segment06Tick();
void Segment07Tick();
void Segment08Tick();
void Segment09Tick();
void Segment10Tick();
void Segment11Tick();
void Segment12Tick();
void Segment13Tick();
void Segment14Tick();
void Segment15Tick();
void Segment16Tick();
void Segment17Tick();
void Segment18Tick();
void Segment19Tick();
void Segment20Tick();
void Segment21Tick();
void Segment22Tick();
void Segment23Tick();
void Segment24Tick();

void Segment01Frame();
void Segment03Frame();
void Segment04Frame();
void Segment05Frame();
void Segment08Frame();
void Segment09Frame();
void Segment11Frame();
void Segment12Frame();
void Segment13Frame();
void Segment14Frame();
void Segment15Frame();
void Segment16Frame();
void Segment17Frame();
void Segment18Frame();
void Segment19Frame();
void Segment20Frame();
void Segment21Frame();
void Segment22Frame();
void Segment23Frame();
void Segment24Frame();

void Segment01TickSetUp();
void Segment05TickSetUp();
void Segment07TickSetUp();
void Segment08FrameSetUp();
void Segment11TickSetUp();
void Segment11FrameSetUp();
void Segment12FrameSetUp();
void Segment13FrameSetUp();
void Segment16FrameSetUp();
void Segment17FrameSetUp();
void Segment18FrameSetUp();
void Segment21FrameSetUp();
void Segment22FrameSetUp();
void Segment23FrameSetUp();
void Segment24FrameSetUp();

} // namespace orv
