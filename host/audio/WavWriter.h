// Records what the sound card plays into a 16-bit stereo PCM WAV file. The file takes the rate
// of the first frames written; frames that arrive at another rate (the card was reprogrammed)
// are resampled to it, so the recording keeps the timing of the show.
#pragma once

#include "host/audio/Resampler.h"
#include "machine/AudioSink.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class WavWriter : public AudioSink {
  public:
    // A recording that nothing plays into is written at this rate.
    static constexpr uint32_t SilentRate = 44100;

    // Writes through a duplicate of `descriptor`, a file open for writing at its start.
    explicit WavWriter(int descriptor);
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False when the file could not be created or a write failed.
    bool Ok() const { return file_ != nullptr && !failed_; }

    void Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) override;
    // Completes the header and closes the file; true when the whole recording was written.
    // Further writes are ignored.
    bool Close();

    uint64_t Frames() const { return frames_; }
    // Seconds of sound written so far.
    double Seconds() const;
    // What was left out because the file holds all a WAV can (4 GB), in a few words; empty
    // when nothing was.
    std::string Shortfall() const;
    // Why the file could not be written (the first failure's reason); empty while it can.
    std::string Failure() const;

  private:
    void WriteHeader(uint32_t rate);
    void Fail();

    std::vector<char> buffer_; // the file's, larger than stdio's own: one write call per quarter MB
    std::FILE* file_;
    bool failed_ = false;
    int failure_ = 0;                    // errno of the first failure
    std::optional<Resampler> resampler_; // made by the first write
    std::vector<int16_t> converted_;
    uint64_t frames_ = 0;
    bool full_ = false;
};

} // namespace orv
