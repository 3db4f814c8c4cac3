// Development tool: screen statistics of the show as a viewer sees it. Reads 320 x 400 RGB
// screenshots (raw rgb24, one after the other) on standard input, with a list that names each
// one's show time, segment and role:
//
//   screen_stats LIST TILES-DIR
//
// where every line of LIST is "time segment role", role 0 for a sample only, plus 1 for a
// contact-sheet tile and 2 for a frame of the segment's motion strip. Every frame is mixed as a
// display shows it (linear light, the three R, G, B scanlines of a frame row and the overlay's
// two-line pattern averaged, 4:3); the tiles are written from the mixed frames as
// TILES-DIR/NNN.ppm, each segment's strip frames side by side as TILES-DIR/strip-SS.ppm, and one
// table goes to standard output.
#include "content/pictures/sheet/Mix.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using sheet::MixedFrame;

constexpr int TileRole = 1;  // the frame is a tile of the contact sheet
constexpr int StripRole = 2; // the frame is one of its segment's motion strip

struct Sample {
    double time = 0.0;
    int segment = 0;
    int role = 0;
};

struct SegmentTotals {
    double first = 1e9, last = 0.0;
    int frames = 0, moving = 0, aliased = 0;
    double luminance = 0.0, contrast = 0.0, saturation = 0.0, black = 0.0, motion = 0.0;
    double aliasing = 0.0;
    sheet::Histogram histogram{};
    std::vector<MixedFrame> strip;
};

bool WritePpm(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
    return std::fclose(out) == 0 && ok;
}

// Eight mixed frames 0.1 s apart side by side, at half size.
bool WriteStrip(const std::string& path, const std::vector<MixedFrame>& frames) {
    constexpr int W = sheet::MixedWidth / 2, H = sheet::MixedHeight / 2;
    const int count = static_cast<int>(frames.size());
    std::vector<uint8_t> rgb(static_cast<size_t>(count * W * H * 3));
    for (int f = 0; f < count; ++f) {
        const std::vector<uint8_t> half = sheet::HalfSize(frames[static_cast<size_t>(f)]);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W * 3; ++x)
                rgb[static_cast<size_t>((y * count * W + f * W) * 3 + x)] =
                    half[static_cast<size_t>(y * W * 3 + x)];
    }
    return WritePpm(path, count * W, H, rgb);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LIST TILES-DIR < frames.rgb\n", argv[0]);
        return 1;
    }
    std::vector<Sample> samples;
    if (std::FILE* list = std::fopen(argv[1], "r")) {
        Sample s;
        while (std::fscanf(list, "%lf %d %d", &s.time, &s.segment, &s.role) == 3)
            samples.push_back(s);
        std::fclose(list);
    }
    if (samples.empty()) {
        std::fprintf(stderr, "%s: no samples in %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::string tiles = argv[2];
    std::map<int, SegmentTotals> segments;
    std::vector<uint8_t> shot(sheet::ShotBytes);
    MixedFrame previous;
    bool havePrevious = false;
    int tile = 0;
    // Black stretches after the opening fade-in (tick 135).
    constexpr double FadeInEnd = 135 * 39973.0 / 1193182.0;
    constexpr double FinaleCheck = 6288 * 39973.0 / 1193182.0;
    double blackStart = -1.0, longestBlack = 0.0, longestStart = 0.0, finaleContrast = -1.0;
    std::vector<std::pair<double, double>> blackRuns;
    std::vector<std::pair<double, double>> finale;
    for (size_t n = 0; n < samples.size(); ++n) {
        const Sample& s = samples[n];
        if (std::fread(shot.data(), 1, shot.size(), stdin) != shot.size()) {
            std::fprintf(stderr, "%s: only %zu of %zu frames on input\n", argv[0], n,
                         samples.size());
            return 1;
        }
        const MixedFrame mixed = sheet::MixScreenshot(shot.data());
        const sheet::FrameStats stats = sheet::Measure(mixed);
        SegmentTotals& t = segments[s.segment];
        t.first = std::fmin(t.first, s.time);
        t.last = std::fmax(t.last, s.time);
        ++t.frames;
        t.luminance += stats.luminance;
        t.contrast += stats.contrast;
        t.saturation += stats.saturation;
        t.black += stats.black;
        if (stats.contrast >= 5.0) {
            t.aliasing += stats.aliasing;
            ++t.aliased;
        }
        sheet::AddToHistogram(mixed, t.histogram);
        if (havePrevious && samples[n - 1].segment == s.segment &&
            s.time - samples[n - 1].time < 0.15) {
            t.motion += sheet::Motion(previous, mixed);
            ++t.moving;
        }
        if ((s.role & TileRole) != 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/%03d.ppm", tile++);
            if (!WritePpm(tiles + name, sheet::MixedWidth, sheet::MixedHeight, mixed.rgb)) return 1;
        }
        if (s.time > FadeInEnd) {
            const bool black = stats.black > 0.6;
            if (black && blackStart < 0.0) blackStart = s.time;
            if (!black && blackStart >= 0.0) {
                const double length = s.time - blackStart;
                if (length > longestBlack) longestBlack = length, longestStart = blackStart;
                if (length >= 1.0) blackRuns.push_back({blackStart, s.time});
                blackStart = -1.0;
            }
        }
        if (s.time >= FinaleCheck - 0.05 && finaleContrast < 0.0) finaleContrast = stats.contrast;
        if (s.segment == 24 && std::fabs(s.time * 2.0 - std::round(s.time * 2.0)) < 0.01)
            finale.push_back({s.time, stats.contrast});
        previous = mixed;
        havePrevious = true;
        if ((s.role & StripRole) != 0) t.strip.push_back(mixed);
    }
    std::printf("seg  seconds        mean  contr  satur  black  motion  alias  like-prev\n");
    const sheet::Histogram* before = nullptr;
    for (auto& [segment, t] : segments) {
        const double k = 1.0 / t.frames;
        const double like = before == nullptr ? 0.0 : sheet::Likeness(*before, t.histogram);
        std::printf("%3d  %6.1f-%6.1f  %5.1f  %5.1f  %5.1f  %4.0f%%  %5.1f%%  %5.1f  %5.0f%%\n",
                    segment, t.first, t.last, t.luminance * k, t.contrast * k, t.saturation * k,
                    100.0 * t.black * k, t.moving > 0 ? 100.0 * t.motion / t.moving : 0.0,
                    t.aliased > 0 ? t.aliasing / t.aliased : 0.0, 100.0 * like);
        before = &t.histogram;
        char name[32];
        std::snprintf(name, sizeof name, "/strip-%02d.ppm", segment);
        if (!WriteStrip(tiles + name, t.strip)) return 1;
    }
    if (blackStart >= 0.0 && samples.back().time - blackStart > longestBlack)
        longestBlack = samples.back().time - blackStart, longestStart = blackStart;
    std::printf("longest stretch more than 60%% black after the fade-in: %.1f s from %.1f s\n",
                longestBlack, longestStart);
    for (const auto& [from, to] : blackRuns)
        std::printf("  black %.1f-%.1f s (%.1f s)\n", from, to, to - from);
    std::printf("finale contrast at tick 6288 (%.2f s): %.1f\n", FinaleCheck, finaleContrast);
    std::printf("finale contrast every 0.5 s:");
    for (const auto& [time, contrast] : finale) std::printf(" %.1f:%.0f", time, contrast);
    std::printf("\n");
    return 0;
}
