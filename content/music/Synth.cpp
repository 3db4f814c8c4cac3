/*
 * Generates sound waveforms as floats and turns them into unsigned 8-bit instruments. The noise
 * source and the filters carry state from call to call, so each signal needs its own object, fed
 * in sample order. MakeLoopedTone sums sines over the attack and one loop, then has ContinueLoop
 * extend the result; ToInstrument comes last, as it normalises by the finished wave's peak.
 */
#include "content/music/Synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orv::music {

float Noise::Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state_)) / 2147483648.0f;
}

float OnePole::LowPass(float in, float cutoffHz, float rate) {
    // Zero cutoff gives k = 0 and holds the state; a high cutoff brings k near 1, so the output
    // follows the input.
    float k = 1.0f - static_cast<float>(Exp(-2.0 * Pi * cutoffHz / rate));
    state_ += k * (in - state_);
    return state_;
}

StateVariable::Out StateVariable::Step(float in, float cutoffHz, float q, float rate) {
    // Trapezoidal integration keeps the filter stable at any cutoff below half the rate.
    float g = static_cast<float>(Tan(Pi * std::min(cutoffHz, rate * 0.45f) / rate));
    float k = 1.0f / q;
    float a1 = 1.0f / (1.0f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    float v3 = in - low_;
    float band = a1 * band_ + a2 * v3;
    float low = low_ + a2 * band_ + a3 * v3;
    // The members hold integrator states, not outputs: each becomes twice the new output minus the
    // old state.
    band_ = 2 * band - band_;
    low_ = 2 * low - low_;
    return {low, band, in - k * band - low};
}

void ContinueLoop(Sound& sound) {
    uint32_t loop = sound.loopEnd - sound.loopBegin;
    // Drops any earlier tail, so the copies start exactly at loopEnd. The loop must not be empty,
    // as its length is a divisor below.
    sound.wave.resize(sound.loopEnd);
    for (uint32_t i = 0; i < LoopOverrun; ++i)
        sound.wave.push_back(sound.wave[sound.loopBegin + i % loop]);
}

Sound MakeLoopedTone(const std::string& name, const LoopedTone& tone) {
    Sound sound;
    sound.name = name;
    sound.loopBegin = std::max(tone.attack, FadeInLength);
    sound.loopEnd = sound.loopBegin + tone.loopLength;
    uint32_t total = sound.loopEnd;
    sound.wave.assign(total, 0.0f);
    uint32_t highest = *std::max_element(tone.voiceCycles.begin(), tone.voiceCycles.end());
    // Keeps the highest voice's top harmonic within half the sample rate: 4096 / 2 / 40 gives 51,
    // and 51 * 40 = 2040 cycles of at most 2048.
    int harmonics = static_cast<int>(tone.loopLength / 2 / highest);
    for (uint32_t cycles : tone.voiceCycles) {
        for (int h = 1; h <= harmonics; ++h) {
            // Phases spread by a fixed rule so that voices do not line up into one spike.
            double phase = 0.7 * h * h + 1.3 * cycles;
            double step = 2.0 * Pi * static_cast<double>(cycles) * h / tone.loopLength;
            for (uint32_t t = 0; t < total; ++t) {
                float gain = tone.spectrum(h, std::min(t, tone.attack));
                if (gain != 0.0f) sound.wave[t] += gain * static_cast<float>(Sin(step * t + phase));
            }
        }
    }
    ContinueLoop(sound);
    // The first voice sets the pitch: 64 cycles in 4096 samples is a 64-sample period, hence
    // 16744. Periods beyond about 250 samples would overflow 16 bits.
    sound.middleCRate =
        static_cast<uint16_t>(std::lround(MiddleC * tone.loopLength / tone.voiceCycles.front()));
    return sound;
}

Instrument ToInstrument(const Sound& sound) {
    if (sound.loopEnd != 0 && sound.loopBegin < FadeInLength)
        throw std::runtime_error("loop of " + sound.name + " begins inside its fade-in");
    // The tiny floor keeps a silent wave from dividing by zero; it converts to 128 throughout.
    float peak = 1e-9f;
    for (float v : sound.wave) peak = std::max(peak, std::fabs(v));
    Instrument instrument;
    instrument.name = sound.name;
    instrument.loopBegin = sound.loopBegin;
    instrument.loopEnd = sound.loopEnd;
    instrument.loops = sound.loopEnd != 0;
    instrument.middleCRate = sound.middleCRate;
    instrument.volume = sound.volume;
    instrument.data.reserve(sound.wave.size());
    for (std::size_t i = 0; i < sound.wave.size(); ++i) {
        float v = sound.wave[i];
        if (i < FadeInLength)
            v *= static_cast<float>(0.5 - 0.5 * Cos(Pi * static_cast<double>(i) / FadeInLength));
        long level = std::lround(v / peak * 127.0f) + 128;
        instrument.data.push_back(static_cast<uint8_t>(std::clamp(level, 1L, 255L)));
    }
    return instrument;
}

} // namespace orv::music
