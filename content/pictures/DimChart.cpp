#include "content/pictures/DimChart.h"

#include "content/maths/Maths.h"
#include "content/pictures/Display.h"
#include "content/pictures/Render.h"

namespace pictures {

using namespace orv::maths;

Mastered DrawDimChart(const Image<SurfaceSample>& surface) {
    // Light from the upper left, a little in front.
    constexpr double Lx = -0.45, Ly = -0.50, Lz = 0.74;
    ColourImage image(FrameWidth, FrameHeight);
    image.Fill([&](int x, int y) {
        const SurfaceSample& s = surface.At(x, y);
        const double diffuse = Saturate(s.frame.nx * Lx + s.frame.ny * Ly + s.frame.nz * Lz);
        return s.albedo * (0.3 + 0.9 * diffuse);
    });
    // The show adds it at frame levels 0-3, so it is drawn that dim: full brightness here is
    // frame level 3 in each primary. It is the only light on the field while the bump light
    // draws the plate's lines, so it is lifted until the dark brass of the field settles above
    // black, with the plate's bright brass at the top level.
    constexpr double Gain = 2.4;
    const double dim = DacLinear(3) / DacLinear(63);
    for (Colour& c : image.pixels)
        c = Colour{Saturate(c.r * Gain), Saturate(c.g * Gain), Saturate(c.b * Gain)} * dim;
    return Master(image, {Presentation::QuarterOf2, 256, 0.5});
}

} // namespace pictures
