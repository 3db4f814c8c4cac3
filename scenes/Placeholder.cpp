// The script's skeleton until the scenes are drawn: each handler stores its segment's routines
// and each frame only shows the page it drew into.
#include "display/Page.h"
#include "display/Palette.h"
#include "scenes/Segments.h"
#include "startup/Timeline.h"

namespace orv {

namespace {
// Shows the finished page, then moves PageOffset to the other one; XOR with PageSize switches it
// between two values, for example 0, PageSize, 0 again. Toggling first would make the flip act on
// the page not yet drawn.
void EndFrame() {
    FlipPage();
    PageOffset ^= PageSize;
}
} // namespace

// A tick only selects the frame routine and draws nothing; storing the same pointer on every call
// has no further effect.
void Segment01Tick() {
    FrameRoutine = Segment01Frame;
}

// Segment 2 goes on with segment 1's frame, so it has no frame routine of its own.
void Segment02Tick() {
    FrameRoutine = Segment01Frame;
}

void Segment03Tick() {
    FrameRoutine = Segment03Frame;
}

void Segment04Tick() {
    FrameRoutine = Segment04Frame;
}

void Segment05Tick() {
    FrameRoutine = Segment05Frame;
}

// Segments 5 to 7 share one frame routine.
void Segment06Tick() {
    FrameRoutine = Segment05Frame;
}

void Segment07Tick() {
    FrameRoutine = Segment05Frame;
}

void Segment08Tick() {
    FrameRoutine = Segment08Frame;
    // Segments 9 and 10 store no PresentRoutine of their own; Segment11Tick is the next handler to
    // set one.
    PresentRoutine = UploadSepiaRamp;
}

void Segment09Tick() {
    FrameRoutine = Segment09Frame;
}

// Shares segment 9's frame.
void Segment10Tick() {
    FrameRoutine = Segment09Frame;
}

void Segment11Tick() {
    FrameRoutine = Segment11Frame;
    // The handlers after this one leave PresentRoutine alone.
    PresentRoutine = CycleOverlayPalette;
}

void Segment12Tick() {
    FrameRoutine = Segment12Frame;
}

void Segment13Tick() {
    FrameRoutine = Segment13Frame;
}

void Segment14Tick() {
    FrameRoutine = Segment14Frame;
}

void Segment15Tick() {
    FrameRoutine = Segment15Frame;
}

void Segment16Tick() {
    FrameRoutine = Segment16Frame;
}

void Segment17Tick() {
    FrameRoutine = Segment17Frame;
}

void Segment18Tick() {
    FrameRoutine = Segment18Frame;
}

void Segment19Tick() {
    FrameRoutine = Segment19Frame;
}

void Segment20Tick() {
    FrameRoutine = Segment20Frame;
}

void Segment21Tick() {
    FrameRoutine = Segment21Frame;
}

void Segment22Tick() {
    FrameRoutine = Segment22Frame;
}

void Segment23Tick() {
    FrameRoutine = Segment23Frame;
}

void Segment24Tick() {
    FrameRoutine = Segment24Frame;
}

// Draws nothing, so the page appears with whatever it already holds; segment 2 comes through here
// too.
void Segment01Frame() {
    EndFrame();
}

void Segment03Frame() {
    EndFrame();
}

void Segment04Frame() {
    EndFrame();
}

void Segment05Frame() {
    EndFrame();
}

void Segment08Frame() {
    EndFrame();
}

void Segment09Frame() {
    EndFrame();
}

void Segment11Frame() {
    EndFrame();
}

void Segment12Frame() {
    EndFrame();
}

void Segment13Frame() {
    EndFrame();
}

void Segment14Frame() {
    EndFrame();
}

void Segment15Frame() {
    EndFrame();
}

void Segment16Frame() {
    EndFrame();
}

void Segment17Frame() {
    EndFrame();
}

void Segment18Frame() {
    EndFrame();
}

void Segment19Frame() {
    EndFrame();
}

void Segment20Frame() {
    EndFrame();
}

void Segment21Frame() {
    EndFrame();
}

void Segment22Frame() {
    EndFrame();
}

void Segment23Frame() {
    EndFrame();
}

// Like the other frames, it has to go through EndFrame, or the pages would stop alternating.
void Segment24Frame() {
    EndFrame();
}

} // namespace orv
