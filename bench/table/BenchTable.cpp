// The figures that say how fast and how small orv is, each beside a yardstick measured in the same
// run, so that a busy machine weighs on both alike: start-up against /bin/true, module rendering
// against openmpt123, the show and its recording against real time, the window's share of a core,
// each pixel effect against a copy of the same bytes. Every figure is the median of its runs, with
// the lowest and highest ratio beside it.
//
// The viewer's figures (the window's memory over a watched show, the moments', seeks in the window
// and the page, the page's heap) stand beside a baseline's: BENCH_BASELINE names the native build
// of an earlier version and BENCH_BASELINE_WEB its page; BENCH_WEB is this version's page.
//
// Usage: orv-bench-table BUILD_DIR [RUNS [SHOW_SECONDS]]; without SHOW_SECONDS the whole show.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs orv and its yardsticks as child processes, alternating the two where both are programs, and
// turns each pair of measurements into a ratio. Start forks a child and Run waits for it, filling
// a Usage from the kernel's accounting. The Bench methods collect such results into Row values,
// and rows_ gathers these in call order until PrintTable writes them at the end. A measurement
// that fails leaves a row without ratios or adds no row, so the remaining measurements still run.
// Temporary output lives in one folder per process, removed with the Bench.
struct Usage {
    double wall = 0;   // seconds
    double cpu = 0;    // seconds of user and system time, every thread
    double peakMb = 0; // peak resident memory
    bool ok = false;
};

// Joins the two halves of a timeval: 2 s and 500000 us give 2.5.
double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Starts a program without waiting. The caller gets the process id and must reap it, with wait4
// where its resource use is wanted. Standard output goes to the named file, which is truncated
// first, while input and error output are tied to /dev/null. The extra variables are set in the
// child only.
pid_t Start(const std::vector<std::string>& args, const std::string& output,
            const std::vector<std::string>& environment = {}) {
    const pid_t pid = fork();
    // Only the child goes past this line; the parent leaves with the child's id.
    if (pid != 0) return pid;
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out, 1);
    dup2(null, 2);
    // putenv keeps the pointer it is given instead of copying the text. The strings outlive the
    // call because the child goes straight on to replace itself.
    for (const auto& variable : environment) putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    // Searches PATH for a name without a slash, which is how openmpt123, Xvfb and node are found.
    // It returns only when the program could not be started.
    execvp(argv[0], argv.data());
    // _exit skips the exit handlers and the stdio buffers inherited from the parent, which would
    // otherwise be flushed twice. Code 127 makes Run report the missing program as a failure.
    _exit(127);
}

// Runs a program to its end and measures it. A failure is reported on standard error unless the
// caller expects it, as the polling in WindowPeakMb does; the measurements are returned either
// way, so callers check ok before using them.
Usage Run(const std::vector<std::string>& args, const std::string& output = "/dev/null",
          bool reportFailure = true) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Start(args, output);
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and returns that child's own resource use, so earlier children do not
    // add to the figures.
    wait4(pid, &status, 0, &usage);
    Usage u;
    u.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    u.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    // Linux gives ru_maxrss in kilobytes.
    u.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
    // A child ended by a signal has no exit code and counts as failed, like one with a non-zero
    // code.
    u.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!u.ok && reportFailure) {
        std::string command;
        for (const auto& a : args) command += a + " ";
        std::fprintf(stderr, "bench: failed: %s\n", command.c_str());
    }
    return u;
}

// Takes its vector by value because it sorts: the callers' lists stay in run order, which the
// pairing of runs depends on. An even count averages the two middle values, so 3, 1, 2, 10 gives
// 2.5. An empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// One line of the table. ours and yardstick are ready-made text, while ratios holds a number per
// run, from which Print derives the median, the spread and the run count. A row left without
// ratios stands for a measurement that gave no result.
struct Row {
    std::string figure, ours, yardstick;
    std::vector<double> ratios;
    std::string meaning; // what the ratio says, and the goal where there is one
};

// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void Print(const std::vector<Row>& rows) {
    std::printf("%-34s %-12s %-24s %8s %15s %5s  %s\n", "figure", "orv", "yardstick", "ratio",
                "lowest-highest", "runs", "");
    for (const Row& r : rows) {
        // Besides showing dashes for a missing result, this keeps the empty list from
        // minmax_element, whose end iterators must not be dereferenced below.
        if (r.ratios.empty()) {
            std::printf("%-34s %-12s %-24s %8s %15s %5s  %s\n", r.figure.c_str(), "-", "-", "-",
                        "-", "0", r.meaning.c_str());
            continue;
        }
        const auto [low, high] = std::minmax_element(r.ratios.begin(), r.ratios.end());
        const std::string spread = Format("%.2f", *low) + "-" + Format("%.2f", *high);
        std::printf("%-34s %-12s %-24s %8.2f %15s %5zu  %s\n", r.figure.c_str(), r.ours.c_str(),
                    r.yardstick.c_str(), Median(r.ratios), spread.c_str(), r.ratios.size(),
                    r.meaning.c_str());
    }
}

// The length in seconds of a PCM WAV file, from its header.
double WavSeconds(const std::string& path) {
    // Relies on the plain layout with a 44-byte header followed by the samples. A file too short
    // for that header gives 0, which Show takes as a failed run.
    std::ifstream file(path, std::ios::binary);
    std::vector<char> header(44);
    if (!file.read(header.data(), 44)) return 0;
    // Reads a little-endian 32-bit number. Each char becomes unsigned first, since a negative one
    // would spread its sign bits over the higher bytes.
    auto word = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(header[at]) |
                                     static_cast<uint8_t>(header[at + 1]) << 8 |
                                     static_cast<uint8_t>(header[at + 2]) << 16 |
                                     static_cast<uint8_t>(header[at + 3]) << 24);
    };
    // Offset 28 holds the bytes per second, which already includes channels and sample width. With
    // 44444 bytes per second, a file of 2666684 bytes has 2666640 of sound and lasts 60 s. A zero
    // rate gives 0 instead of a division by zero.
    const uint32_t byteRate = word(28);
    return byteRate ? static_cast<double>(fs::file_size(path) - 44) / byteRate : 0;
}

