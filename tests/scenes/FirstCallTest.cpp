// The frame routines' first-call set-ups: which picture goes into which buffer at which shift,
// and that they run only once until the show is reset.
#include "display/Fade.h"
#include "machine/Machine.h"
#include "resources/Frame.h"
#include "resources/Picture.h"
#include "resources/ResourceFile.h"
#include "resources/WorkBuffers.h"
#include "scenes/Segments.h"
#include "startup/ShowData.h"
#include "startup/ShowState.h"
#include "startup/Timeline.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orv {
namespace {

// Starts each test from a reset show with its data loaded, so that the first call of a frame
// routine in a test is also the one that runs its set-up.
class FirstCallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetShow();
        LoadShowData();
    }

    // Whether plane c of `planes` (n levels each) holds picture `resource` shifted by `shift`.
    static ::testing::AssertionResult Holds(const uint8_t* planes, uint32_t resource,
                                            uint32_t shift, uint32_t n) {
        const uint8_t* picture = ResourceTable[resource];
        for (uint32_t i = 0; i < n; ++i) {
            // Each pixel byte selects a three-byte palette entry, and its three colours are looked
            // for n bytes apart in the planes. The comparison stops at the first pixel that
            // differs.
            const uint8_t* colour =
                picture + PicturePaletteOffset + 3 * picture[PicturePixelOffset + i];
            for (uint32_t c = 0; c < 3; ++c) {
                if (planes[c * n + i] != colour[c] >> shift)
                    return ::testing::AssertionFailure()
                           << "plane " << c << " pixel " << i << " is not resource " << resource
                           << " shifted by " << shift;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // As a member it is constructed before SetUp runs, so the machine already exists when the data
    // is loaded.
    test::TestMachine m;
};

TEST_F(FirstCallTest, LightScenesReloadTheirMaps) {
    Segment11Frame();
    EXPECT_TRUE(Holds(LightMapA, 13, 2, MapPlaneSize));
    EXPECT_TRUE(Holds(LightMapB, 17, 3, MapPlaneSize));
    // Replaces resource 17 in LightMapB, which is why that picture has to be checked before this
    // call.
    Segment12Frame();
    EXPECT_TRUE(Holds(LightMapB, 18, 3, MapPlaneSize));
}

TEST_F(FirstCallTest, BumpSceneConvertsItsPictureDimmedByTheSameShift) {
    Segment13Frame();
    EXPECT_TRUE(Holds(LightMapA, 10, 2, MapPlaneSize));
    EXPECT_TRUE(Holds(BlendImageA, 19, 2, RgbPlaneStride));
    // Palette levels go up to 63, and 63 >> 2 = 15, so a brighter byte would mean that the picture
    // was converted without the shift.
    EXPECT_LE(*std::max_element(BlendImageA, BlendImageA + 3 * RgbPlaneStride), 15);
}

TEST_F(FirstCallTest, FinaleLoadsItsMapsInTurn) {
    const struct {
        Routine frame;
        // Points at the global buffer pointer, not at the buffer, so the address is read only when
        // the check is made.
        uint8_t* const* map;
        uint32_t resource, shift;
    } loads[] = {
        {Segment16Frame, &LightMapA, 13, 2}, {Segment17Frame, &LightMapB, 10, 2},
        {Segment18Frame, &LightMapB, 15, 3}, {Segment21Frame, &LightMapB, 18, 3},
        {Segment22Frame, &LightMapB, 13, 3}, {Segment24Frame, &LightMapA, 10, 2},
    };
    // Four of these routines fill the same LightMapB, so each result is checked before the next
    // routine overwrites it.
    for (const auto& load : loads) {
        load.frame();
        EXPECT_TRUE(Holds(*load.map, load.resource, load.shift, MapPlaneSize));
    }
}

TEST_F(FirstCallTest, SetUpRunsOnTheFirstCallOnlyUntilAReset) {
    Segment23Frame();
    ASSERT_TRUE(Holds(LightMapB, 13, 3, MapPlaneSize));
    // Changes a single bit as a mark. A second conversion would put the right value back, so the
    // map no longer matching shows that the set-up was skipped.
    LightMapB[0] ^= 1;
    Segment23Frame();
    EXPECT_FALSE(Holds(LightMapB, 13, 3, MapPlaneSize)) << "the map was converted again";
    ResetShow();
    LoadResources();
    Segment23Frame();
    EXPECT_TRUE(Holds(LightMapB, 13, 3, MapPlaneSize)) << "a reset show sets up again";

    Segment08Frame();
    EXPECT_EQ(FadeLevel, 63) << "showing the backdrop starts its palette black";
    // Any value other than 63 would do: a repeated set-up would start the fade from black again
    // and overwrite it.
    FadeLevel = 10;
    Segment08Frame();
    EXPECT_EQ(FadeLevel, 10);
}

TEST_F(FirstCallTest, ClosingFrameAddsLightWithoutDecay) {
    Segment24Frame();
    // Copied after the first call, so that the set-up and the first drawing are not part of the
    // comparison.
    std::vector<uint8_t> before(RgbFrame, RgbFrame + 3 * RgbPlaneStride);
    for (int frame = 0; frame < 4; ++frame) Segment24Frame();
    bool brighter = false;
    for (uint32_t i = 0; i < before.size(); ++i) {
        // A byte may stay as it is, but none may fall over the four further frames, and at least
        // one has to rise or the test would also pass for a frozen picture.
        ASSERT_GE(RgbFrame[i], before[i]) << "pixel " << i << " darkened";
        brighter = brighter || RgbFrame[i] > before[i];
    }
    EXPECT_TRUE(brighter);
}

} // namespace
} // namespace orv
