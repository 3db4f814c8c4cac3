/*
 * Checks how the show's data file is loaded from the current directory, both when the file is
 * unusable and when it is good. The fixture moves the process into a scratch directory, a test
 * writes the bytes it wants there, and Load turns the loader's ExitRequest into a status that can
 * be compared. The good case marks a few pictures and tiles at their resource offsets and then
 * reads the converted results from the global buffers. The file must be in place, and a
 * TestMachine alive, before Load is called.
 */
#include "effects/Blend.h"
#include "resources/Frame.h"
#include "resources/Picture.h"
#include "resources/ResourceFile.h"
#include "resources/WorkBuffers.h"
#include "startup/ShowData.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Runs the loader in a scratch directory holding `file` (or no file at all) as kalimbra.ns.
class LoadResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One directory per process: other builds may run this test at the same time.
        dir_ = fs::temp_directory_path() / ("orv-load-resources-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // Read before the switch below, because TearDown needs the old directory to go back to.
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    // Steps out of the scratch directory before deleting it; otherwise the process would be left
    // in a directory that no longer exists, and later relative paths would fail.
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    static void WriteResourceFile(const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(ResourceFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The exit status, or -1 when the loader returned.
    static int Load() {
        try {
            LoadShowData();
        } catch (const ExitRequest& exit) {
            return exit.status;
        }
        return -1;
    }

  private:
    fs::path dir_, previous_;
};

TEST_F(LoadResourcesTest, MissingOrShortFileEndsWithOneLine) {
    const struct {
        const char* name;
        int64_t size; // -1: no file
    } cases[] = {{"missing", -1}, {"empty", 0}, {"one byte short", MinimumResourceFileSize - 1}};
    for (const auto& c : cases) {
        // A size of -1 writes nothing, while 0 and the minimum less one create real files of
        // zeros.
        if (c.size >= 0) WriteResourceFile(std::vector<uint8_t>(size_t(c.size)));
        test::TestMachine machine;
        ::testing::internal::CaptureStderr();
        const int status = Load();
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_NE(error.find("kalimbra.ns"), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << c.name << ": " << error;
        // Clears the directory for the next case; removing a file that was never written is not an
        // error.
        fs::remove(ResourceFileName);
    }
}

// Puts palette entry 1 = (63, 32, 0) and entry 2 = (4, 8, 12) in a picture whose pixels use
// indices 1, 2, 1, 2, ...
void MarkPicture(std::vector<uint8_t>& file, uint32_t entry, uint32_t pixels) {
    uint8_t* picture = file.data() + ResourceOffsets[entry];
    const uint8_t colours[] = {63, 32, 0, 4, 8, 12};
    std::copy(std::begin(colours), std::end(colours), picture + PicturePaletteOffset + 3);
    for (uint32_t i = 0; i < pixels; ++i) picture[PicturePixelOffset + i] = 1 + i % 2;
}

TEST_F(LoadResourcesTest, ConvertsTheStartUpResourcesBehindTheFile) {
    // Five bytes more than the minimum, with a mark on the last one, tell a full read from one
    // that stops at the minimum size.
    std::vector<uint8_t> file(MinimumResourceFileSize + 5, 0);
    MarkPicture(file, 10, 65536);
    MarkPicture(file, 13, 65536);
    MarkPicture(file, 11, 42560);
    MarkPicture(file, 12, 42560);
    // A tile byte of 8 becomes level 1 on the ramp from 0 and 33 on the ramp from 32. The last of
    // tile 5's 160 x 100 bytes, 255, becomes 31 + 32 = 63 in the atlas's bottom right corner.
    for (const uint32_t tile : {2u, 3u, 4u, 5u}) file[ResourceOffsets[tile]] = 8;
    file[ResourceOffsets[5] + 16000 - 1] = 255;
    file.back() = 0x77;
    WriteResourceFile(file);

    test::TestMachine machine;
    // A stale shift of 7 would turn 63 into 0, so the levels expected below show that the loader
    // sets its own shifts.
    PlaneShift = 7;
    ASSERT_EQ(Load(), -1);

    ASSERT_NE(ResourceImage, nullptr);
    for (uint32_t i = 0; i < ResourceCount; ++i) {
        EXPECT_EQ(ResourceTable[i], ResourceImage + ResourceOffsets[i]) << i;
    }
    EXPECT_EQ(ResourceImage[file.size() - 1], 0x77) << "the whole file was read";
    EXPECT_EQ(LightMapA, ResourceImage + file.size()) << "work buffers follow the file";
    EXPECT_EQ(LightMapB, LightMapA + LightMapSize);
    EXPECT_EQ(BlendImageA, LightMapB + LightMapSize);
    EXPECT_EQ(BlendImageB, BlendImageA + BlendImageSize);

    // Entry 1 gives 63 >> 2 = 15 and 32 >> 2 = 8. Pixel 65535 is odd and so uses entry 2, whose
    // blue is 12 >> 2 = 3.
    for (uint8_t* map : {LightMapA, LightMapB}) { // shift 2
        EXPECT_EQ(map[0], 15);
        EXPECT_EQ(map[65536], 8);
        EXPECT_EQ(map[131072], 0);
        EXPECT_EQ(map[131072 + 65535], 3);
    }
    for (uint8_t* image : {BlendImageA, BlendImageB}) { // shift 0, planes 42560 apart
        EXPECT_EQ(image[0], 63);
        EXPECT_EQ(image[42560], 32);
        EXPECT_EQ(image[85120 + 1], 12);
        EXPECT_EQ(image[85120 + 42559], 12);
        EXPECT_EQ(image[127680], 0) << "spare row";
    }
    // The shift of the last conversion stays in the global, so the next conversion uses 0 unless
    // its caller sets another.
    EXPECT_EQ(PlaneShift, 0);

    EXPECT_EQ(TileAtlas[0], 1);
    EXPECT_EQ(TileAtlas[160], 33);
    EXPECT_EQ(TileAtlas[100 * 320], 1);
    EXPECT_EQ(TileAtlas[100 * 320 + 160], 33);
    EXPECT_EQ(TileAtlas[199 * 320 + 319], 63);
    EXPECT_EQ(OverlayRows[199], 199u * 320);
    // The index packs 10, 20 and 63 into three six-bit fields; with the lowest at its maximum the
    // entry equals the middle one, 20.
    EXPECT_EQ(LerpTable[10 * 4096 + 20 * 64 + 63], 20);
}

} // namespace
} // namespace orv
