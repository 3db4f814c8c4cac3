// Outputs that appear only when complete, and the checks made on them before a run.
#include "host/cli/OutputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace orv {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("orv-output-file-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string In(const std::string& name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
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
        OutputFile dropped(target);
        Write(dropped.Path(), "half a recording");
        EXPECT_NE(dropped.Path(), target);
        EXPECT_EQ(fs::path(dropped.Path()).parent_path(), dir_) << "beside it, for the rename";
    }
    EXPECT_EQ(Read(target), "what was there");
    EXPECT_FALSE(fs::exists(target + ".part"));

    OutputFile kept(target);
    Write(kept.Path(), "the new recording");
    std::string error;
    ASSERT_TRUE(kept.Keep(error)) << error;
    EXPECT_EQ(Read(target), "the new recording");
    EXPECT_FALSE(fs::exists(kept.Path()));
}

TEST_F(OutputFileTest, NamesWhatCannotBeWrittenBeforeARun) {
    Write(In("old.wav"), "x");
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
        if (*c.says == 0) {
            EXPECT_EQ(problem, "") << c.path;
        } else {
            EXPECT_NE(problem.find(c.says), std::string::npos) << c.path << ": " << problem;
            EXPECT_NE(problem.find(c.path), std::string::npos) << problem;
        }
    }
}

} // namespace
} // namespace orv
