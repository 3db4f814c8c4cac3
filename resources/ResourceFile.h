// The resource file: twenty pictures and data planes, read whole at start-up, and the work
// buffers laid out behind it.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

inline constexpr const char* ResourceFileName = "kalimbra.ns";
inline constexpr uint32_t ResourceCount = 20;
// Where each resource starts in the file. The file has no directory of its own.
inline constexpr std::array<uint32_t, ResourceCount> ResourceOffsets = {
    0,      170240, 212800, 228800, 244800, 260800, 276800, 293184, 309568, 325952,
    342336, 408650, 451988, 495326, 561640, 627176, 693490, 758268, 824582, 890896};
// The last resource is a 320x133 picture.
inline constexpr uint32_t MinimumResourceFileSize = 890896 + 43338;

// The file's contents in memory, the work buffers directly behind them.
extern uint8_t* ResourceImage;
// After LoadResources: where each resource lies inside the ResourceImage.
extern std::array<const uint8_t*, ResourceCount> ResourceTable;

// Reads the resource file, lays out the work buffers behind it and converts the light maps, blend
// images and tiles. A missing or short file ends the program with a message.
void LoadResources();
// Makes again, from the bytes of resource `entry` in the ResourceImage, what LoadResources made
// of it: a light map, a blend image or a tile of the TileAtlas. The other resources are used as
// they lie in the file, and nothing is done for them.
void ConvertResource(uint32_t entry);

} // namespace orv
