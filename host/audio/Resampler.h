// Converts a stereo int16 stream from whatever rate a card plays at to one fixed rate, by linear
// interpolation between neighbouring frames. The card's rate may change between calls; the
// stream stays continuous across the change.
#pragma once

#include <cstdint>
#include <vector>

namespace orv {

class Resampler {
  public:
    explicit Resampler(uint32_t outRate) : outRate_(outRate) {}

    uint32_t OutRate() const { return outRate_; }

    // Appends to `out` the frames that `frames` input frames at `inRate` make at the output rate.
    void Convert(const int16_t* in, uint32_t frames, uint32_t inRate, std::vector<int16_t>& out);

  private:
    uint32_t outRate_;
    // Output position between `previous_` (0) and the next input frame (1 << 32).
    uint64_t phase_ = 0;
    int16_t previous_[2] = {0, 0};
};

} // namespace orv
