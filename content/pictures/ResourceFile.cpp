/*
 * Draws the resources in order, then appends them to one byte vector while checking each against
 * the loader's offset table. Mastered pictures pass through one lambda that records their error
 * and encodes them; the other drawing functions already return bytes. A mismatch ends the process,
 * so a caller only receives a complete file.
 */
#include "content/pictures/ResourceFile.h"

#include "content/pictures/Cards.h"
#include "content/pictures/DimChart.h"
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
    // Neighbouring offsets of 100 and 250 would give a size of 150; the last resource has no
    // successor, so the minimum file size serves as its end.
    const uint32_t end = index + 1 < orv::ResourceCount ? orv::ResourceOffsets[index + 1]
                                                        : orv::MinimumResourceFileSize;
    return end - orv::ResourceOffsets[index];
}

} // namespace

std::vector<uint8_t> BuildResourceFile(std::vector<PictureReport>* reports) {
    const Image<SurfaceSample> surface = BuildSurface();
    auto picture = [reports](uint32_t index, const char* name, const Mastered& mastered) {
        if (reports != nullptr) reports->push_back({index, name, mastered.error});
        return EncodeRix(mastered.picture);
    };
    // Position in this list is the resource index, so the numbers passed to the lambda must match
    // it. Braced initialisers run left to right, which keeps the reports in index order.
    const std::array<std::vector<uint8_t>, orv::ResourceCount> resources = {
        DrawLightCoords(surface),
        DrawHeightPlane(surface),
        DrawSunCard(),
        DrawMoonCard(),
        DrawPlanetCard(),
        DrawStarCard(),
        DrawCrescentMoon(),
        DrawHalfMoon(),
        DrawGibbousMoon(),
        DrawFullMoon(),
        picture(10, "sunlight map", DrawSunlightMap()),
        picture(11, "orrery", DrawOrreryPicture()),
        picture(12, "heavens", DrawHeavensPicture()),
        picture(13, "nebula map", DrawNebulaMap()),
        DrawGearField(),
        picture(15, "copper map", DrawCopperMap()),
        picture(16, "star chart", DrawStarChart()),
        picture(17, "ember map", DrawEmberMap()),
        picture(18, "starlight map", DrawStarlightMap()),
        picture(19, "dim chart", DrawDimChart(surface)),
    };
    std::vector<uint8_t> file;
    for (uint32_t i = 0; i < orv::ResourceCount; ++i) {
        const auto& resource = resources[i];
        // While every size matches, the running length equals the next offset, so the second test
        // can only fail alone when the table does not start at zero.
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
