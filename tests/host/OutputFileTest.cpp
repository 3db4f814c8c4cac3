// Outputs that appear only when complete, and the checks made on them before a run.
#include "host/cli/OutputFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own and removes it afterwards, so a test may count the
// entries in it.
class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("orv-output-file-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    // `remove_all` deletes symbolic links themselves and does not follow them, so the links made
    // by the tests are no danger to their targets.
    void TearDown() override { fs::remove_all(dir_); }
    std::string In(const std::string& name) const { return (dir_ / name).string(); }
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the next line of a test runs.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    fs::path dir_;
};

TEST_F(OutputFileTest, ReplacesTheTargetOnlyWhenKept) {
    const std::string target = In("keep.mp4");
    Write(target, "what was there");
    {
        // Goes out of scope without `Keep`, as in a run that fails half-way: the target must keep
        // its old content and the temporary file must go.
        OutputFile dropped(target);
        Write(dropped.Path(), "half a recording");
        EXPECT_NE(dropped.Path(), target);
        // A rename replaces a file in one step only within one file system, hence the same folder.
        EXPECT_EQ(fs::path(dropped.Path()).parent_path(), dir_) << "beside it, for the rename";
    }
    EXPECT_EQ(Read(target), "what was there");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "the temporary file went";

    OutputFile kept(target);
    Write(kept.Path(), "the new recording");
    std::string error;
    ASSERT_TRUE(kept.Keep(error)) << error;
    EXPECT_EQ(Read(target), "the new recording");
    // The target exists by now, so `Path()` must still give the temporary name, which the rename
    // has used up.
    EXPECT_FALSE(fs::exists(kept.Path()));
}

TEST_F(OutputFileTest, NamesWhatCannotBeWrittenBeforeARun) {
    Write(In("old.wav"), "x");
    // "relative-name.wav" has no folder part at all, which must not be mistaken for a missing
    // folder. "/dev/full" exists and can be opened, but a finished file could not sensibly take
    // its place.
    const struct {
        std::string path;
        const char* says; // empty: fine
    } cases[] = {
        {In("new.mp4"), ""},
        {In("old.wav"), ""},
        {"relative-name.wav", ""},
        {dir_.string(), "is a directory"},
        {"/dev/full", "is not a regular file"},
        {In("missing/x.mp4"), "does not exist"},
    };
    for (const auto& c : cases) {
        const std::string problem = OutputFile::Problem(c.path);
        // The empty case needs an exact comparison: searching for "" succeeds in any string, so a
        // real complaint would pass.
        if (*c.says == 0) {
            EXPECT_EQ(problem, "") << c.path;
        } else {
            EXPECT_NE(problem.find(c.says), std::string::npos) << c.path << ": " << problem;
            EXPECT_NE(problem.find(c.path), std::string::npos) << problem;
        }
    }
}

// What the temporary file may never be: a fixed name, an existing file, a link followed, or
// something another run made and this one removes.
TEST_F(OutputFileTest, TemporaryFilesAreMadeExclusivelyAndRemovedOnlyByTheirRun) {
    const std::string target = In("same.mp4");
    // A link waiting at the old fixed name is neither followed nor written.
    Write(In("victim"), "precious");
    fs::create_symlink(In("victim"), target + ".part");
    // Declared outside the block because the names are checked after both objects have been
    // destroyed.
    std::string first, second;
    {
        OutputFile a(target), b(target);
        ASSERT_EQ(a.Error(), "");
        ASSERT_EQ(b.Error(), "");
        first = a.Path();
        second = b.Path();
        EXPECT_NE(first, second) << "two runs writing one output each write their own file";
        EXPECT_NE(first, target + ".part");
        // The descriptor is already open for writing, so the file need not be opened again by
        // name.
        EXPECT_EQ(::write(a.Descriptor(), "a", 1), 1);
        // Another run's file put in b's place is not b's to remove.
        fs::remove(second);
        // When `b` is destroyed it finds its name taken by a directory it did not make; removing
        // by name alone would delete it.
        fs::create_directory(second);
    }
    EXPECT_EQ(Read(In("victim")), "precious");
    EXPECT_TRUE(fs::is_symlink(target + ".part"));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::is_directory(second)) << "removed what this run never made";

    // The longest name a folder holds is still a name an output may have.
    const std::string longest = In(std::string(255, 'n'));
    // 255 bytes is the usual Linux limit for one name. A temporary name made by adding a suffix to
    // the target's would exceed it and could not be created.
    OutputFile full(longest);
    ASSERT_EQ(full.Error(), "");
    std::string error;
    EXPECT_TRUE(full.Keep(error)) << error;
    EXPECT_TRUE(fs::exists(longest));

    // The constructor cannot make a file in a missing folder; it reports the system's reason
    // through `Error()` and leaves the descriptor at -1.
    OutputFile nowhere(In("missing/x.wav"));
    EXPECT_NE(nowhere.Error().find(std::strerror(ENOENT)), std::string::npos) << nowhere.Error();
    EXPECT_EQ(nowhere.Descriptor(), -1);
}

