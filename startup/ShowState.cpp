/*
 * Saves and restores the show's globals as one flat run of bytes. A constexpr table pairs each
 * listed global with its address and size; Gather copies the regions into a vector in table order,
 * and Scatter copies them back by walking the same table, so the order of the entries is the
 * layout of a snapshot. A reset scatters the bytes gathered before main, while a snapshot hands
 * gathered bytes to the caller to keep. The bytes carry no names or offsets, so they fit only the
 * table that produced them.
 */
#include "startup/ShowState.h"

#include "display/DisplayMode.h"
#include "display/Fade.h"
#include "display/Page.h"
#include "display/Palette.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/Warp.h"
#include "geometry/BrightenTriangle.h"
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "geometry/TexturedTriangle.h"
#include "geometry/Transform.h"
#include "geometry/TriangleInput.h"
#include "resources/Frame.h"
#include "resources/Picture.h"
#include "resources/ResourceFile.h"
#include "resources/WorkBuffers.h"
#include "scenes/SceneFramework.h"
#include "scenes/SceneList.h"
#include "scenes/ShadeMapScenes.h"
#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/GusUpload.h"
#include "sound/MixTables.h"
#include "sound/Mixer.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundBackend.h"
#include "sound/UltraSound.h"
#include "startup/Clock.h"
#include "startup/Show.h"
#include "startup/SoundSetup.h"
#include "startup/Timeline.h"

#include <array>
#include <cassert>
#include <cstring>
#include <type_traits>

