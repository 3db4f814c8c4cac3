// The viewer that both the window and the page are: the show stepped a frame at a time through a
// Seeker in deterministic virtual time, the viewer's controls (pause, seeks, one tick on, speed,
// the key list), the picture last seen and the bar's text. The host paces the frames against its
// own clock, shows the picture and the bar, plays the sound and hands over the keys; a seek into
// ground not seen yet runs in slices between which the host shows how far it has come.
#pragma once

#include "host/view/Controls.h"
#include "host/view/Seeker.h"
#include "host/view/ShowBar.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class AudioSink;
class Machine;

class Viewer {
  public:
    // The show has started up on `machine` (StartShow); its sound goes to `machine.audio` at
    // normal speed and nowhere at other speeds.
    explicit Viewer(Machine& machine, uint32_t keepEveryTicks = Seeker::KeepEveryTicks);

    // A control as the keys give it; false for Control::None. Seeks only begin here: Advance
    // runs them.
    bool Apply(Control control);
    // A click or a drag on the bar's progress line.
    void SeekToTick(uint32_t tick);
    // Escape or the window closed: any seek under way stops, and the show ends at its next look
    // at the keyboard; controls after it are ignored, so that no seek puts the key back.
    void End();

    // The host's share of work for one of its frames: a slice of the seek under way (at most
    // `slice` of wall time), else a frame of the show unless paused, else, paused, a look ahead
    // into unseen ground. False when there was nothing to do (paused, and all seen).
    bool Advance(std::chrono::steady_clock::duration slice);

    bool Seeking() const { return seeker_.Seeking(); }
    bool Paused() const { return paused_; }
    bool HelpShown() const { return help_; }
    bool Ending() const { return ending_; }
    int SpeedExponent() const { return speedExponent_; }
    // The picture last seen (ScreenBytes) and its show time, or during a seek into unseen
    // ground, the screen where the replay stands; TakeNewPicture says whether one came since it
    // was last asked.
    const uint8_t* Picture() const { return picture_.data(); }
    uint32_t PictureTick() const { return pictureTick_; }
    bool TakeNewPicture();
    // The bar as it stands: during a seek into unseen ground, the tick the replay has reached.
    BarState Bar() const;
    std::string StatusLine() const { return BarStatusLine(Bar()); }

    Seeker& seeker() { return seeker_; }

  private:
    void Seen();
    void BeginSeek(uint32_t tick);
    // The tick controls count from: a seek's target while it runs, else the picture's.
    uint32_t Here() const { return Seeking() ? seekTarget_ : pictureTick_; }

    Machine& machine_;
    Seeker seeker_;
    AudioSink* audio_; // where the sound goes at normal speed
    std::vector<uint8_t> picture_;
    uint32_t pictureTick_ = 0;
    bool newPicture_ = false;
    bool paused_ = false;
    bool help_ = false;
    bool ending_ = false;
    int speedExponent_ = 0;
    uint32_t seekTarget_ = 0;
};

} // namespace orv
