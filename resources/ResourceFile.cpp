#include "resources/ResourceFile.h"

#include "platform/Platform.h"
#include "resources/Picture.h"
#include "resources/WorkBuffers.h"

#include <cstdio>
#include <limits>

namespace orv {

uint8_t* ResourceImage = nullptr;
std::array<const uint8_t*, ResourceCount> ResourceTable{};

namespace {

[[noreturn]] void Fail(const char* reason) {
    std::fprintf(stderr, "orv: resource file %s %s\n", ResourceFileName, reason);
    PlatformExit(1);
}

// Reads the whole file into a new ResourceImage with room for the work buffers behind it;
// returns the file's length.
uint32_t ReadResourceFile() {
    const int32_t file = FileOpen(ResourceFileName);
    if (file < 0) Fail("cannot be opened");
    const int64_t length = FileSeekFromEnd(file, 0);
    if (length < 0 || FileSeekFromStart(file, 0) != 0) Fail("cannot be read");
    if (length < MinimumResourceFileSize) Fail("is too short");
    if (length > std::numeric_limits<uint32_t>::max() - WorkBuffersSize) Fail("is too large");
    const auto size = static_cast<uint32_t>(length);

    ResourceImage = AllocExtended(size + WorkBuffersSize);
    if (ResourceImage == nullptr) PlatformExit(1);
    uint32_t done = 0;
    while (done < size) {
        const int32_t got = FileRead(file, ResourceImage + done, size - done);
        if (got <= 0) Fail("is shorter than its length");
        done += static_cast<uint32_t>(got);
    }
    FileClose(file);
    return size;
}

} // namespace

void LoadResources() {
    if (!AllocTransferBuffer()) PlatformExit(1);
    const uint32_t length = ReadResourceFile();
    LayOutWorkBuffers(ResourceImage + length);
    BuildOverlayRows();
    for (uint32_t entry = 0; entry < ResourceCount; ++entry) {
        ResourceTable[entry] = ResourceImage + ResourceOffsets[entry];
    }

    PlaneShift = 2;
    PictureToPlanes(ResourceTable[10], LightMapA, MapPlaneSize);
    PictureToPlanes(ResourceTable[13], LightMapB, MapPlaneSize);
    PlaneShift = 0;
    PictureToPlanes(ResourceTable[11], BlendImageA, 320 * 133);
    PictureToPlanes(ResourceTable[12], BlendImageB, 320 * 133);

    // Left tiles use the overlay's lower colour ramp, right tiles the upper one.
    TileToAtlas(ResourceTable[2], 0, 0);
    TileToAtlas(ResourceTable[3], 160, 32);
    TileToAtlas(ResourceTable[4], 100 * 320, 0);
    TileToAtlas(ResourceTable[5], 100 * 320 + 160, 32);
}

} // namespace orv
