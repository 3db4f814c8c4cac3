/*
 * Turns the command line into HostOptions by way of one table, whose rows pair an option's texts
 * with a function that stores its value. ParseOptions looks up each argument, applies the rows in
 * command-line order and stops at the first error; rules that join several options are checked
 * after the last argument, so they hold in whatever order the options came. UsageText and
 * OptionHelps read the same rows, so a new row reaches the parser and the help texts together. A
 * row may write to the options before it refuses a value, so they count only when the error is
 * empty.
 */
#include "host/cli/Options.h"

#include "startup/ShowTime.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace orv {

namespace {

// The whole text must be digits of the base: signs, spaces and a "0x" prefix are refused. `out`
// may change even on failure, as "12x" stores 12 before the leftover "x" is noticed.
bool ParseUnsigned(const std::string& text, uint32_t& out, int base = 10) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Later than any show by far, and small enough that every conversion stays within 64 bits.
constexpr uint64_t LatestShowTime = 1000000ull * 1000000;

// Appends to `out`, so repeating the option adds more times, in the order given. An empty piece,
// as in "1,,2" or after a trailing comma, fails because ParseShowTime refuses empty text.
bool ParseShowTimeList(const std::string& text, std::vector<uint64_t>& out) {
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::optional<uint64_t> time = ParseShowTime(text.substr(start, comma - start));
        if (!time) return false;
        out.push_back(*time);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Reads hexadecimal without a prefix, so "220" is 0x220. The port must be a multiple of 16 no
// higher than 0xFFF0, which also makes the narrowing to 16 bits lossless; `port` is untouched on
// failure.
bool ParsePort(const std::string& text, uint16_t& port) {
    uint32_t n = 0;
    if (!ParseUnsigned(text, n, 16) || n > 0xFFF0 || (n & 0xF) != 0) return false;
    port = static_cast<uint16_t>(n);
    return true;
}

// The range is checked on the wide number before narrowing, so 258 is refused instead of wrapping
// round to 2.
bool ParseIrq(const std::string& text, uint8_t& irq) {
    uint32_t n = 0;
    if (!ParseUnsigned(text, n) || n < 2 || n > 15) return false;
    irq = static_cast<uint8_t>(n);
    return true;
}

// One option: its name, the value it takes (none for a switch), what --help says of it, and what
// it does to the options; `apply` returns false when the value is not one it takes, and `takes`
// then says what it does take.
struct OptionSpec {
    const char* name;
    const char* value;
    const char* help;
    const char* takes;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Switches are
    // called with an empty value and their result is ignored.
    bool (*apply)(HostOptions& o, const std::string& value);
};

bool SetSound(HostOptions& o, const std::string& v) {
    if (v == "gus")
        o.sound = SoundChoice::UltraSound;
    else if (v == "sb")
        o.sound = SoundChoice::SoundBlaster;
    else if (v == "sbpro")
        o.sound = SoundChoice::SoundBlasterPro;
    else if (v == "none")
        o.sound = SoundChoice::None;
    else
        return false;
    return true;
}

bool SetSbCard(HostOptions& o, const std::string& v) {
    if (v == "none") {
        o.soundBlaster.reset();
        return true;
    }
    if (v != "pro" && v != "sb") return false;
    // An installed card keeps the port and IRQ given so far: "--sb-port 240 --sb-card sb" changes
    // only the model. After "none" there is nothing to keep, and the card starts again from the
    // defaults.
    SoundBlasterConfig card = o.soundBlaster.value_or(SoundBlasterConfig{});
    card.pro = v == "pro";
    o.soundBlaster = card;
    return true;
}

bool NonEmpty(const std::string& v, std::string& out) {
    out = v;
    return !v.empty();
}

// The order of the rows is the order in --help and the manual page. A row with a null `value` is a
// switch; one with a value also needs `takes`, which the error messages print.
const OptionSpec Options[] = {
    {"--headless", nullptr, "no window (automatic when there is no display)", nullptr,
     [](HostOptions& o, const std::string&) { return o.headless = true; }},
    {"--deterministic", nullptr, "every frame takes exactly 1/fps of show time", nullptr,
     [](HostOptions& o, const std::string&) { return o.deterministic = true; }},
    {"--fps", "N|unlimited", "frames drawn per second (default 70)",
     "a number from 1 to 10000 or 'unlimited'",
     [](HostOptions& o, const std::string& v) {
         // Zero stands for unlimited inside HostOptions, which is why a typed 0 falls outside the
         // accepted range below.
         if (v == "unlimited") {
             o.fps = 0;
             return true;
         }
         return ParseUnsigned(v, o.fps) && o.fps >= 1 && o.fps <= 10000;
     }},
    {"--sound", "gus|sb|sbpro|none", "answer the sound card menu", "gus, sb, sbpro or none",
     SetSound},
    {"--seconds", "N", "end the show after N seconds, as Escape would",
     "a number of seconds of show time",
     [](HostOptions& o, const std::string& v) { return bool(o.seconds = ParseShowTime(v)); }},
    {"--start", "S",
     "run unseen up to S seconds of show time, then watch, hear or record from there",
     "a number of seconds of show time",
     [](HostOptions& o, const std::string& v) {
         // The option's field is a plain number, so the parse result is kept apart to tell a valid
         // 0 from a failure.
         const std::optional<uint64_t> time = ParseShowTime(v);
         o.start = time.value_or(0);
         return time.has_value();
     }},
    {"--wav", "FILE", "record what the sound card plays", "a file name",
     [](HostOptions& o, const std::string& v) { return NonEmpty(v, o.wavPath); }},
    {"--record", "FILE.mp4", "record the show (picture and sound) instead of showing it",
     "a file name", [](HostOptions& o, const std::string& v) { return NonEmpty(v, o.recordPath); }},
    {"--render-module", "FILE.s3m",
     "play a module through the player into the --wav file as fast as possible, without the "
     "show, on the card --sound names (default sb); --seconds sets its length (default: to the "
     "song's end)",
     "an S3M file",
     [](HostOptions& o, const std::string& v) { return NonEmpty(v, o.renderModulePath); }},
    {"--scale", "N", "window of N x 400 lines (default: the largest that fits)",
     "a whole number from 1 to 16",
     [](HostOptions& o, const std::string& v) {
         return ParseUnsigned(v, o.scale) && o.scale >= 1 && o.scale <= 16;
     }},
    {"--fullscreen", nullptr, "start in fullscreen (F11 or Alt+Enter toggle it)", nullptr,
     [](HostOptions& o, const std::string&) { return o.fullscreen = true; }},
    {"--filter", "none|crt", "show the scanlines as they are, or blended as a CRT does",
     "none or crt",
     [](HostOptions& o, const std::string& v) {
         o.filter = v == "crt" ? ScreenFilter::Crt : ScreenFilter::None;
         return v == "crt" || v == "none";
     }},
    {"--screenshot-at", "S[,S...]", "PNG of the screen at each S seconds of show time",
     "seconds of show time, separated by commas",
     [](HostOptions& o, const std::string& v) { return ParseShowTimeList(v, o.screenshotAt); }},
    {"--screenshot-dir", "DIR",
     "where screenshots go (default: the current directory; F12 in the window takes one too)",
     "a directory",
     [](HostOptions& o, const std::string& v) { return NonEmpty(v, o.screenshotDir); }},
    {"--sb-card", "pro|sb|none", "the installed Sound Blaster (default pro)", "pro, sb or none",
     SetSbCard},
    {"--sb-port", "HEX", "its I/O port (default 220)", "a hexadecimal port such as 220",
     [](HostOptions& o, const std::string& v) {
         // The test comes first because "--sb-card none" empties the optional, and reaching for
         // its port would then be undefined. CardMessage explains this failure to the user.
         return o.soundBlaster && ParsePort(v, o.soundBlaster->port);
     }},
    {"--sb-irq", "N", "its IRQ line (default 7)", "an IRQ line from 2 to 15",
     [](HostOptions& o, const std::string& v) {
         return o.soundBlaster && ParseIrq(v, o.soundBlaster->irq);
     }},
    {"--gus-card", "gus|none", "the installed Gravis UltraSound (default gus)", "gus or none",
     [](HostOptions& o, const std::string& v) {
         // Only the flag changes here, so a port or IRQ set earlier survives "none" followed by
         // "gus", unlike the Sound Blaster's.
         o.ultraSound.installed = v == "gus";
         return v == "gus" || v == "none";
     }},
    {"--gus-port", "HEX", "its I/O port (default 240)", "a hexadecimal port such as 240",
     [](HostOptions& o, const std::string& v) {
         return o.ultraSound.installed && ParsePort(v, o.ultraSound.port);
     }},
    {"--gus-irq", "N", "its IRQ line (default 11)", "an IRQ line from 2 to 15",
     [](HostOptions& o, const std::string& v) {
         return o.ultraSound.installed && ParseIrq(v, o.ultraSound.irq);
     }},
    {"--help", nullptr, "the options and what they do", nullptr,
     [](HostOptions& o, const std::string&) { return o.help = true; }},
    {"--version", nullptr, "the program's version", nullptr,
     [](HostOptions& o, const std::string&) { return o.version = true; }},
};

// Names must match exactly, so neither "--fps=60" nor a shortened name is found. The result points
// into the static table and stays valid; nullptr means unknown.
const OptionSpec* FindOption(const std::string& name) {
    for (const OptionSpec& spec : Options)
        if (name == spec.name) return &spec;
    // The alias -h is kept out of the table and so does not appear in the help.
    return name == "-h" ? FindOption("--help") : nullptr;
}

// A value from the command line as an error message may show it: on one line, printable.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // The cast matters where char is signed: bytes of 0x80 and up would be negative, count as
    // control characters and turn UTF-8 names into question marks.
    for (char c : text)
        quoted.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    return quoted + "'";
}

// Why a card option failed: a port or IRQ for a card that --...-card none removed says so.
std::string CardMessage(const OptionSpec& spec, const HostOptions& o) {
    // Called only after a row refused its value. An empty result means the card is there and the
    // value itself was wrong, so the general message applies.
    const std::string name = spec.name;
    const bool gus = name.starts_with("--gus-");
    const bool removed = gus ? !o.ultraSound.installed : !o.soundBlaster;
    if ((name.ends_with("-port") || name.ends_with("-irq")) && removed)
        return name + " names no card after " + (gus ? "--gus-card" : "--sb-card") + " none";
    return "";
}

} // namespace

