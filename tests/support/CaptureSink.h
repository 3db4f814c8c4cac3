// An audio sink that keeps every frame a card writes, and the rates it wrote them at.
#pragma once

#include "machine/AudioSink.h"

#include <cstddef>
#include <vector>

namespace orv::test {

struct CaptureSink : AudioSink {
    std::vector<int16_t> samples; // interleaved left, right
    std::vector<uint32_t> rates;  // one per write
    void Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) override {
        samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
        rates.push_back(rate);
    }
    size_t Frames() const { return samples.size() / 2; }
};

} // namespace orv::test
