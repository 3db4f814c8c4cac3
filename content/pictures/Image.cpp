/*
 * Builds normalised blur weights for BlurWrapped and turns finished pictures and grey values into
 * bytes.
 */
#include "content/pictures/Image.h"

#include "content/maths/Maths.h"

namespace pictures {

using namespace orv::maths;

// The length is odd, 2 * reach + 1, and BlurWrapped takes size / 2 as the middle; sigma 1.2 gives
// reach 3 and seven weights.
std::vector<double> GaussianKernel(double sigma) {
    const int reach = static_cast<int>(3.0 * sigma);
    std::vector<double> kernel;
    double total = 0.0;
    for (int k = -reach; k <= reach; ++k) {
        kernel.push_back(Exp(-(k * k) / (2.0 * sigma * sigma)));
        total += kernel.back();
    }
    for (double& w : kernel) w /= total;
    return kernel;
}

std::vector<uint8_t> EncodeRix(const IndexedPicture& picture) {
    std::vector<uint8_t> bytes = {'R', 'I', 'X', '3'};
    // Low byte first: 320 is stored as 40h, 01h.
    auto put16 = [&bytes](int value) {
        bytes.push_back(static_cast<uint8_t>(value & 0xff));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    put16(picture.width);
    put16(picture.height);
    bytes.push_back(0xaf); // 256-colour VGA palette
    bytes.push_back(0);    // uncompressed, row by row
    for (const auto& entry : picture.palette) bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    return bytes;
}

uint8_t GreyByte(double value) {
    // Adding 0.5 before Floor rounds to the nearest byte: 0.5 gives 128.
    return static_cast<uint8_t>(Floor(Saturate(value) * 255.0 + 0.5));
}

} // namespace pictures
