#include "content/music/Tempo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace orv::music {
namespace {

constexpr double ClockTickUs = 1e6 * 39973 / 1193182;
constexpr uint32_t MixRate = 22222;
constexpr double DspPeriodUs = 45; // time constant 211
constexpr uint8_t SpeedEffect = 'A' - 'A' + 1;
constexpr uint8_t TempoEffect = 'T' - 'A' + 1;

// Rows that a nudge may move, best first: the last sixteenth of every beat, so that a pattern
// nudged on each beat keeps the same small lilt on every one; then the second, then the rest.
int NudgeRank(int row) {
    constexpr int Rank[] = {3, 1, 2, 0};
    return Rank[row % 4];
}
struct Slot {
    Pattern* pattern;
    int row;
};

// The patterns in playing order: the show starts the song again at its first entry once.
std::vector<int> PlayOrder(const Song& song) {
    std::vector<int> play(song.order.begin(), song.order.end());
    if (!play.empty()) play.insert(play.begin(), play.front());
    return play;
}

struct Clocks {
    double gus = 0, sb = 0;
    void Add(uint8_t speed, uint8_t tempo) {
        gus += speed * UltraSoundTickUs(TickRateOf(tempo));
        sb += speed * SoundBlasterTickUs(TickRateOf(tempo));
    }
};

} // namespace

double UltraSoundTickUs(uint32_t tickRate) {
    auto count = static_cast<uint8_t>(255 - static_cast<uint16_t>(12500 / 2 / tickRate));
    return 2.0 * (256 - count) * 80;
}

double SoundBlasterTickUs(uint32_t tickRate) {
    return (MixRate / tickRate) * DspPeriodUs;
}

void PlanTempo(Song& song, const ScriptTimes& script) {
    std::vector<int> play = PlayOrder(song);
    for (Pattern& pattern : song.patterns) {
        pattern.speed.assign(PatternRows, 0);
        pattern.tempo.assign(PatternRows, BaseTempo);
    }
    // Target of each playing position that a segment starts, in microseconds.
    auto targetOf = [&](std::size_t position) -> double {
        const Pattern& pattern = song.patterns[play[position]];
        int segment = pattern.segment;
        if (position == 1) segment = song.patterns[play[0]].segment + 1;
        if (segment == Pattern::ScriptEnd) return script.end * ClockTickUs;
        if (segment <= 0) return -1;
        if (static_cast<std::size_t>(segment) >= script.segmentStart.size())
            throw std::runtime_error("pattern " + pattern.name + ": no segment " +
                                     std::to_string(segment));
        return script.segmentStart[segment] * ClockTickUs;
    };

    auto nextTarget = [&](std::size_t position) {
        std::size_t next = position + 1;
        while (next < play.size() && targetOf(next) < 0) ++next;
        return next;
    };
    // A section of one pattern that holds a stretched row: it has few rows to take the stretch
    // back with.
    auto stretchedSection = [&](std::size_t from, std::size_t to) {
        if (to != from + 1 || from >= play.size()) return false;
        const Pattern& pattern = song.patterns[play[from]];
        return std::find(pattern.stretched.begin(), pattern.stretched.end(), true) !=
               pattern.stretched.end();
    };

    // The UltraSound's first tick comes after half of one.
    Clocks clocks;
    clocks.gus = -UltraSoundTickUs(TickRateOf(BaseTempo)) / 2;
    std::size_t position = 0;
    while (position < play.size()) {
        // The rows up to the next position that has a target.
        std::size_t next = nextTarget(position);
        std::vector<Slot> free;
        Clocks fixed = clocks;
        for (std::size_t p = position; p < next; ++p) {
            Pattern& pattern = song.patterns[play[p]];
            bool planned = pattern.speed[0] != 0;
            for (int row = 0; row < pattern.rows; ++row) {
                if (!planned) {
                    if (pattern.stretched[row]) {
                        pattern.speed[row] = StretchSpeed;
                        pattern.tempo[row] = StretchTempo;
                    } else {
                        pattern.speed[row] = Speed;
                        free.push_back({&pattern, row});
                    }
                }
                fixed.Add(pattern.speed[row], pattern.tempo[row]);
            }
        }
        if (next < play.size()) {
            // Nudge rows quicker or slower until the worse card is as close as it gets.
            double target = targetOf(next);
            auto nudge = [](uint8_t tempo, double (*tickUs)(uint32_t)) {
                return Speed * (tickUs(TickRateOf(tempo)) - tickUs(TickRateOf(BaseTempo)));
            };
            auto ends = [&](int rows) {
                uint8_t tempo = rows > 0 ? SlowTempo : QuickTempo;
                Clocks end = fixed;
                end.gus += std::abs(rows) * nudge(tempo, UltraSoundTickUs);
                end.sb += std::abs(rows) * nudge(tempo, SoundBlasterTickUs);
                return end;
            };
            auto miss = [&](int rows) {
                Clocks end = ends(rows);
                return std::max(std::fabs(end.gus - target), std::fabs(end.sb - target));
            };
            // A millisecond closer is not worth another nudged row.
            constexpr double SlackUs = 1000;
            int count = static_cast<int>(free.size());
            int best = 0;
            for (int rows = -count; rows <= count; ++rows)
                if (miss(rows) < miss(best) - SlackUs ||
                    (miss(rows) < miss(best) + SlackUs && std::abs(rows) < std::abs(best)))
                    best = rows;
            // A stretched row moves both cards late at once, and a short section would have to
            // take all of that back, running audibly quick. So the start before such a section
            // comes as early as the worse card allows, with a margin, and the start after it as
            // late: the sections on either side share the correction.
            int lean = stretchedSection(position, next)           ? 1
                       : stretchedSection(next, nextTarget(next)) ? -1
                                                                  : 0;
            constexpr double LeanLimitUs = 2.7 * ClockTickUs;
            auto mean = [&](int rows) {
                Clocks end = ends(rows);
                return lean * ((end.gus + end.sb) / 2 - target);
            };
            if (lean != 0)
                for (int rows = -count; rows <= count; ++rows)
                    if (miss(rows) <= LeanLimitUs && mean(rows) > mean(best) + SlackUs) best = rows;
            if (miss(best) > 3 * ClockTickUs)
                throw std::runtime_error("pattern " + song.patterns[play[next]].name +
                                         " cannot start within three clock ticks of its entry");
            std::stable_sort(free.begin(), free.end(), [](const Slot& a, const Slot& b) {
                return NudgeRank(a.row) < NudgeRank(b.row);
            });
            int left = std::abs(best);
            for (std::size_t first = 0; first < free.size() && left > 0;) {
                // Spread evenly over the rows of the best rank still free.
                std::size_t last = first;
                while (last < free.size() &&
                       NudgeRank(free[last].row) == NudgeRank(free[first].row))
                    ++last;
                int here = std::min(left, static_cast<int>(last - first));
                for (int i = 0; i < here; ++i) {
                    const Slot& slot = free[first + (2 * i + 1) * (last - first) / (2 * here)];
                    slot.pattern->tempo[slot.row] = best > 0 ? SlowTempo : QuickTempo;
                }
                left -= here;
                first = last;
            }
        }
        for (std::size_t p = position; p < next; ++p) {
            const Pattern& pattern = song.patterns[play[p]];
            for (int row = 0; row < pattern.rows; ++row)
                clocks.Add(pattern.speed[row], pattern.tempo[row]);
        }
        position = next;
    }
}

