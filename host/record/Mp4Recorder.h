// Writes the show to an MP4 file: H.264 video of the retrace images, every pixel stored as
// verticalFactor x verticalFactor samples and shown at 4:3 through the sample aspect ratio, and AAC
// stereo sound, both timed in virtual time so that they stay in step. The file is fragmented, a
// fragment every key frame (two seconds), so that a file cut off at any point plays up to its last
// complete fragment.
//
// The encoder lives in a module beside the program or in lib/orv/ (orv-recorder.so), loaded only
// when a recording is asked for: FFmpeg's libraries then cost nothing on every other start.
#pragma once

#include "machine/Vga.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orv {

// The tallest recording: beyond it the encoder's memory grows past what a desktop has to spare.
inline constexpr uint32_t MaxVerticalFactor = 4;

struct Mp4Settings {
    std::string path;    // written by name unless `descriptor` is given; named in messages
    int descriptor = -1; // a file open for writing at its start, written through a duplicate
    uint32_t sourceWidth = 320;
    uint32_t sourceHeight = 400;
    uint32_t verticalFactor = 2; // output height = sourceHeight * verticalFactor
    // Frames per second as a fraction: the VGA's own 70.086 Hz.
    uint32_t rateNumerator = RetraceTiming::RateNumerator;
    uint32_t rateDenominator = RetraceTiming::RateDenominator;
    uint32_t audioRate = 48000;
    // Pictures waiting for the encoder's own thread; 0 encodes on the caller's thread instead.
    uint32_t queuedPictures = 4;
};

class Mp4Recorder {
  public:
    // Loads the recorder module from beside the running program, or from lib/orv/ of its
    // installed tree, and opens `settings.path`.
    // Returns nullptr and sets `error` (one line) when the module cannot be loaded, the settings
    // are out of range or the file or the encoders cannot be opened; nothing is left behind then.
    static std::unique_ptr<Mp4Recorder> Open(const Mp4Settings& settings, std::string& error);
    // The same with the module at `modulePath`.
    static std::unique_ptr<Mp4Recorder> Open(const Mp4Settings& settings,
                                             const std::string& modulePath, std::string& error);
    // The module Open loads: the first of its places that exists, or "" for none.
    static std::string ModulePath();

    virtual ~Mp4Recorder() = default;

    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;

    // One retrace image: sourceWidth x sourceHeight pixels of 8-bit R, G, B.
    virtual bool AddFrame(const uint8_t* rgb) = 0;
    // Stereo frames (left, right interleaved) produced at `rate` frames a second.
    virtual bool AddAudio(const int16_t* interleaved, uint32_t frames, uint32_t rate) = 0;
    // Flushes the encoders and writes the index; the file is complete afterwards.
    virtual bool Finish() = 0;
    // Why a write failed (a full disk, ...), in a few words.
    virtual std::string Failure() const = 0;
};

// The module's one entry point, looked up by the name RecorderEntryPoint: a new recorder the
// caller owns, or nullptr with `error` set.
using OpenRecorderFunction = Mp4Recorder*(const Mp4Settings& settings, std::string& error);
inline constexpr const char* RecorderEntryPoint = "orv_open_mp4_recorder";
inline constexpr const char* RecorderModuleName = "orv-recorder.so";

} // namespace orv
