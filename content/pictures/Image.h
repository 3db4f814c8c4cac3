// The generator's working images: colour in floating point while drawing, bytes when done.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

// Linear channel intensities; 1.0 is the brightest level (63) a channel can show.
struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

inline Colour operator+(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Colour operator*(Colour a, Colour b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Colour MixColour(Colour a, Colour b, double t) {
    return a + (b + a * -1.0) * t;
}

template <typename Pixel>
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    Pixel& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    // Calls f(x, y) for every pixel and stores its result.
    template <typename F>
    void Fill(F f) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = f(x, y);
    }
};

using ColourImage = Image<Colour>;
using GreyImage = Image<uint8_t>;
using FieldImage = Image<double>;

// The weights, summing to 1, of a Gaussian reaching three sigma each side of its middle.
std::vector<double> GaussianKernel(double sigma);

// A separable Gaussian blur, reaching three sigma, of an image that wraps round at its edges
// (the maps the show walks with wrap-around): edges spread over a few texels, so that a warp
// which magnifies a texel many times shows soft steps instead of blocks.
template <typename Pixel>
Image<Pixel> BlurWrapped(const Image<Pixel>& image, double sigma) {
    const std::vector<double> kernel = GaussianKernel(sigma);
    const int reach = static_cast<int>(kernel.size() / 2);
    auto pass = [&](const Image<Pixel>& in, int dx, int dy) {
        Image<Pixel> out(in.width, in.height);
        out.Fill([&](int x, int y) {
            Pixel sum{};
            for (int k = -reach; k <= reach; ++k) {
                const int sx = ((x + k * dx) % in.width + in.width) % in.width;
                const int sy = ((y + k * dy) % in.height + in.height) % in.height;
                sum = sum + in.At(sx, sy) * kernel[static_cast<std::size_t>(k + reach)];
            }
            return sum;
        });
        return out;
    };
    return pass(pass(image, 1, 0), 0, 1);
}

// A 256-colour picture: palette components are 6-bit (0-63), pixels index the palette.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::array<std::array<uint8_t, 3>, 256> palette{};
    std::vector<uint8_t> pixels;
};

// The RixPicture bytes: "RIX3", width, height, AFh, 0, the palette, the pixels.
std::vector<uint8_t> EncodeRix(const IndexedPicture& picture);

// A grey value 0..1 to a byte, rounded and clamped.
uint8_t GreyByte(double value);

} // namespace pictures