// Works in integers throughout, so no decimal is rounded. "12.5" gives whole = 12 and, from the
// digit 5 at scale 100000, fraction = 500000: together 12500000.
std::optional<uint64_t> ParseShowTime(const std::string& text) {
    uint64_t whole = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
        // Checked after each digit, so a long row of digits is refused before the multiplication
        // could overflow.
        if (whole > LatestShowTime / MicrosecondsPerSecond) return std::nullopt;
    }
    const size_t wholeDigits = i;
    uint64_t fraction = 0;
    uint64_t scale = MicrosecondsPerSecond;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Six decimals bring the scale down to 1, and a seventh is refused even when it is 0.
            if (scale == 1) return std::nullopt; // finer than a microsecond
            scale /= 10;
            fraction += static_cast<uint64_t>(text[i] - '0') * scale;
        }
        // Digits may be missing on one side of the point, as in ".5" or "12.", but not on both.
        if (i == wholeDigits + 1 && wholeDigits == 0) return std::nullopt; // "." alone
    }
    // Whatever stopped the scan early, such as a sign, a space, a letter or a second point, makes
    // the text invalid.
    if (i != text.size() || text.empty()) return std::nullopt;
    return whole * MicrosecondsPerSecond + fraction;
}

// Cuts to milliseconds without rounding: 1999999 becomes "1.999". Times less than a millisecond
// apart can therefore give the same text.
std::string FormatShowTime(uint64_t microseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64 ".%03" PRIu64, microseconds / MicrosecondsPerSecond,
                  microseconds % MicrosecondsPerSecond / 1000);
    return text;
}

