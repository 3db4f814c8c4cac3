/*
 * Builds a complete PNG in memory from rows of RGB bytes and can push it to a file descriptor. The
 * encoder prefixes each row with a filter byte, compresses the lot as one zlib stream and wraps it
 * in chunks. The writer encodes first, so a picture that fails there leaves the descriptor
 * untouched. Errors travel as strings, empty for success.
 */
#include "host/stills/Png.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace orv {

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data) {
    PutBigEndian(png, static_cast<uint32_t>(data.size()));
    // Taken after the length is out, because a chunk's CRC covers its type and data but not its
    // length.
    size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    uLong crc = crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt));
    PutBigEndian(png, static_cast<uint32_t>(crc));
}

} // namespace

std::string EncodePng(const uint8_t* rgb, uint32_t width, uint32_t height,
                      std::vector<uint8_t>& png) {
    if (width == 0 || height == 0) return "a picture without pixels";
    // Every row starts with filter type 0: the pictures are small and zlib finds the repeats.
    const size_t rowBytes = size_t{width} * 3;
    std::vector<uint8_t> raw;
    // One filter byte a row: 320x400 pixels make (960 + 1) * 400 = 384400 bytes.
    raw.reserve((rowBytes + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + y * rowBytes, rgb + (y + 1) * rowBytes);
    }
    // The worst case for this input; compress2 takes it as the room available and replaces it with
    // the length used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return "the PNG compressor failed";
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive, no interlace
    static constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.assign(std::begin(Signature), std::end(Signature));
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return {};
}

std::string WritePng(int descriptor, const uint8_t* rgb, uint32_t width, uint32_t height) {
    std::vector<uint8_t> png;
    std::string error = EncodePng(rgb, width, height, png);
    if (!error.empty()) return error;
    // write may take only part of the data, so each turn goes on from what has been accepted. An
    // interrupted call is simply repeated. A return of 0 sets no errno, so it is reported as EIO
    // instead of looping for ever.
    for (size_t done = 0; done < png.size();) {
        const ssize_t wrote = ::write(descriptor, png.data() + done, png.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0)
            return std::string("cannot write: ") + std::strerror(wrote < 0 ? errno : EIO);
        done += static_cast<size_t>(wrote);
    }
    return {};
}

} // namespace orv