// CPU seconds a process has used so far, from /proc/PID/stat.
double ProcessCpu(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The second field is the program's name in parentheses and may itself contain spaces or
    // parentheses, so counting starts after the last one. Skipping two characters lands on field
    // 3, hence the loop's first index.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field); // utime, stime
    // The kernel counts in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s. The total runs
    // from the start of the process, so a caller wanting an interval subtracts two readings.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Holds the settings, the temporary folder and the growing list of rows. The measuring methods are
// independent of each other, and the order in which they are called is the order of the table.
class Bench {
  public:
    // The process id in the folder's name keeps two benches running at once from overwriting each
    // other's files.
    Bench(std::string build, int runs, std::string showSeconds)
        : build_(std::move(build)), orv_(build_ + "/orv"), runs_(runs),
          showSeconds_(std::move(showSeconds)),
          temp_(fs::temp_directory_path() / ("orv-bench-" + std::to_string(getpid()))) {
        fs::create_directories(temp_);
    }
    ~Bench() { fs::remove_all(temp_); }

    // Start-up takes so little time that single runs scatter widely, so it is repeated ten times
    // as often as the rest: 3 runs make 30 pairs. Both programs go through the same fork, exec and
    // wait, so that cost is in both figures.
    void StartUp() {
        Row row{"start-up: orv --version", "", "", {}, "x /bin/true (wall time)"};
        std::vector<double> ours, yardstick;
        for (int i = 0; i < 10 * runs_; ++i) {
            const Usage t = Run({"/bin/true"});
            const Usage o = Run({orv_, "--version"});
            // push_back returns nothing, so this both stores the row and leaves the void method.
            if (!o.ok) return rows_.push_back(row);
            ours.push_back(o.wall);
            yardstick.push_back(t.wall);
            row.ratios.push_back(o.wall / t.wall);
        }
        row.ours = Format("%.1f ms", Median(ours) * 1000);
        row.yardstick = "/bin/true " + Format("%.1f ms", Median(yardstick) * 1000);
        rows_.push_back(row);
    }

    // Compares CPU time, not wall time. The yardstick is divided by orv's time, so here a higher
    // ratio is better: 3 s against 1 s gives 3.
    void RenderModule() {
        Row row{"render 8-channel module", "", "", {}, "x faster than openmpt123 (CPU), goal 3"};
        const std::string module = build_ + "/bench-eight-channels.s3m";
        // openmpt123 renders to a file beside its input: a copy in the temporary folder.
        const std::string copy = (temp_ / "module.s3m").string();
        if (!fs::exists(module) || fs::copy_file(module, copy) == false)
            return rows_.push_back(row);
        std::vector<double> ours, yardstick;
        for (int i = 0; i < runs_; ++i) {
            const Usage o = Run({orv_, "--sound", "sb", "--render-module", module, "--wav",
                                 (temp_ / "render.wav").string()});
            const Usage m = Run({"openmpt123", "--render", "--force", "--samplerate", "22222",
                                 "--channels", "1", "--no-float", "--filter", "1", copy});
            if (!o.ok || !m.ok) return rows_.push_back(row);
            ours.push_back(o.cpu);
            yardstick.push_back(m.cpu);
            row.ratios.push_back(m.cpu / o.cpu);
        }
        // The length comes from the last WAV written, since each run overwrites the same file. It
        // joins the row's name only once all runs have succeeded.
        const double seconds = WavSeconds((temp_ / "render.wav").string());
        row.figure += Format(" (%.0f s)", seconds);
        row.ours = Format("%.2f s", Median(ours));
        row.yardstick = "openmpt123 " + Format("%.2f s", Median(yardstick));
        rows_.push_back(row);
    }

    // The whole show headless and deterministic, then recorded; both against the show's length.
    void Show() {
        std::vector<std::string> part;
        // Stays empty for the whole show; otherwise both command lines get the same limit, so
        // headless and recorded runs cover the same stretch.
        if (!showSeconds_.empty()) part = {"--seconds", showSeconds_};
        Row show{showSeconds_.empty() ? "whole show, headless" : "show, headless",
                 "",
                 "",
                 {},
                 "x real time (wall), goal 150"};
        // A busy machine stretches wall time but hardly CPU time: both are shown.
        Row showCpu{"  on its CPU time", "", "", {}, "x real time (CPU)"};
        Row showMemory{"  peak memory, headless", "", "48 MB", {}, "of the limit"};
        Row record{showSeconds_.empty() ? "whole show, recorded" : "show, recorded",
                   "",
                   "",
                   {},
                   "x real time (wall), goal 3"};
        Row recordCpu{"  on its CPU time", "", "", {}, "x real time (CPU, every thread)"};
        Row recordMemory{"  peak memory, recording", "", "128 MB", {}, "of the limit"};
        const std::string wav = (temp_ / "show.wav").string();
        std::vector<double> showWall, recordWall, showCpuTime, recordCpuTime;
        for (int i = 0; i < runs_; ++i) {
            std::vector<std::string> showArgs = {
                orv_, "--headless", "--deterministic", "--sound", "gus", "--wav", wav};
            showArgs.insert(showArgs.end(), part.begin(), part.end());
            const Usage s = Run(showArgs);
            const double seconds = WavSeconds(wav);
            // The length is a dividend in every ratio below, so a run without a readable WAV ends
            // the loop. Pairs completed before it are kept.
            if (!s.ok || seconds <= 0) break;
            // Seconds of show per second of work: a 300 s show done in 2 s gives 150. The memory
            // ratios go the other way, as a share of the limit, so 36 MB of 48 gives 0.75 and
            // lower is better.
            show.ratios.push_back(seconds / s.wall);
            showCpu.ratios.push_back(seconds / s.cpu);
            showCpuTime.push_back(s.cpu);
            showMemory.ratios.push_back(s.peakMb / 48);
            showWall.push_back(s.wall);
            show.yardstick = Format("show %.1f s", seconds);
            std::vector<std::string> recordArgs = {
                orv_, "--headless", "--sound", "gus", "--record", (temp_ / "show.mp4").string()};
            recordArgs.insert(recordArgs.end(), part.begin(), part.end());
            const Usage r = Run(recordArgs);
            if (!r.ok) break;
            // The recording writes an MP4 whose length is not read, so the length of the WAV from
            // the same round serves for both.
            record.ratios.push_back(seconds / r.wall);
            recordCpu.ratios.push_back(seconds / r.cpu);
            recordCpuTime.push_back(r.cpu);
            recordMemory.ratios.push_back(r.peakMb / 128);
            recordWall.push_back(r.wall);
            record.yardstick = show.yardstick;
            showMemory.ours = Format("%.1f MB", s.peakMb);
            recordMemory.ours = Format("%.1f MB", r.peakMb);
        }
        show.ours = Format("%.2f s", Median(showWall));
        record.ours = Format("%.2f s", Median(recordWall));
        showCpu.ours = Format("%.2f s", Median(showCpuTime));
        recordCpu.ours = Format("%.2f s", Median(recordCpuTime));
        showCpu.yardstick = show.yardstick;
        recordCpu.yardstick = record.yardstick;
        rows_.insert(rows_.end(), {show, showCpu, showMemory, record, recordCpu, recordMemory});
    }

    // The window at the display's rate on a virtual X server: its share of one core over 20 s.
    void Window() {
        Row row{"window at 70 fps under Xvfb", "", "one core", {}, "of one core, goal 0.10"};
        // Picks a display number from 90 to 189 by process id, to make a clash with another server
        // unlikely: process 12345 gets :135.
        const std::string display = ":" + std::to_string(90 + getpid() % 100);
        const pid_t server = Start(
            {"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "/dev/null");
        // Gives the X server time to accept connections before the first window opens.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        for (int i = 0; i < runs_; ++i) {
            const pid_t orv = Start({orv_, "--sound", "none"}, "/dev/null", {"DISPLAY=" + display});
            // Keeps start-up work out of the measurement, which begins with the reading below.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            const double before = ProcessCpu(orv);
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(20));
            // The process is not reaped yet, so its /proc entry can be read even if it has ended
            // meanwhile.
            const double used = ProcessCpu(orv) - before;
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            int status = 0;
            // With WNOHANG, 0 means the child is still running. This has to be asked before the
            // SIGTERM, after which an early exit could not be told from the requested one, and a
            // run that ended early says nothing about a full 20 s.
            const bool running = waitpid(orv, &status, WNOHANG) == 0;
            kill(orv, SIGTERM);
            waitpid(orv, &status, 0);
            if (!running) break;
            // CPU seconds over measured wall seconds: 1.4 s in 20 s gives 0.07. The time of all
            // threads is summed, so a value above 1 is possible.
            row.ratios.push_back(used / wall);
            row.ours = Format("%.1f%% of a core", 100 * used / wall);
        }
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        rows_.push_back(row);
    }

    // The effects benchmarks, each against the copy of the frame they all work on.
    void Effects() {
        const std::string csv = (temp_ / "effects.csv").string();
        const Usage u = Run({build_ + "/bench/bench_effects", "--benchmark_format=csv",
                             "--benchmark_repetitions=" + std::to_string(runs_),
                             "--benchmark_enable_random_interleaving=true",
                             "--benchmark_report_aggregates_only=false"},
                            csv);
        if (!u.ok) return;
        // The map finds a benchmark's times by name, while order remembers the first appearance,
        // because a map would list the effects alphabetically.
        std::map<std::string, std::vector<double>> times; // cpu time of each repetition
        std::vector<std::string> order;
        std::ifstream file(csv);
        std::string line;
        while (std::getline(file, line)) {
            // Benchmark rows begin with a quoted name; the column header does not and is skipped.
            if (line.empty() || line[0] != '"') continue;
            const size_t nameEnd = line.find('"', 1);
            const std::string name = line.substr(1, nameEnd - 1);
            // The program's own summary rows are dropped, as they would count as further
            // repetitions next to the single runs.
            if (name.find("_mean") != std::string::npos ||
                name.find("_median") != std::string::npos ||
                name.find("_stddev") != std::string::npos || name.find("_cv") != std::string::npos)
                continue;
            // Steps over the closing quote and the comma to the unquoted columns. They must be
            // read in this order to reach the CPU time in the third.
            std::istringstream fields(line.substr(nameEnd + 2));
            std::string iterations, real, cpu;
            std::getline(fields, iterations, ',');
            std::getline(fields, real, ',');
            std::getline(fields, cpu, ',');
            if (!times.count(name)) order.push_back(name);
            times[name].push_back(std::stod(cpu));
        }
        // The yardstick for every effect. If that benchmark is absent the list is empty, the loop
        // below adds no ratios and the rows print as dashes.
        const auto& copy = times["BM_CopyRgbFrame"];
        for (const std::string& name : order) {
            if (name == "BM_CopyRgbFrame") continue;
            Row row{
                "effect " + name.substr(name.rfind('_') + 1), "", "", {}, "x memcpy of the frame"};
            const auto& t = times[name];
            // Pairs repetitions by number and stops at the shorter list.
            for (size_t i = 0; i < std::min(t.size(), copy.size()); ++i)
                row.ratios.push_back(t[i] / copy[i]);
            // The times are in nanoseconds, the library's default unit.
            row.ours = Format("%.1f us", Median(t) / 1000);
            row.yardstick = "memcpy " + Format("%.1f us", Median(copy) / 1000);
            rows_.push_back(row);
        }
    }

    // The viewer's figures, each beside the baseline's (BENCH_BASELINE, a native build of an
    // earlier version, and BENCH_BASELINE_WEB, its page) where one is given, else beside its
    // goal: the window's peak memory over a watched show, the moments' memory, seeks in the
    // window and in the page, and the page's heap.
    void Viewer(const std::string& baseline, const std::string& webDir,
                const std::string& baselineWeb) {
        WatchedWindow(baseline);
        SeekFigures(baseline);
        PageFigures(webDir, baselineWeb);
    }

    void PrintTable() const { Print(rows_); }

  private:
    // A row of ours beside the baseline's figure, or beside `goal` without one; lower is better.
    // A seek's time beside the baseline's: a seek over seen ground has 0.1 s, one into unseen
    // ground 10 s (it runs in slices, so the show stays alive meanwhile).
    void BesideSeek(const std::string& figure, const std::vector<double>& ours,
                    const std::vector<double>& theirs, bool unseen) {
        Beside(figure, ours, theirs, unseen ? 10000 : 100, "ms",
               unseen ? "x before, else of the goal; in slices" : "x before, else of the goal");
    }

    // Adds a row where lower is better. An empty theirs selects the goal as divisor, which covers
    // both a baseline that was not asked for and one whose runs all failed. The goal must be in
    // the same unit as ours.
    void Beside(const std::string& figure, const std::vector<double>& ours,
                const std::vector<double>& theirs, double goal, const char* unit,
                const std::string& meaning) {
        Row row{figure, "", "", {}, meaning};
        if (!ours.empty()) row.ours = Format("%.1f ", Median(ours)) + unit;
        const bool beside = !theirs.empty();
        if (beside)
            row.yardstick = "before " + Format("%.1f ", Median(theirs)) + unit;
        else
            row.yardstick = "goal " + Format("%.1f ", goal) + unit;
        // Run i is divided by the baseline's run i, and the baseline's last run serves for those
        // beyond its end. Ours of 120, 100, 110 against 200, 220 gives 0.60, 0.45 and 0.50.
        for (size_t i = 0; i < ours.size(); ++i)
            row.ratios.push_back(ours[i] /
                                 (beside ? theirs[std::min(i, theirs.size() - 1)] : goal));
        rows_.push_back(row);
    }

    // The window shows the whole show at four times its speed (two presses of ']' on a virtual
    // X server): its peak resident memory.
    std::vector<double> WindowPeakMb(const std::string& program) {
        std::vector<double> peaks;
        const std::string display = ":" + std::to_string(80 + getpid() % 100);
        const pid_t server = Start(
            {"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "/dev/null");
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const std::string env = "DISPLAY=" + display;
        for (int i = 0; i < runs_; ++i) {
            const pid_t orv = Start({program, "--sound", "none"}, "/dev/null", {env});
            // The window has the keyboard once focused (there is no window manager).
            const std::string press = "w=$(xdotool search --name '^orv$' | head -1) && "
                                      "xdotool windowfocus \"$w\" && xdotool key bracketright";
            // The window may not exist yet, so the key press is retried every 300 ms and only
            // successes count. Repeating blindly could press too often and change the speed again.
            // After 50 tries the run goes on at whatever speed was reached.
            for (int pressed = 0, tries = 0; pressed < 2 && tries < 50; ++tries) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (Run({"env", env, "sh", "-c", press}, "/dev/null", false).ok) ++pressed;
            }
            int status = 0;
            rusage usage{};
            // Blocks until the program ends by itself at the end of the show, then takes its peak
            // memory from the same call.
            wait4(orv, &status, 0, &usage);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) break;
            peaks.push_back(static_cast<double>(usage.ru_maxrss) / 1024);
        }
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return peaks;
    }

    // The two programs are watched one after the other, each on a virtual server of its own;
    // without a baseline the row falls back to the goal of 128 MB.
    void WatchedWindow(const std::string& baseline) {
        const std::vector<double> ours = WindowPeakMb(orv_);
        const std::vector<double> theirs =
            baseline.empty() ? std::vector<double>{} : WindowPeakMb(baseline + "/orv");
        Beside("window peak memory, watched show", ours, theirs, 128, "MB",
               "x before (goal 128 MB), at 4x speed");
    }

    // bench_Seek's CSV: each benchmark's real time in milliseconds and its counters.
    struct SeekRun {
        std::map<std::string, double> milliseconds;
        double momentMb = 0;
        double peakMb = 0;
    };
    // Runs only the benchmarks that keep a moment every two seconds. After a failure the result
    // stays empty with zeros, which SeekFigures filters out.
    SeekRun SeekBench(const std::string& program) {
        const std::string csv = (temp_ / "seek.csv").string();
        const Usage u =
            Run({program, "--benchmark_format=csv", "--benchmark_filter=every_2s"}, csv);
        SeekRun run;
        if (!u.ok) return run;
        run.peakMb = u.peakMb;
        std::ifstream file(csv);
        std::string line, header;
        std::vector<std::string> columns;
        while (std::getline(file, line)) {
            // The columns are located by name because the counters add their own. Counter names
            // are quoted in the header, so the quotes are removed before comparing.
            if (line.rfind("name,", 0) == 0) {
                std::istringstream names(line);
                for (std::string c; std::getline(names, c, ',');)
                    columns.push_back(c.size() > 1 && c.front() == '"' ? c.substr(1, c.size() - 2)
                                                                       : c);
                continue;
            }
            if (line.empty() || line[0] != '"') continue;
            const size_t nameEnd = line.find('"', 1);
            const std::string name = line.substr(1, nameEnd - 1);
            std::istringstream fields(line.substr(nameEnd + 2));
            // The name goes in first so that the values line up with the header's columns.
            std::vector<std::string> values{name};
            for (std::string v; std::getline(fields, v, ',');) values.push_back(v);
            // Cells can be empty, as in SeekUnseen rows, which set no counters; std::stod would
            // throw on them. Cutting the name at the suffix also drops what the library appends:
            // SeekUnseen/start_to_200s/every_2s/iterations:2 becomes SeekUnseen/start_to_200s, the
            // key looked up later.
            for (size_t c = 0; c < columns.size() && c < values.size(); ++c) {
                if (columns[c] == "real_time" && !values[c].empty())
                    run.milliseconds[name.substr(0, name.find("/every_2s"))] = std::stod(values[c]);
                if (columns[c] == "moment_MB" && !values[c].empty())
                    run.momentMb = std::stod(values[c]);
            }
        }
        return run;
    }

    void SeekFigures(const std::string& baseline) {
        std::vector<SeekRun> ours, theirs;
        // Alternates the two builds run by run, so that a change in the machine's load touches
        // both.
        for (int i = 0; i < runs_; ++i) {
            ours.push_back(SeekBench(build_ + "/bench/bench_Seek"));
            if (!baseline.empty()) theirs.push_back(SeekBench(baseline + "/bench/bench_Seek"));
        }
        // Collects one figure over all runs. Zero stands for a missing value and is left out, so a
        // failed run does not pull the median down.
        const auto pick = [](const std::vector<SeekRun>& runs, auto value) {
            std::vector<double> v;
            for (const SeekRun& run : runs)
                if (const double x = value(run); x > 0) v.push_back(x);
            return v;
        };
        Beside("moments of the whole show", pick(ours, [](const SeekRun& r) { return r.momentMb; }),
               {}, 32, "MB", "of the goal, cursor included");
        Beside("  seek program's peak memory",
               pick(ours, [](const SeekRun& r) { return r.peakMb; }),
               pick(theirs, [](const SeekRun& r) { return r.peakMb; }), 48, "MB",
               "x before: the show and its moments");
        const std::pair<const char*, const char*> seeks[] = {
            {"window seek, seen near (-10 s)", "SeekBetween/back_10s"},
            {"window seek, seen far", "SeekBetween/back_far"},
            {"window seek, segment start", "SeekBetween/segment_start"},
            {"window seek, unseen far (200 s)", "SeekUnseen/start_to_200s"}};
        for (const auto& [figure, benchmark] : seeks) {
            // A structured binding cannot be captured by a lambda before C++20, so the pointer is
            // copied into an ordinary variable.
            const char* name = benchmark;
            const auto time = [name](const SeekRun& r) {
                const auto at = r.milliseconds.find(name);
                return at == r.milliseconds.end() ? 0.0 : at->second;
            };
            const bool unseen = std::string(name).rfind("SeekUnseen", 0) == 0;
            BesideSeek(figure, pick(ours, time), pick(theirs, time), unseen);
        }
    }

    // bench/web/seek.js on the page and the baseline's: one JSON object a page, a run each.
    void PageFigures(const std::string& webDir, const std::string& baselineWeb) {
        // Without a built page no page rows are added at all, rather than rows of dashes.
        if (webDir.empty() || !fs::exists(webDir + "/orv.js")) return;
        const fs::path script = fs::path(ORV_SOURCE_DIR) / "bench/web/seek.js";
        std::vector<std::map<std::string, double>> ours, theirs;
        for (int i = 0; i < runs_; ++i) {
            const std::string out = (temp_ / "page.json").string();
            std::vector<std::string> args{"node", script.string(), webDir};
            if (!baselineWeb.empty()) args.push_back(baselineWeb);
            // The script is asked for a single run each time, and the loop here does the
            // repeating.
            args.push_back("1");
            if (!Run(args, out).ok) return;
            std::ifstream file(out);
            std::string line;
            // The output follows the order of the arguments: the first line belongs to this page
            // and later ones to the baseline.
            for (int page = 0; std::getline(file, line); ++page) {
                std::map<std::string, double> figures;
                for (const char* key : {"unseenFarMs", "seenNearMs", "seenFarMs", "segmentStartMs",
                                        "heapEndMb", "momentMb"}) {
                    // Finds the number by its key without a JSON parser, which suffices for flat
                    // objects written without a space after the colon. The added 3 covers two
                    // quotes and the colon: momentMb has 8 letters, so its value starts 11
                    // characters on. std::stod stops at the following comma or brace.
                    const size_t at = line.find(std::string("\"") + key + "\":");
                    if (at == std::string::npos) continue;
                    const std::string value = line.substr(at + std::strlen(key) + 3);
                    // A figure given as null stays out of the map, and the selection below then
                    // passes over that run.
                    if (value.rfind("null", 0) != 0) figures[key] = std::stod(value);
                }
                (page == 0 ? ours : theirs).push_back(figures);
            }
        }
        const auto pick = [](const std::vector<std::map<std::string, double>>& runs,
                             const char* key) {
            std::vector<double> v;
            // Presence in the map decides here, so unlike in SeekFigures a measured zero is kept.
            for (const auto& run : runs)
                if (run.count(key)) v.push_back(run.at(key));
            return v;
        };
        const std::pair<const char*, const char*> seeks[] = {
            {"page seek, seen near (-10 s)", "seenNearMs"},
            {"page seek, seen far", "seenFarMs"},
            {"page seek, segment start", "segmentStartMs"},
            {"page seek, unseen far (200 s)", "unseenFarMs"}};
        for (const auto& [figure, key] : seeks) {
            const bool unseen = std::string(key) == "unseenFarMs";
            BesideSeek(figure, pick(ours, key), pick(theirs, key), unseen);
        }
        Beside("page moments of the whole show", pick(ours, "momentMb"), {}, 32, "MB",
               "of the goal, cursor included");
        Beside("page heap, whole show watched", pick(ours, "heapEndMb"), pick(theirs, "heapEndMb"),
               134.2, "MB", "x before, else of the initial heap");
    }

    // Members are initialised in the order of declaration, so build_ must stay ahead of orv_,
    // whose path is made from it.
    std::string build_, orv_;
    int runs_;
    std::string showSeconds_;
    fs::path temp_;
    std::vector<Row> rows_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: orv-bench-table BUILD_DIR [RUNS [SHOW_SECONDS]]\n");
        return 2;
    }
    // At least one run is made: a count of 0 or text that is not a number, which atoi turns into
    // 0, becomes 1. Without the argument there are 3 runs.
    Bench bench(argv[1], argc > 2 ? std::max(1, std::atoi(argv[2])) : 3, argc > 3 ? argv[3] : "");
    // An unset variable becomes an empty string, which the viewer's methods take as not given;
    // building a std::string from a null pointer is not allowed.
    const auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    bench.StartUp();
    bench.RenderModule();
    bench.Show();
    bench.Window();
    bench.Effects();
    bench.Viewer(env("BENCH_BASELINE"), env("BENCH_WEB"), env("BENCH_BASELINE_WEB"));
    // The table appears only after the last measurement; until then just failures show, on
    // standard error.
    bench.PrintTable();
    return 0;
}