// The help texts start at column 26. An option whose name and value leave less than two spaces
// before it, such as "--sound gus|sb|sbpro|none" with 27 characters, has its help start on the
// next line.
std::string UsageText() {
    constexpr size_t Column = 26;
    constexpr size_t Width = 96;
    std::string text = "usage: orv [options]\n";
    for (const OptionSpec& spec : Options) {
        std::string line = std::string("  ") + spec.name;
        if (spec.value) line += std::string(" ") + spec.value;
        line += line.size() + 2 <= Column ? std::string(Column - line.size(), ' ')
                                          : "\n" + std::string(Column, ' ');
        // Words flow into the help column, wrapped before the right margin.
        size_t column = Column;
        std::string word;
        // The added space ends the last word, so the loop writes it out like the others.
        const std::string help = std::string(spec.help) + " ";
        for (char c : help) {
            if (c != ' ') {
                word.push_back(c);
                continue;
            }
            // A column beyond the start means the line already holds a word. Without that
            // condition a word too long for the width would leave an empty line before it.
            if (column + word.size() > Width && column > Column) {
                line += "\n" + std::string(Column, ' ');
                column = Column;
            } else if (column > Column) {
                line.push_back(' ');
                ++column;
            }
            line += word;
            column += word.size();
            word.clear();
        }
        text += line + "\n";
    }
    return text;
}

