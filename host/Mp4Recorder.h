// Writes the show to an MP4 file: H.264 video of the retrace images, scaled to 4:3 with every
// scanline repeated a whole number of times, and AAC stereo sound, both timed in virtual time so
// that they stay in step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orv {

struct Mp4Settings {
    std::string path;
    uint32_t sourceWidth = 320;
    uint32_t sourceHeight = 400;
    uint32_t verticalFactor = 2; // output height = sourceHeight * verticalFactor
    // Frames per second as a fraction: the VGA's 70.086 Hz is 25175000 / (800 * 449).
    uint32_t rateNumerator = 125875;
    uint32_t rateDenominator = 1796;
    uint32_t audioRate = 48000;
};

class Mp4Recorder {
  public:
    // Returns nullptr and sets `error` when the file or the encoders cannot be opened.
    static std::unique_ptr<Mp4Recorder> Open(const Mp4Settings& settings, std::string& error);
    ~Mp4Recorder();
    Mp4Recorder(const Mp4Recorder&) = delete;
    Mp4Recorder& operator=(const Mp4Recorder&) = delete;

    uint32_t Width() const;
    uint32_t Height() const;

    // One retrace image: sourceWidth x sourceHeight pixels of 8-bit R, G, B.
    bool AddFrame(const uint8_t* rgb);
    // Stereo frames (left, right interleaved) produced at `rate` frames a second.
    bool AddAudio(const int16_t* interleaved, uint32_t frames, uint32_t rate);
    // Flushes the encoders and writes the index; the file is complete afterwards.
    bool Finish();

    struct Impl;

  private:
    explicit Mp4Recorder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace orv
