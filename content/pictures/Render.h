// Helpers for the full-colour pictures: supersampled painting in square units and shaded
// spheres, shared by the opening pictures and the star chart.
#pragma once

#include "content/pictures/Image.h"
#include "content/pictures/Shapes.h"

#include <functional>

namespace pictures {

// Paints a width x height picture whose pixels are `pixelHeight` square units tall, averaging
// 2 x 4 samples of `paint` per pixel.
ColourImage Paint(int width, int height, double pixelHeight,
                  const std::function<Colour(Point)>& paint);

// Unit normal of a sphere seen from the front at point p, or false outside it.
struct SphereHit {
    bool hit = false;
    double nx = 0.0;
    double ny = 0.0;
    double nz = 0.0;
};
SphereHit HitSphere(Point p, Point centre, double radius);

// Diffuse and specular shading of a sphere point for a light in direction (lx, ly, lz)
// (towards the light, normalised), with a little ambient.
Colour ShadeSphere(const SphereHit& hit, Colour albedo, double lx, double ly, double lz,
                   double ambient, double shine);

// Raises every channel to `power`; below 1 this brightens the middle tones. The show mixes each
// pixel from three thin scanlines of one primary each, so its pictures need to be bolder than a
// picture meant for an ordinary screen.
ColourImage Lift(ColourImage image, double power);

// Over-compositing: `top` with coverage `alpha` over `base`.
Colour Over(Colour base, Colour top, double alpha);

} // namespace pictures