std::vector<OptionHelp> OptionHelps() {
    std::vector<OptionHelp> helps;
    // The pointers lead to string literals in the table, so the returned entries stay valid for
    // the whole run.
    for (const OptionSpec& spec : Options) helps.push_back({spec.name, spec.value, spec.help});
    return helps;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    HostOptions& o = parsed.options;
    // Returns a copy of `parsed` with the message set; the options read before the error are still
    // in it.
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const OptionSpec* spec = FindOption(args[i]);
        if (!spec) return fail("unknown option " + Quoted(args[i]) + " (try --help)");
        if (!spec->value) {
            spec->apply(o, "");
            continue;
        }
        if (i + 1 >= args.size()) return fail(std::string(spec->name) + " needs " + spec->takes);
        // The next argument is the value whatever it looks like: "--wav --headless" names a file
        // called "--headless".
        const std::string& value = args[++i];
        if (!spec->apply(o, value)) {
            // Asked first, because "takes a hexadecimal port, not '240'" would mislead when the
            // real trouble is a removed card.
            const std::string card = CardMessage(*spec, o);
            if (!card.empty()) return fail(card);
            return fail(std::string(spec->name) + " takes " + spec->takes + ", not " +
                        Quoted(value));
        }
    }
    if (!o.recordPath.empty()) {
        // A recording is made in virtual time, as fast as the machine allows, without a window.
        o.headless = true;
        // Set before the check of --deterministic below, but the frame rate is tested here first
        // so that the message names the option the user typed.
        o.deterministic = true;
        if (o.fps == 0)
            return fail("--record draws a fixed number of frames a second, not 'unlimited'");
    }
    if (o.deterministic && o.fps == 0)
        return fail("--deterministic needs a frame rate: --fps unlimited is realtime only");
    if (!o.renderModulePath.empty()) {
        if (o.wavPath.empty()) return fail("--render-module writes to the file --wav names");
        if (o.sound == SoundChoice::None)
            return fail("--render-module plays through a card: --sound gus, sb or sbpro");
        // With no --sound the choice is still Ask, which takes the Sound Blaster side here, in
        // line with the default that the help states.
        if (o.sound == SoundChoice::UltraSound ? !o.ultraSound.installed : !o.soundBlaster)
            return fail("--render-module plays through the card --sound names, and none is "
                        "installed");
        // An explicit "--start 0" passes, being the same as the default.
        if (!o.recordPath.empty() || o.start != 0 || !o.screenshotAt.empty())
            return fail("--render-module plays the music alone: --record, --start and "
                        "--screenshot-at have no show to take");
    }
    return parsed;
}

} // namespace orv