TEST_F(OutputFileTest, ALinkAsTargetStaysALinkToTheNewFile) {
    Write(In("real.wav"), "old");
    fs::create_symlink(In("real.wav"), In("link.wav"));
    // Renaming onto the link's own name would replace the link with a plain file and leave
    // real.wav old, so `Keep` has to replace the file behind the link.
    OutputFile file(In("link.wav"));
    ASSERT_EQ(file.Error(), "");
    EXPECT_EQ(::write(file.Descriptor(), "new", 3), 3);
    std::string error;
    ASSERT_TRUE(file.Keep(error)) << error;
    EXPECT_TRUE(fs::is_symlink(In("link.wav")));
    EXPECT_EQ(Read(In("real.wav")), "new");
}

TEST_F(OutputFileTest, NoOutputIsAnInputOrAnotherOutput) {
    Write(In("kalimbra.ns"), "resources");
    Write(In("orv"), "program");
    // A hard link is the same file under another name, so comparing paths as text would not find
    // it.
    fs::create_hard_link(In("orv"), In("orv-again"));
    fs::create_symlink(In("kalimbra.ns"), In("to-resources"));
    fs::create_symlink(In("gone"), In("dangling"));
    // What the program's standard output is, as /dev/stdout would name it.
    const int input = ::open(In("kalimbra.ns").c_str(), O_RDONLY);
    ASSERT_GE(input, 0);
    const std::string throughDescriptor = "/proc/self/fd/" + std::to_string(input);
    // The last input does not exist, and naming it as an output is accepted below: there is
    // nothing to overwrite.
    const std::vector<RunFile> inputs = {{"the resource file", In("kalimbra.ns")},
                                         {"the program", In("orv")},
                                         {"the module played", In("absent.s3m")}};
    // Neither x.mp4 nor orv-copy exists yet, so two outputs must be recognised as one without a
    // file to compare, even when one path is spelled with "/./".
    const struct {
        std::vector<std::string> outputs; // --record first, then --wav
        const char* says;                 // empty: fine
    } cases[] = {
        {{In("new.mp4"), In("new.wav")}, ""},
        {{In("absent.s3m")}, ""},
        {{In("kalimbra.ns")}, "is the resource file"},
        {{In("orv-again")}, "is the program"},
        {{In("to-resources")}, "is the resource file"},
        {{throughDescriptor}, "is the resource file"},
        {{In("x.mp4"), In("x.mp4")}, "are the same file"},
        {{In("x.mp4"), dir_.string() + "/./x.mp4"}, "are the same file"},
        {{In("orv-copy"), In("orv-copy")}, "are the same file"},
        {{In("dangling")}, "is a link to nothing"},
        {{"/dev/null"}, "is not a regular file"},
    };
    for (const auto& c : cases) {
        // Still empty when the first path is labelled, so that one becomes `--record` and the next
        // `--wav`.
        std::vector<RunFile> outputs;
        for (const std::string& path : c.outputs)
            outputs.push_back({outputs.empty() ? "--record" : "--wav", path});
        const std::string problem = CheckOutputs(outputs, inputs);
        if (*c.says == 0)
            EXPECT_EQ(problem, "") << c.outputs[0];
        else
            EXPECT_NE(problem.find(c.says), std::string::npos) << c.outputs[0] << ": " << problem;
    }
    ::close(input);
}

// Standard output closed when the program starts: the first file it makes must not become it.
TEST_F(OutputFileTest, ClosedStandardDescriptorsAreHeldOnDevNull) {
    const std::string target = In("closed.wav");
    // The descriptors are closed in a child process so that the test runner keeps its own input
    // and output.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        // A new file takes the lowest free descriptor. Without this call the output file would
        // become descriptor 0, and the next one opened would be standard output.
        HoldStandardDescriptors();
        OutputFile file(target);
        const bool apart = file.Descriptor() > STDERR_FILENO;
        struct stat out {
        }, null{};
        // `st_rdev` tells which device a device file stands for, so equal values mean that
        // standard output is the null device.
        const bool onNull = ::fstat(STDOUT_FILENO, &out) == 0 && ::stat("/dev/null", &null) == 0 &&
                            out.st_rdev == null.st_rdev;
        // A failed expectation in the child would not reach the parent, so the result travels as
        // the exit status. `_exit` also skips the exit handlers and buffered output copied from
        // the parent.
        _exit(apart && onNull ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status and counts as a failure too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Printable, ControlCharactersInPathsAreEscaped) {
    // Each control byte becomes a backslash, an x and two capital hex digits, 0x7F included; the
    // printable "[2J" after the escape byte stays.
    EXPECT_EQ(Printable("a\x1b[2Jb\nc\x7f"), "a\\x1B[2Jb\\x0Ac\\x7F");
    // The bytes of "ü" in UTF-8 lie above 0x7F and must pass unchanged.
    EXPECT_EQ(Printable("plain/ü.wav"), "plain/ü.wav");
}

} // namespace
} // namespace orv
