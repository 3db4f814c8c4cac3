// Building blocks for the instruments: deterministic noise, simple filters, additive tones whose
// partials repeat exactly over a loop, and the conversion to the player's 8-bit unsigned samples.
#pragma once

#include "content/maths/Maths.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv::music {

// Middle C: a note C-4 plays a sample at its middle-C rate, so a sample holding one cycle every P
// samples gets the rate MiddleC * P.
inline constexpr double MiddleC = 261.6255653;
using orv::maths::Pi;

// The composer's arithmetic: the transcendental functions are the generators' own, built from
// operations that IEEE 754 rounds exactly, so the module has the same bytes with every C library.
using orv::maths::Cos;
using orv::maths::Exp;
using orv::maths::Pow;
using orv::maths::Sin;
using orv::maths::Sqrt;
inline double Tan(double x) {
    return Sin(x) / Cos(x);
}
inline double Tanh(double x) {
    if (x > 20) return 1;
    if (x < -20) return -1;
    double e = Exp(2 * x);
    return (e - 1) / (e + 1);
}

// A synthesised sound before conversion. Looping sounds repeat [loopBegin, loopEnd) and keep
// running past loopEnd with the same waveform, because the software mixer reads up to a mixing
// piece beyond the loop end before it wraps.
struct Sound {
    std::string name;
    std::vector<float> wave;
    uint32_t loopBegin = 0;
    uint32_t loopEnd = 0; // 0: plays once
    uint16_t middleCRate = 8363;
    uint8_t volume = 64;
};

// The converted instrument as the module stores it.
struct Instrument {
    std::string name;
    std::vector<uint8_t> data; // unsigned 8-bit, 128 = silence
    uint32_t loopBegin = 0;
    uint32_t loopEnd = 0;
    bool loops = false;
    uint16_t middleCRate = 8363;
    uint8_t volume = 64;
};

// Samples the mixer may read beyond a loop end before it notices the wrap (one tick's piece of
// 444 frames at up to 4.3 source bytes per frame, plus its estimate's slack of 128).
inline constexpr uint32_t LoopOverrun = 2048;

class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next(); // uniform in [-1, 1)

  private:
    uint32_t state_;
};

// One-pole low-pass; the high-pass is the input minus it.
class OnePole {
  public:
    float LowPass(float in, float cutoffHz, float rate);
    float HighPass(float in, float cutoffHz, float rate) {
        return in - LowPass(in, cutoffHz, rate);
    }

  private:
    float state_ = 0;
};

// State-variable filter, for resonant sweeps and band-passed noise.
class StateVariable {
  public:
    struct Out {
        float low, band, high;
    };
    Out Step(float in, float cutoffHz, float q, float rate);

  private:
    float low_ = 0, band_ = 0;
};

// A tone made of partials that complete whole cycles in `loopLength` samples, so the steady part
// loops without a seam. Each voice is a fundamental given in cycles per loop; harmonic h of a voice
// has the gain `spectrum(h, t)` where t counts samples from the start; after `attack` samples the
// spectrum must no longer change, and the loop is [attack, attack + loopLength), or starts at
// FadeInLength when the attack is shorter.
struct LoopedTone {
    uint32_t loopLength = 4096;
    uint32_t attack = 0;
    std::vector<uint32_t> voiceCycles;
    std::function<float(int harmonic, uint32_t t)> spectrum;
};
Sound MakeLoopedTone(const std::string& name, const LoopedTone& tone);

// Appends LoopOverrun samples that repeat the loop, after its end.
void ContinueLoop(Sound& sound);

// Samples over which every instrument fades in from silence: a mixer without volume ramps starts
// a note at its first sample, and a sample that starts away from silence clicks. A loop begins
// at or after this point, so the fade is heard once.
inline constexpr uint32_t FadeInLength = 48;

// Scales to the full 8-bit range, fades the start in and converts; looping sounds keep
// LoopOverrun samples after their loop end. Throws when a loop begins inside the fade.
Instrument ToInstrument(const Sound& sound);

} // namespace orv::music