namespace orv {

namespace {

// Copying bytes is a faithful save only for objects that are nothing but their bytes.
template <typename T>
constexpr StateRegion Region(const char* name, T& object) {
    // Stops the build for a global with, say, a std::string or std::vector member: a byte copy
    // would bring back its pointer but not the storage behind it. Raw pointers pass, and are saved
    // as plain addresses.
    static_assert(std::is_trivially_copyable_v<T>);
    // The object comes in by reference, so an array keeps its full extent: sizeof gives 16 for a
    // uint32_t[4], not the size of a pointer.
    return {name, &object, sizeof object};
}

#define ORV_STATE(object) Region(#object, object)

// The big tables built at start-up (LerpTable, TileAtlas, ClipTable) are here too: a snapshot
// then stands on its own, whatever has been built since, and copying them costs little.
constexpr StateRegion Regions[] = {
    // startup
    ORV_STATE(TickCount), ORV_STATE(FramePhase), ORV_STATE(SavedClockVector),
    ORV_STATE(ServiceAccumulator), ORV_STATE(Stage), ORV_STATE(SoundCard), ORV_STATE(CardIrq),
    ORV_STATE(CardPort), ORV_STATE(MixRateIndex), ORV_STATE(ModuleImage), ORV_STATE(Environment),
    ORV_STATE(FrameRoutine), ORV_STATE(PresentRoutine),
    // resources
    ORV_STATE(PlaneShift), ORV_STATE(ResourceImage), ORV_STATE(ResourceTable), ORV_STATE(LightMapA),
    ORV_STATE(LightMapB), ORV_STATE(BlendImageA), ORV_STATE(BlendImageB), ORV_STATE(TileAtlas),
    ORV_STATE(ShadeMap), ORV_STATE(OverlayRows),
    // display
    ORV_STATE(VgaWindow), ORV_STATE(FadeLevel), ORV_STATE(RgbFrame), ORV_STATE(OverlayLayer),
    ORV_STATE(PageOffset),
    // effects
    ORV_STATE(BlendPos), ORV_STATE(LerpTable), ORV_STATE(LightShiftU), ORV_STATE(LightShiftV),
    ORV_STATE(LightShiftU2), ORV_STATE(LightShiftV2), ORV_STATE(BumpBias), ORV_STATE(WarpZoom),
    ORV_STATE(WarpShift), ORV_STATE(WarpThreshold), ORV_STATE(WarpCorners), ORV_STATE(WarpRowStepU),
    ORV_STATE(WarpRowStepV), ORV_STATE(WarpPixelStepU), ORV_STATE(WarpPixelStepV),
    // geometry
    ORV_STATE(PointX), ORV_STATE(PointY), ORV_STATE(PointZ), ORV_STATE(ScreenX), ORV_STATE(ScreenY),
    ORV_STATE(AngleX), ORV_STATE(AngleY), ORV_STATE(AngleZ), ORV_STATE(DepthOffset),
    ORV_STATE(ScreenOffsetX), ORV_STATE(ScreenOffsetY), ORV_STATE(CornerScreenX),
    ORV_STATE(CornerScreenY), ORV_STATE(TriangleInput), ORV_STATE(TileOffset),
    ORV_STATE(EdgeRowTables), ORV_STATE(SpanEndTable), ORV_STATE(QuadOffsetX1),
    ORV_STATE(QuadOffsetX2), ORV_STATE(QuadOffsetY1), ORV_STATE(QuadOffsetY2),
    ORV_STATE(QuadDepth1), ORV_STATE(QuadDepth2), ORV_STATE(QuadAngleX1), ORV_STATE(QuadAngleY1),
    ORV_STATE(QuadAngleZ1), ORV_STATE(QuadAngleX2), ORV_STATE(QuadAngleY2), ORV_STATE(QuadAngleZ2),
    ORV_STATE(TunnelAngleX), ORV_STATE(TunnelAngleY), ORV_STATE(TunnelAngleZ),
    ORV_STATE(TunnelStartDepth), ORV_STATE(TunnelCount),
    // sound
    ORV_STATE(SoundDriverState), ORV_STATE(MasterVolume), ORV_STATE(Amplification),
    ORV_STATE(MixRate), ORV_STATE(SoundDevice), ORV_STATE(CardBackends), ORV_STATE(ChannelState),
    ORV_STATE(LoadedModule), ORV_STATE(OrderCount), ORV_STATE(InstrumentCount),
    ORV_STATE(PatternCount), ORV_STATE(ChannelCount), ORV_STATE(C2spdTable), ORV_STATE(NextOrder),
    ORV_STATE(PatternPosition), ORV_STATE(RowCounter), ORV_STATE(PatternLoop),
    ORV_STATE(BreakPending), ORV_STATE(FirstTick), ORV_STATE(Speed), ORV_STATE(TickRate),
    ORV_STATE(SamplesPerTick), ORV_STATE(SamplesToTick), ORV_STATE(TicksLeft),
    ORV_STATE(GusVoiceMode), ORV_STATE(GusSampleStart), ORV_STATE(GusLoopStart),
    ORV_STATE(GusLoopEnd), ORV_STATE(GusIrqParity), ORV_STATE(ClipTable), ORV_STATE(VolumeTable),
    ORV_STATE(MixBuffer), ORV_STATE(DmaBuffer), ORV_STATE(DmaBufferPhysical),
    ORV_STATE(FillPosition), ORV_STATE(MixerFlags),
    // scenes
    ORV_STATE(PaceA), ORV_STATE(PaceB), ORV_STATE(PaceC), ORV_STATE(PaceD), ORV_STATE(WarpAngle1),
    ORV_STATE(WarpSize1), ORV_STATE(WarpAngle2), ORV_STATE(WarpSize2), ORV_STATE(BumpPhase),
    ORV_STATE(ShadeMapPhase), ORV_STATE(TickCallCount), ORV_STATE(FrameCallCount)};

#undef ORV_STATE

// Regions are packed without padding, so the plain sum is the exact length: TickCount fills bytes
// 0 to 3 and FramePhase starts at byte 4.
constexpr size_t TotalSize() {
    size_t total = 0;
    for (const StateRegion& region : Regions) total += region.size;
    return total;
}

std::vector<uint8_t> Gather() {
    std::vector<uint8_t> bytes(TotalSize());
    uint8_t* at = bytes.data();
    for (const StateRegion& region : Regions) {
        // A byte copy needs no alignment, which packing requires: one-byte regions such as Stage
        // can leave a later pointer at an odd offset.
        std::memcpy(at, region.address, region.size);
        at += region.size;
    }
    return bytes;
}

// The vector must come from Gather over this same table: the loop is bounded by the table, not by
// the vector's length.
void Scatter(const std::vector<uint8_t>& bytes) {
    assert(bytes.size() == TotalSize());
    const uint8_t* at = bytes.data();
    for (const StateRegion& region : Regions) {
        std::memcpy(region.address, at, region.size);
        at += region.size;
    }
}

// Taken before main, when no show code has run: every region is constant-initialised, so its
// bytes are already those of program start.
const std::vector<uint8_t> InitialState = Gather();

} // namespace

// The addresses in the span are those of the live globals, so writing through one changes the
// running show.
std::span<const StateRegion> ShowStateRegions() {
    return Regions;
}

size_t ShowStateSize() {
    return TotalSize();
}

// Stage returns to NotStarted, so StartShow has to run before the next RunShowFrame. ModuleImage
// becomes null again, but the memory it pointed to is not released here.
void ResetShow() {
    Scatter(InitialState);
}

// The copy goes region by region without holding off interrupts, so call it between frames, where
// no ClockTick can change a counter halfway through.
ShowSnapshot SaveShowState() {
    return {Gather()};
}

// The script resumes where it was saved: with TickCount back at 100, the next ClockTick runs
// Timeline[101].
void RestoreShowState(const ShowSnapshot& snapshot) {
    Scatter(snapshot.bytes);
}

} // namespace orv
