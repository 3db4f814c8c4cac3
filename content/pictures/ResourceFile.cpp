#include "content/pictures/ResourceFile.h"

#include "content/pictures/Cards.h"
#include "content/pictures/DimMedallion.h"
#include "content/pictures/Gears.h"
#include "content/pictures/LightCoords.h"
#include "content/pictures/LightMaps.h"
#include "content/pictures/Moons.h"
#include "content/pictures/Orrery.h"
#include "content/pictures/StarChart.h"
#include "resources/ResourceFile.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace pictures {

namespace {

// The loader knows only where each resource starts; the last one is a 320x133 picture.
uint32_t ResourceSize(uint32_t index) {
    const uint32_t end = index + 1 < orv::ResourceCount ? orv::ResourceOffsets[index + 1]
                                                        : orv::MinimumResourceFileSize;
    return end - orv::ResourceOffsets[index];
}

} // namespace

std::vector<uint8_t> BuildResourceFile() {
    const Image<SurfaceSample> surface = BuildSurface();
    const std::array<std::vector<uint8_t>, orv::ResourceCount> resources = {
        DrawLightCoords(surface), // 0
        DrawHeightPlane(surface), // 1
        DrawSunCard(),            // 2
        DrawMoonCard(),           // 3
        DrawPlanetCard(),         // 4
        DrawStarCard(),           // 5
        DrawCrescentMoon(),       // 6
        DrawHalfMoon(),           // 7
        DrawGibbousMoon(),        // 8
        DrawFullMoon(),           // 9
        DrawSunlightMap(),        // 10
        DrawOrreryPicture(),      // 11
        DrawHeavensPicture(),     // 12
        DrawNebulaMap(),          // 13
        DrawGearField(),          // 14
        DrawAuroraMap(),          // 15
        DrawStarChart(),          // 16
        DrawEmberMap(),           // 17
        DrawStarlightMap(),       // 18
        DrawDimMedallion(surface) // 19
    };
    std::vector<uint8_t> file;
    for (uint32_t i = 0; i < orv::ResourceCount; ++i) {
        const auto& resource = resources[i];
        if (resource.size() != ResourceSize(i) || file.size() != orv::ResourceOffsets[i]) {
            std::fprintf(stderr, "resource %u has %zu bytes instead of %u\n", i, resource.size(),
                         ResourceSize(i));
            std::exit(EXIT_FAILURE);
        }
        file.insert(file.end(), resource.begin(), resource.end());
    }
    return file;
}

} // namespace pictures