void AddTempoEffects(Song& song) {
    std::vector<int> play = PlayOrder(song);
    // The rate in force when each pattern starts: the header's for the first, else the last row
    // played before it.
    std::vector<uint8_t> tempoBefore(song.patterns.size(), BaseTempo);
    for (std::size_t p = 1; p < play.size(); ++p) {
        const Pattern& before = song.patterns[play[p - 1]];
        uint8_t tempo = before.tempo[before.rows - 1];
        if (p > 1 || tempo != BaseTempo) tempoBefore[play[p]] = tempo;
    }
    for (std::size_t index = 0; index < song.patterns.size(); ++index) {
        Pattern& pattern = song.patterns[index];
        for (int row = 0; row < pattern.rows; ++row) {
            std::vector<Cell>& cells = pattern.cells[row];
            auto put = [&](uint8_t effect, uint8_t parameter) {
                // From the last channel down: the low channels carry the melodic effects.
                for (std::size_t c = cells.size(); c-- > 0;)
                    if (cells[c].effect == 0) {
                        cells[c].effect = effect;
                        cells[c].parameter = parameter;
                        return;
                    }
                throw std::runtime_error("pattern " + pattern.name + " row " + std::to_string(row) +
                                         ": no room for its tempo");
            };
            if (row == 0 || pattern.speed[row] != pattern.speed[row - 1])
                put(SpeedEffect, pattern.speed[row]);
            uint8_t before = row == 0 ? tempoBefore[index] : pattern.tempo[row - 1];
            if (pattern.tempo[row] != before) put(TempoEffect, pattern.tempo[row]);
        }
    }
}

std::vector<double> PatternStartsUs(const Song& song, Card card) {
    std::vector<double> starts;
    double time = card == Card::UltraSound ? -UltraSoundTickUs(TickRateOf(BaseTempo)) / 2 : 0;
    for (int index : PlayOrder(song)) {
        starts.push_back(std::max(time, 0.0));
        const Pattern& pattern = song.patterns[index];
        for (int row = 0; row < pattern.rows; ++row) {
            uint32_t rate = TickRateOf(pattern.tempo[row]);
            time += pattern.speed[row] *
                    (card == Card::UltraSound ? UltraSoundTickUs(rate) : SoundBlasterTickUs(rate));
        }
    }
    return starts;
}

} // namespace orv::music
