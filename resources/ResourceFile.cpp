/*
 * Reads the resource file into one block, places the work buffers directly behind it and converts
 * some of the resources into the show's internal layouts. Data goes from ResourceImage through the
 * pointers in ResourceTable to ConvertResource, which can be called again later for a single
 * entry. The buffers must be laid out and the table filled before any conversion, since conversion
 * depends on both. Failures on the way end the program instead of returning an error.
 */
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

[[noreturn]] void Fail(int32_t file, const char* reason) {
    std::fprintf(stderr, "orv: resource file %s %s\n", FileHostName(file), reason);
    PlatformExit(1);
}

// Reads the whole file into a new ResourceImage with room for the work buffers behind it;
// returns the file's length.
uint32_t ReadResourceFile() {
    const int32_t file = FileOpen(ResourceFileName);
    if (file < 0) {
        std::fprintf(stderr, "orv: the resource file cannot be read: %s\n", FileOpenFailure());
        PlatformExit(1);
    }
    const int64_t length = FileSeekFromEnd(file, 0);
    if (length < 0 || FileSeekFromStart(file, 0) != 0) Fail(file, "cannot be read");
    if (length < MinimumResourceFileSize) Fail(file, "is too short");
    // Subtracting on the right keeps length + WorkBuffersSize from wrapping in 32 bits, which
    // would allocate too small a block.
    if (length > std::numeric_limits<uint32_t>::max() - WorkBuffersSize ||
        (ResourceImage = AllocExtended(static_cast<uint32_t>(length) + WorkBuffersSize)) ==
            nullptr) {
        Fail(file, "is too large to be held in memory");
    }
    const auto size = static_cast<uint32_t>(length);
    uint32_t done = 0;
    // A read may deliver less than was asked for, so reading goes on until size is reached;
    // getting nothing before then counts as failure.
    while (done < size) {
        const int32_t got = FileRead(file, ResourceImage + done, size - done);
        if (got <= 0) Fail(file, "is shorter than its length");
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
    for (uint32_t entry = 0; entry < ResourceCount; ++entry) ConvertResource(entry);
}

void ConvertResource(uint32_t entry) {
    const uint8_t* resource = ResourceTable[entry];
    switch (entry) {
    case 2:
    case 3:
    case 4:
    case 5: {
        // Left tiles use the overlay's lower colour ramp, right tiles the upper one.
        const uint32_t tile = entry - 2;
        const uint32_t right = tile % 2;
        // Entry 5 is tile 3: second row, right side, so position 32000 + 160 and colourBase 32.
        TileToAtlas(resource, tile / 2 * TileHeight * 320 + right * TileWidth,
                    static_cast<uint8_t>(right * 32));
        return;
    }
    case 10:
    case 13:
        // Light map levels come out as 0-15; the reset to 0 afterwards lets entry 11, converted
        // after 10, keep 0-63.
        PlaneShift = 2;
        PictureToPlanes(resource, entry == 10 ? LightMapA : LightMapB, MapPlaneSize);
        PlaneShift = 0;
        return;
    case 11:
    case 12:
        PictureToPlanes(resource, entry == 11 ? BlendImageA : BlendImageB, 320 * 133);
        return;
    default:
        return;
    }
}

} // namespace orv
