/*
 * Averages a paint callback over sub-pixel samples to make a picture, and supplies the shading,
 * blending and tone steps that go with it. HitSphere produces the normal that ShadeSphere lights;
 * a miss leaves a zero normal, which would shade as plain ambient colour, so check the hit flag
 * first.
 */
#include "content/pictures/Render.h"

#include "content/maths/Maths.h"

namespace pictures {

using namespace orv::maths;

ColourImage Paint(int width, int height, double pixelHeight,
                  const std::function<Colour(Point)>& paint) {
    constexpr int SamplesX = 2;
    constexpr int SamplesY = 4;
    ColourImage image(width, height);
    image.Fill([&](int x, int y) {
        Colour sum;
        for (int sy = 0; sy < SamplesY; ++sy)
            for (int sx = 0; sx < SamplesX; ++sx)
                sum = sum +
                      paint({x + (sx + 0.5) / SamplesX, (y + (sy + 0.5) / SamplesY) * pixelHeight});
        // Each sample weighs 1/8; in pixel 0 they lie at x 0.25 and 0.75, and at y 0.125 to 0.875
        // times pixelHeight.
        return sum * (1.0 / (SamplesX * SamplesY));
    });
    return image;
}

SphereHit HitSphere(Point p, Point centre, double radius) {
    const double dx = (p.x - centre.x) / radius;
    const double dy = (p.y - centre.y) / radius;
    const double d2 = dx * dx + dy * dy;
    // Points on the outline count as misses, so the root below stays above zero. With radius 5, a
    // point 3 to the right gives nx 0.6 and nz 0.8.
    if (d2 >= 1.0) return {};
    return {true, dx, dy, Sqrt(1.0 - d2)};
}

Colour ShadeSphere(const SphereHit& hit, Colour albedo, double lx, double ly, double lz,
                   double ambient, double shine) {
    const double diffuse = Saturate(hit.nx * lx + hit.ny * ly + hit.nz * lz);
    // Blinn half vector between the light and the viewer (0, 0, 1).
    double hx = lx, hy = ly, hz = lz + 1.0;
    const double h = Length(Length(hx, hy), hz);
    hx /= h;
    hy /= h;
    hz /= h;
    double specular = Saturate(hit.nx * hx + hit.ny * hy + hit.nz * hz);
    for (int i = 0; i < 5; ++i) specular *= specular; // power 32
    const double highlight = shine * specular;
    return albedo * (ambient + (1.0 - ambient) * diffuse) + Colour{highlight, highlight, highlight};
}

ColourImage Lift(ColourImage image, double power) {
    // Clamping first keeps negative values out of the power and cuts highlights that ShadeSphere
    // pushed above 1.
    for (Colour& c : image.pixels)
        c = {Pow(Saturate(c.r), power), Pow(Saturate(c.g), power), Pow(Saturate(c.b), power)};
    return image;
}

Colour Over(Colour base, Colour top, double alpha) {
    return MixColour(base, top, Saturate(alpha));
}

} // namespace pictures
