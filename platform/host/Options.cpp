/*
 * Turns the command line into a HostOptions or a one-line error. ParseOptions walks the arguments
 * once from left to right, checking each value as it is read; a later value replaces an earlier
 * one, except that screenshot times add up. Checks that involve several options run after the
 * loop, when their order on the command line no longer matters. Among these, --record comes first
 * because it changes options that the later checks read. CheckShowTimes may also alter the
 * options, dropping a --seconds that reaches the show's end.
 */
#include "platform/host/Options.h"

#include "startup/Clock.h"
#include "startup/Timeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace orv {

// Derived from the timeline, so the limits in CheckShowTimes and the default end of the progress
// bar follow any change there.
const double ShowLengthSeconds = ClosingEndTick / TicksPerSecond;

namespace {

// from_chars stops at the first character that does not fit, so the end must be compared as well:
// "70x" parses as 70 but is refused. A sign, leading space or a value above 32 bits fails too.
// After a refusal `out` may already have changed, so callers must give up on false.
bool ParseUnsigned(const std::string& text, uint32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Takes bare digits only: "220" gives 0x220, while "0x220" stops at the x and is refused.
bool ParseHex(const std::string& text, uint32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// from_chars also accepts "inf" and "nan", which isfinite turns away. Text without a number fails
// through ec.
bool ParseSeconds(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) && out >= 0;
}

// A value from the command line as an error message may show it: on one line, printable.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // Where char is signed, the bytes of a UTF-8 name are negative; without the cast they would
    // all count as below 0x20 and turn into question marks.
    for (char c : text)
        quoted.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    return quoted + "'";
}

// Later than any show: keeps tick counts of screenshot times within 32 bits.
constexpr double LatestScreenshot = 1e6;

bool ParseSecondsList(const std::string& text, std::vector<double>& out) {
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        double seconds = 0;
        // For the last piece comma is npos, and substr clips the huge count to the rest of the
        // text. "5,12.5" gives two times; "5,,7" or a trailing comma leaves a piece without a
        // number and is refused.
        if (!ParseSeconds(text.substr(start, comma - start), seconds) || seconds > LatestScreenshot)
            return false;
        out.push_back(seconds);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

std::string SecondsText(double seconds) {
    char text[32];
    // %.6g drops trailing zeros, so 12.5 reads "12.5 s" and 60 reads "60 s".
    std::snprintf(text, sizeof text, "%.6g s", seconds);
    return text;
}

// Show times against the show's length: an end beyond it is the show's own end; a start, a
// screenshot or an end that leaves nothing to show is refused. Empty when all is well.
std::string CheckShowTimes(HostOptions& o) {
    const std::string end = "the show's end at " + SecondsText(ShowLengthSeconds);
    if (o.startSeconds >= ShowLengthSeconds)
        return "--start " + SecondsText(o.startSeconds) + " is at or after " + end;
    // Equal times are refused as well, so --seconds 0 fails even without --start.
    if (o.seconds && *o.seconds <= o.startSeconds)
        return "--seconds " + SecondsText(*o.seconds) + " leaves nothing to show after --start " +
               SecondsText(o.startSeconds);
    // From here on such a value looks as if --seconds had not been given: main installs no early
    // Escape, and the message below names the show's own end.
    if (o.seconds && *o.seconds >= ShowLengthSeconds) o.seconds.reset();
    // A screenshot exactly at the end passes this check; only later ones are refused.
    const double last = o.seconds.value_or(ShowLengthSeconds);
    for (double at : o.screenshotAt)
        if (at > last)
            return "--screenshot-at " + SecondsText(at) + " is after " +
                   (o.seconds ? "the end --seconds sets" : end);
    return {};
}

} // namespace

const char* UsageText() {
    return "usage: orv [options]\n"
           "  --headless              no window (automatic when there is no display)\n"
           "  --deterministic         every frame takes exactly 1/fps of show time\n"
           "  --fps N|unlimited       frames drawn per second (default 70)\n"
           "  --sound gus|sb|sbpro|none\n"
           "                          answer the sound card menu\n"
           "  --seconds N             end the show after N seconds, as Escape would\n"
           "  --wav FILE              record what the sound card plays\n"
           "  --render-module FILE.s3m\n"
           "                          play a module through the show's player into the --wav\n"
           "                          file as fast as possible, without the show; --seconds sets\n"
           "                          its length (default: to the song's end)\n"
           "  --card gus|sb|sbpro     the card --render-module plays through (default sb)\n"
           "  --scale N               window of N x 400 lines (default: the largest that fits)\n"
           "  --fullscreen            start in fullscreen (F11 or Alt+Enter toggle it)\n"
           "  --filter none|crt       show the scanlines as they are, or blended as a CRT does\n"
           "  --screenshot-at S[,S...]\n"
           "                          PNG of the screen at each S seconds of show time\n"
           "  --screenshot-dir DIR    where screenshots go (default: the current directory;\n"
           "                          F12 in the window takes one too)\n"
           "  --sb-card pro|sb|none   the installed Sound Blaster (default pro)\n"
           "  --sb-port HEX           its I/O port (default 220)\n"
           "  --sb-irq N              its IRQ line (default 7)\n"
           "  --gus-card gus|none     the installed Gravis UltraSound (default gus)\n"
           "  --gus-port HEX          its I/O port (default 240)\n"
           "  --gus-irq N             its IRQ line (default 11)\n"
           "  --record FILE.mp4       record the show (picture and sound) instead of showing it\n"
           "  --start S               run unseen up to S seconds of show time, then watch,\n"
           "                          hear or record from there\n"
           "  --help, --version\n";
}

// Expects the arguments without the program's name. On an error the options hold whatever was read
// up to that point, so the caller must look at the error before using them.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    HostOptions& o = parsed.options;
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves the loop past it, whatever it looks like: in "--wav
        // --headless" the file name is "--headless". Returns nullptr when the list has ended. Call
        // it just once per option.
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        if (arg == "--help" || arg == "-h") {
            // Only sets a flag. Parsing goes on, so a mistake further along is reported in place
            // of the help.
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--deterministic") {
            o.deterministic = true;
        } else if (arg == "--fps") {
            const std::string* v = value();
            if (!v) return fail("--fps needs a number or 'unlimited'");
            if (*v == "unlimited") {
                // Zero stands for unlimited inside the program, which is why a typed 0 is refused
                // below.
                o.fps = 0;
            } else if (!ParseUnsigned(*v, o.fps) || o.fps == 0 || o.fps > 10000) {
                return fail("--fps takes a number from 1 to 10000 or 'unlimited', not " +
                            Quoted(*v));
            }
        } else if (arg == "--sound") {
            const std::string* v = value();
            if (!v) return fail("--sound needs gus, sb, sbpro or none");
            if (*v == "gus")
                o.sound = SoundChoice::UltraSound;
            else if (*v == "sb")
                o.sound = SoundChoice::SoundBlaster;
            else if (*v == "sbpro")
                o.sound = SoundChoice::SoundBlasterPro;
            else if (*v == "none")
                o.sound = SoundChoice::None;
            else
                return fail("--sound takes gus, sb, sbpro or none, not " + Quoted(*v));
        } else if (arg == "--seconds") {
            const std::string* v = value();
            double seconds = 0;
            if (!v || !ParseSeconds(*v, seconds))
                return fail("--seconds takes a number of seconds of show time");
            o.seconds = seconds;
        } else if (arg == "--wav") {
            const std::string* v = value();
            if (!v || v->empty()) return fail("--wav needs a file name");
            o.wavPath = *v;
        } else if (arg == "--scale") {
            const std::string* v = value();
            // Zero is the default that means "fit the screen" and cannot be given explicitly.
            if (!v || !ParseUnsigned(*v, o.scale) || o.scale == 0 || o.scale > 16)
                return fail("--scale takes a whole number from 1 to 16");
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--filter") {
            const std::string* v = value();
            if (v && *v == "none")
                o.filter = ScreenFilter::None;
            else if (v && *v == "crt")
                o.filter = ScreenFilter::Crt;
            else
                return fail("--filter takes none or crt");
        } else if (arg == "--screenshot-at") {
            const std::string* v = value();
            // Appends to the list, so the option may be repeated; the times need not be in order,
            // as TimedRetraces sorts them.
            if (!v || !ParseSecondsList(*v, o.screenshotAt))
                return fail("--screenshot-at takes seconds of show time, separated by commas");
        } else if (arg == "--record") {
            const std::string* v = value();
            if (!v || v->empty()) return fail("--record needs a file name");
            o.recordPath = *v;
        } else if (arg == "--start") {
            const std::string* v = value();
            if (!v || !ParseSeconds(*v, o.startSeconds))
                return fail("--start takes a number of seconds of show time");
        } else if (arg == "--screenshot-dir") {
            const std::string* v = value();
            if (!v || v->empty()) return fail("--screenshot-dir needs a directory");
            o.screenshotDir = *v;
        } else if (arg == "--render-module") {
            const std::string* v = value();
            if (!v || v->empty()) return fail("--render-module needs an S3M file");
            o.renderModulePath = *v;
        } else if (arg == "--card") {
            const std::string* v = value();
            if (v && *v == "gus")
                o.renderCard = SoundChoice::UltraSound;
            else if (v && *v == "sb")
                o.renderCard = SoundChoice::SoundBlaster;
            else if (v && *v == "sbpro")
                o.renderCard = SoundChoice::SoundBlasterPro;
            else
                return fail("--card takes gus, sb or sbpro");
        } else if (arg == "--sb-card") {
            const std::string* v = value();
            if (v && (*v == "pro" || *v == "sb")) {
                // Starts from the present card to keep a port or IRQ given earlier: "--sb-port 240
                // --sb-card sb" stays at 240h. After "none" it starts from the defaults again.
                SoundBlasterConfig card = o.soundBlaster.value_or(SoundBlasterConfig{});
                card.pro = *v == "pro";
                o.soundBlaster = card;
            } else if (v && *v == "none") {
                // Discards the port and IRQ along with the card, unlike --gus-card none below,
                // which only clears a flag and keeps both.
                o.soundBlaster.reset();
            } else {
                return fail("--sb-card takes pro, sb or none");
            }
        } else if (arg == "--gus-card") {
            const std::string* v = value();
            if (!v || (*v != "gus" && *v != "none")) return fail("--gus-card takes gus or none");
            o.ultraSound.installed = *v == "gus";
        } else if (arg == "--sb-port" || arg == "--sb-irq" || arg == "--gus-port" ||
                   arg == "--gus-irq") {
            const std::string* v = value();
            uint32_t n = 0;
            bool port = arg.ends_with("-port");
            bool gus = arg.starts_with("--gus");
            // A port must be a multiple of 16 that fits 16 bits: 240 passes, 245 fails on its low
            // digit. The IRQ is read as decimal. These ranges also make the narrowing casts below
            // lossless.
            bool ok = v && (port ? ParseHex(*v, n) && n <= 0xFFF0 && (n & 0xF) == 0
                                 : ParseUnsigned(*v, n) && n >= 2 && n <= 15);
            if (!ok)
                return fail(port
                                ? arg + " takes a hexadecimal port such as " + (gus ? "240" : "220")
                                : arg + " takes an IRQ line from 2 to 15");
            // Must come before the references below, because soundBlaster may hold no card to
            // refer to. It judges by the options read so far: "--sb-card none --sb-port 240" is
            // refused, while the reverse order is accepted and ends with no card.
            if (gus ? !o.ultraSound.installed : !o.soundBlaster)
                return fail(arg + " names no card after " + (gus ? "--gus-card" : "--sb-card") +
                            " none");
            // These are references into the options, so the assignment below sets the chosen
            // card's own field. Only one of the two is written.
            uint16_t& cardPort = gus ? o.ultraSound.port : o.soundBlaster->port;
            uint8_t& cardIrq = gus ? o.ultraSound.irq : o.soundBlaster->irq;
            if (port)
                cardPort = static_cast<uint16_t>(n);
            else
                cardIrq = static_cast<uint8_t>(n);
        } else {
            return fail("unknown option " + Quoted(arg) + " (try --help)");
        }
    }
    if (!o.recordPath.empty()) {
        // A recording is made in virtual time, as fast as the machine allows, without a window.
        o.headless = true;
        // Set before the general check below. The --fps test here comes first so that the message
        // names --record, which the user typed, and not --deterministic, which they may not have.
        o.deterministic = true;
        if (o.fps == 0)
            return fail("--record draws a fixed number of frames a second, not 'unlimited'");
    }
    if (o.deterministic && o.fps == 0)
        return fail("--deterministic needs a frame rate: --fps unlimited is realtime only");
    // Show times are not checked when a module is rendered: there --seconds is the length of the
    // recording and may exceed the show's length.
    if (o.renderModulePath.empty()) {
        if (std::string error = CheckShowTimes(o); !error.empty()) return fail(error);
    } else {
        if (o.wavPath.empty()) return fail("--render-module writes to the file --wav names");
        if (o.sound != SoundChoice::Ask)
            return fail("--render-module takes its card from --card, not --sound");
        // Tests the installed cards as they stand after the whole command line, so --card may come
        // before or after --sb-card and --gus-card.
        if (o.renderCard == SoundChoice::UltraSound ? !o.ultraSound.installed : !o.soundBlaster)
            return fail("--render-module: the card --card names is not installed");
    }
    return parsed;
}

} // namespace orv
