#include "content/music/Instruments.h"

#include <algorithm>
#include <cmath>

namespace orv::music {
namespace {

// A sound that plays once: `voice(t)` gives the level at t seconds, called in order. A note C-4
// plays it at the rate it was made at; the last 10 ms fade so that it ends on silence.
template <typename Voice>
Sound OneShot(const std::string& name, double rate, double seconds, uint8_t volume, Voice voice) {
    Sound sound;
    sound.name = name;
    sound.middleCRate = static_cast<uint16_t>(rate);
    sound.volume = volume;
    auto count = static_cast<uint32_t>(rate * seconds);
    auto fade = static_cast<uint32_t>(rate * 0.01);
    for (uint32_t i = 0; i < count; ++i) {
        float level = voice(i / rate);
        if (i + fade > count) level *= static_cast<float>(count - i) / fade;
        sound.wave.push_back(level);
    }
    return sound;
}

// The tuned one-shots are made at this rate with middle C as their pitch, so they play in tune
// at the notes written.
constexpr double TunedRate = MiddleC * 64;

// Drums are made at high rates so that their noise keeps its top end on both cards.
constexpr double DrumRate = 32000;

// A short kick whose body settles on A-1, the key's root, and is gone before the off-beat bass:
// a beater click from 1.5 kHz up reads on small speakers; the body swells in under it over its
// first 4 ms, so that the click can be loud there while the body, not the click, sets the
// sample's peak; the body holds its weight for 55 ms, then the tail fades out by 210 ms,
// as the off-beat bass comes in after the bass's cut.
Sound Kick() {
    constexpr double Rate = 22050;
    constexpr double Root = 55.0;
    constexpr double Length = 0.21, FadeFrom = 0.11;
    double phase = 0;
    Noise noise(11);
    OnePole high;
    return OneShot("kick", Rate, Length, 56, [=](double t) mutable {
        double pitch = Root + 115 * Exp(-t / 0.022);
        phase += 2 * Pi * pitch / Rate;
        double swell = std::min(1.0, t / 0.004);
        double body = Sin(phase) * swell * (t < 0.055 ? 1.0 : Exp(-(t - 0.055) / 0.075));
        double fade =
            t < FadeFrom ? 1.0 : 0.5 + 0.5 * Cos(Pi * (t - FadeFrom) / (Length - FadeFrom));
        double click =
            (1.2 * high.HighPass(noise.Next(), 1500, Rate) + 0.8 * Sin(2 * Pi * 1700 * t)) *
            Exp(-t / 0.006);
        return static_cast<float>(Tanh(2.2 * body) * fade + click);
    });
}

// A body around 200 Hz under bright, wide noise: the body gives the backbeat its weight, the
// wires carry it through the mix.
Sound Snare() {
    double phase1 = 0, phase2 = 0;
    Noise noise(23);
    StateVariable filter;
    OnePole high;
    return OneShot("snare", DrumRate, 0.30, 48, [=](double t) mutable {
        phase1 += 2 * Pi * 190 / DrumRate;
        phase2 += 2 * Pi * 340 / DrumRate;
        double tone = (Sin(phase1) + 0.5 * Sin(phase2)) * Exp(-t / 0.06);
        float n = noise.Next();
        float wires = 0.8f * filter.Step(n, 5200, 0.6f, DrumRate).band +
                      0.6f * high.HighPass(n, 7000, DrumRate);
        // Saturation lifts the wires' tail against their first peak.
        return static_cast<float>(Tanh(2.0 * (0.8 * tone + 1.2 * wires * Exp(-t / 0.11))));
    });
}

// Six detuned square waves through a high-pass: the metallic body of hats and cymbals.
class MetalVoice {
  public:
    explicit MetalVoice(double scale) : scale_(scale) {}
    float Next(double t, float rate) {
        static constexpr double Ratios[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
        double sum = 0;
        for (double f : Ratios) sum += Sin(2 * Pi * f * scale_ * t) > 0 ? 1 : -1;
        return filter_.HighPass(static_cast<float>(sum / 6), 6000, rate);
    }

  private:
    double scale_;
    OnePole filter_;
};

// Metal over a band of noise, both held between about 6 and 11 kHz: a hat that ticks and shimmers
// without the fizz that plain noise spreads up to the top of the spectrum.
Sound Hat(const std::string& name, double seconds, double tau, uint8_t volume) {
    MetalVoice metal(1.7);
    Noise noise(37);
    StateVariable band, top, topAgain;
    return OneShot(name, DrumRate, seconds, volume, [=](double t) mutable {
        float hiss = band.Step(noise.Next(), 8000, 0.8f, DrumRate).band;
        double struck = Tanh(2.2 * (0.9 * metal.Next(t, DrumRate) + 0.8 * hiss) * Exp(-t / tau));
        float dulled = top.Step(static_cast<float>(struck), 11000, 0.7f, DrumRate).low;
        return topAgain.Step(dulled, 11000, 0.7f, DrumRate).low;
    });
}

// High-passed noise with a soft front, saturated so that its body, not one spike of the noise,
// sets its peak, and held under 12 kHz: the light top layer over the hats, dense enough to carry
// the sixteenths.
Sound Shaker() {
    Noise noise(43);
    OnePole high, higher;
    StateVariable top;
    return OneShot("shaker", DrumRate, 0.1, 40, [=](double t) mutable {
        float hiss = higher.HighPass(high.HighPass(noise.Next(), 6500, DrumRate), 6500, DrumRate);
        double envelope = std::min(1.0, t / 0.012) * Exp(-t / 0.032);
        auto shaken = static_cast<float>(Tanh(2.5 * hiss * envelope));
        return top.Step(shaken, 12000, 0.7f, DrumRate).low;
    });
}

Sound Clap() {
    Noise noise(41);
    StateVariable filter;
    OnePole high;
    return OneShot("clap", DrumRate, 0.36, 48, [=](double t) mutable {
        double bursts = 0;
        for (double start : {0.0, 0.011, 0.022})
            if (t >= start) bursts += Exp(-(t - start) / 0.004);
        double tail = t >= 0.022 ? 0.6 * Exp(-(t - 0.022) / 0.1) : 0;
        float n = noise.Next();
        float body =
            filter.Step(n, 1600, 1.2f, DrumRate).band + 0.5f * high.HighPass(n, 5000, DrumRate);
        return static_cast<float>(Tanh(1.6 * body * (bursts + tail)));
    });
}

// A pitched drum at middle C; its pitch falls from a fifth above.
Sound Tom() {
    double phase = 0;
    Noise noise(53);
    return OneShot("tom", TunedRate, 0.5, 44, [=](double t) mutable {
        double pitch = MiddleC * 0.5 * (1 + 0.5 * Exp(-t / 0.06));
        phase += 2 * Pi * pitch / TunedRate;
        double body = Sin(phase + 0.4 * Sin(2 * phase)) * Exp(-t / 0.16);
        return static_cast<float>(body + 0.2 * noise.Next() * Exp(-t / 0.01));
    });
}

// The wash decays and, over its last 0.8 s, tapers to silence, so that a crash left to ring
// (the last chord's) fades out rather than stopping.
Sound Crash() {
    constexpr double Length = 2.0, TaperFrom = 1.2;
    MetalVoice metal(2.3);
    Noise noise(61);
    OnePole high;
    return OneShot("crash", DrumRate, Length, 30, [=](double t) mutable {
        float hiss = high.HighPass(noise.Next(), 4000, DrumRate);
        double taper =
            t < TaperFrom ? 1.0 : 0.5 + 0.5 * Cos(Pi * (t - TaperFrom) / (Length - TaperFrom));
        double envelope = std::min(1.0, t / 0.004) * Exp(-t / 0.55) * taper;
        return static_cast<float>((0.6 * metal.Next(t, DrumRate) + hiss) * envelope);
    });
}

// Saw and a touch of square through a low-pass that closes over the attack: a plucked bass
// whose weight sits in its second to fifth harmonics, above the kick, over a modest sub.
// Its cycle is long, 512 samples, so that its low notes play at a high rate, where the
// UltraSound's frequency steps are as fine as the other instruments' are; a middle-C rate to
// match would not fit its field, so it sounds two octaves below the note written for it.
inline constexpr int BassOctavesDown = 2;
Sound Bass() {
    LoopedTone tone;
    tone.loopLength = 2048;
    tone.voiceCycles = {4};
    tone.attack = 12288;
    uint32_t attack = tone.attack;
    tone.spectrum = [attack](int h, uint32_t t) {
        double open = 1.0 - static_cast<double>(t) / attack;
        double cutoff = 16 + 22 * open * open * open;
        double saw = 1.0 / h + (h % 2 ? 0.4 / h : 0);
        double sub = h == 1 ? 0.1 : 0;
        double ratio = h / cutoff;
        return static_cast<float>((saw + sub) /
                                  Sqrt(1 + ratio * ratio * ratio * ratio * ratio * ratio));
    };
    Sound sound = MakeLoopedTone("bass", tone);
    sound.middleCRate = static_cast<uint16_t>(
        std::lround(MiddleC * tone.loopLength / tone.voiceCycles.front() / (1 << BassOctavesDown)));
    sound.volume = 40;
    return sound;
}

// Three saws, a few cents apart, whose beating repeats once per loop; open enough to reach the
// presence range above the lead's low harmonics.
Sound Pad() {
    LoopedTone tone;
    tone.loopLength = 16384;
    tone.voiceCycles = {256, 255, 257};
    tone.spectrum = [](int h, uint32_t) {
        double ratio = h / 13.0;
        return static_cast<float>(1.0 / h / Sqrt(1 + ratio * ratio * ratio * ratio));
    };
    Sound sound = MakeLoopedTone("pad", tone);
    sound.volume = 20;
    return sound;
}

// Harmonics shaped by the formants of an open vowel, around A-3.
Sound Choir() {
    LoopedTone tone;
    tone.loopLength = 16384;
    tone.voiceCycles = {256, 255, 257};
    tone.spectrum = [](int h, uint32_t) {
        double f = h * MiddleC * 0.84;
        auto peak = [f](double centre, double width) {
            return Exp(-(f - centre) * (f - centre) / (width * width));
        };
        double formants = peak(700, 180) + 0.7 * peak(1150, 220) + 0.25 * peak(2600, 350) + 0.02;
        return static_cast<float>(formants / h);
    };
    Sound sound = MakeLoopedTone("choir", tone);
    sound.volume = 20;
    return sound;
}

// A bright lead: two saws a few cents apart, 64 samples a cycle, whose beating repeats once per
// loop, slowly enough to read as movement rather than as a wobble. Its harmonics reach 5 to 8
// kHz on the hook's notes and stop at the twelfth, so that its highest notes stay under the
// UltraSound's half rate and do not fold back; the attack opens a little further and settles.
// Vibrato belongs to the score.
Sound Lead() {
    constexpr int Highest = 12;
    LoopedTone tone;
    tone.loopLength = 16384;
    tone.voiceCycles = {256, 257};
    tone.attack = 1536;
    uint32_t attack = tone.attack;
    tone.spectrum = [attack](int h, uint32_t t) {
        if (h > Highest) return 0.0f;
        double open = 1.0 - static_cast<double>(t) / attack;
        double cutoff = 11 + 3 * open * open;
        // Harmonics falling slower than a saw's keep the third to eighth, the presence range on
        // the lead's notes, up against the pads and the pluck.
        double saw = 1.0 / Pow(h, 0.7);
        double ratio = h / cutoff;
        double ratio2 = ratio * ratio, ratio4 = ratio2 * ratio2;
        return static_cast<float>(saw / Sqrt(1 + ratio4 * ratio4));
    };
    Sound sound = MakeLoopedTone("lead", tone);
    sound.volume = 30;
    return sound;
}

// The lead a few cents sharp, for the right-hand voice of the lead's pair: the two beat slowly
// against each other, so that the pair sounds wide instead of as one line in the middle. Only
// its tuning differs, so the module stores the lead's bytes once for both.
Sound LeadTwin() {
    constexpr double Cents = 6;
    Sound sound = Lead();
    sound.name = "leadtwin";
    sound.middleCRate =
        static_cast<uint16_t>(std::lround(sound.middleCRate * Pow(2, Cents / 1200)));
    return sound;
}

// Harmonics that die away faster the higher they are, with a bright pick: a plucked string.
Sound Pluck() {
    return OneShot("pluck", TunedRate, 0.6, 28, [](double t) {
        double sum = 0;
        for (int h = 1; h <= 30; ++h)
            sum += Sin(2 * Pi * h * MiddleC * t + h) / (0.6 * h + 0.4) *
                   Exp(-t * (1 + 0.012 * h * h) / 0.35);
        return static_cast<float>(sum);
    });
}

// Inharmonic partials of a struck bar, each with its own decay.
Sound Bell() {
    struct Partial {
        double ratio, gain, tau;
    };
    static constexpr Partial Partials[] = {{1.0, 1.0, 0.9},  {2.0, 0.5, 0.6},   {2.76, 0.6, 0.45},
                                           {4.07, 0.3, 0.3}, {5.43, 0.25, 0.2}, {6.8, 0.15, 0.12}};
    return OneShot("bell", TunedRate, 1.3, 30, [](double t) {
        double sum = 0;
        for (const Partial& p : Partials)
            sum += p.gain * Sin(2 * Pi * p.ratio * MiddleC * t) * Exp(-t / p.tau);
        return static_cast<float>(sum * std::min(1.0, t / 0.002));
    });
}

// A minor triad on middle C, struck and closing: the dark section's stab.
Sound Stab() {
    return OneShot("stab", TunedRate, 0.5, 34, [](double t) {
        double cutoff = 3 + 18 * Exp(-t / 0.07);
        double sum = 0;
        for (double interval : {0.0, 3.0, 7.0, 12.0}) {
            double f = MiddleC * Pow(2.0, interval / 12);
            for (int h = 1; h * f < 6000; ++h) {
                double ratio = h / cutoff;
                sum += Sin(2 * Pi * h * f * t) / h / Sqrt(1 + ratio * ratio * ratio * ratio);
            }
        }
        return static_cast<float>(sum * Exp(-t / 0.18));
    });
}

// Band-passed noise that loops: run the filter twice round the same noise so that its state at
// the loop end matches the start. Risers and sweeps pitch it with portamento.
Sound NoiseLoop() {
    constexpr uint32_t Length = 8192;
    Noise noise(71);
    std::vector<float> raw(Length);
    for (float& v : raw) v = noise.Next();
    StateVariable filter;
    Sound sound;
    sound.name = "noise";
    sound.middleCRate = 16000;
    sound.volume = 24;
    std::vector<float> loop;
    for (int pass = 0; pass < 2; ++pass)
        for (float v : raw) {
            float out = filter.Step(v, 2500, 1.2f, 16000).band;
            if (pass == 1) loop.push_back(out);
        }
    // The fade-in plays the loop's last samples, so the loop proper starts seamlessly after it.
    sound.wave.assign(loop.end() - FadeInLength, loop.end());
    sound.wave.insert(sound.wave.end(), loop.begin(), loop.end());
    sound.loopBegin = FadeInLength;
    sound.loopEnd = FadeInLength + Length;
    ContinueLoop(sound);
    return sound;
}

// A struck sheet of metal: clustered inharmonic partials with a noisy strike.
Sound MetalHit() {
    Noise noise(83);
    StateVariable filter;
    return OneShot("metal", TunedRate, 1.0, 30, [=](double t) mutable {
        static constexpr double Ratios[] = {1.0, 1.47, 2.09, 2.56, 3.19, 4.11, 5.33};
        double sum = 0;
        for (double r : Ratios) sum += Sin(2 * Pi * r * MiddleC * t + r) * Exp(-t * r / 0.9);
        float strike = filter.Step(noise.Next(), 2000, 2.0f, static_cast<float>(TunedRate)).band;
        return static_cast<float>(0.4 * sum + strike * Exp(-t / 0.03));
    });
}

// A soft chord voice that rings once and dies away to nothing over `seconds` at its own pitch
// `root`: the last chord's held voices, so that the song fades in the samples themselves. The
// decay is a steady fall in decibels, slow enough that the chord is still heard, very quietly,
// at the show's last tick; only past it does a taper take the tail below the samples' last
// bit. Its harmonics start at spread phases, so that the chord's voices do not strike as one
// spike on top of the drums. Made at `rate`, it plays at its root's speed on the note of that
// name.
Sound Ring(const std::string& name, double root, double rate, double seconds, uint8_t volume) {
    constexpr double Decay = 1.25, Taper = 0.9;
    Sound sound = OneShot(name, rate, seconds, volume, [=](double t) {
        double sum = 0;
        for (int h = 1; h * root < rate / 2.5 && h <= 12; ++h)
            sum += (Sin(2 * Pi * h * root * t + 0.7 * h * h) +
                    0.5 * Sin(2 * Pi * h * root * 1.004 * t + h)) /
                   (h * Sqrt(h));
        double taper =
            t < seconds - Taper ? 1.0 : 0.5 + 0.5 * Cos(Pi * (t - seconds + Taper) / Taper);
        double envelope = std::min(1.0, t / 0.01) * Exp(-t / Decay) * taper;
        return static_cast<float>(0.4 * sum * envelope);
    });
    sound.middleCRate = static_cast<uint16_t>(rate * MiddleC / root);
    return sound;
}

} // namespace

std::vector<Instrument> MakeInstruments() {
    // The lead comes first: a note without an instrument on a channel that has never been given
    // one plays instrument 1.
    // The chord's ring lasts long enough that its fifth, played a half faster, sounds to the
    // show's end; at its rate it still holds twelve harmonics and stays within 64 KB.
    std::vector<Sound> sounds = {Lead(),
                                 Kick(),
                                 Snare(),
                                 Hat("hat", 0.12, 0.04, 32),
                                 Hat("openhat", 0.5, 0.14, 20),
                                 Shaker(),
                                 Clap(),
                                 Tom(),
                                 Crash(),
                                 Bass(),
                                 Pad(),
                                 Choir(),
                                 Pluck(),
                                 Bell(),
                                 Stab(),
                                 NoiseLoop(),
                                 MetalHit(),
                                 Ring("ring", 220.0, 9000, 7.0, 40),
                                 Ring("ringbass", 55.0, 6000, 5.0, 40),
                                 LeadTwin()};
    std::vector<Instrument> instruments;
    for (const Sound& sound : sounds) instruments.push_back(ToInstrument(sound));
    return instruments;
}

} // namespace orv::music
