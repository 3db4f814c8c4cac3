#include "content/pictures/DimMedallion.h"

#include "content/pictures/Maths.h"
#include "content/pictures/Quantise.h"
#include "content/pictures/Render.h"

namespace pictures {

std::vector<uint8_t> DrawDimMedallion(const Image<SurfaceSample>& surface) {
    // Light from the upper left, a little in front.
    constexpr double Lx = -0.45, Ly = -0.50, Lz = 0.74;
    ColourImage image(FrameWidth, FrameHeight);
    image.Fill([&](int x, int y) {
        const SurfaceSample& s = surface.At(x, y);
        const double diffuse = Saturate(s.nx * Lx + s.ny * Ly + s.nz * Lz);
        return s.albedo * (0.3 + 0.9 * diffuse);
    });
    // The show keeps only 4 bits of each component (PlaneShift 2).
    return EncodeRix(Quantise(Lift(image, 0.7), {2, 256, true}));
}

} // namespace pictures
