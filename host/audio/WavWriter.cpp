#include "host/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <bit>

namespace orv {

namespace {

constexpr uint32_t HeaderBytes = 44;
constexpr uint16_t Channels = 2;
constexpr uint16_t BytesPerFrame = Channels * sizeof(int16_t);
// A WAV's sizes are 32-bit; a longer recording stops growing rather than corrupting the file.
constexpr uint64_t MaxFrames = (0xFFFFFFFFull - HeaderBytes) / BytesPerFrame;

void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
    Put16(at, static_cast<uint16_t>(value));
    Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

} // namespace

WavWriter::WavWriter(const std::string& path)
    : buffer_(256 * 1024), file_(std::fopen(path.c_str(), "wb")) {
    if (file_) std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
}

WavWriter::~WavWriter() {
    Close();
}

// The canonical 44-byte RIFF/WAVE header: "fmt " chunk of PCM, then the "data" chunk.
void WavWriter::WriteHeader(uint32_t rate) {
    std::array<uint8_t, HeaderBytes> h{'R', 'I', 'F', 'F', 0,   0,  0, 0, 'W', 'A', 'V',
                                       'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,   1,   0};
    uint32_t dataBytes = static_cast<uint32_t>(frames_ * BytesPerFrame);
    Put32(&h[4], HeaderBytes - 8 + dataBytes);
    Put16(&h[22], Channels);
    Put32(&h[24], rate);
    Put32(&h[28], rate * BytesPerFrame);
    Put16(&h[32], BytesPerFrame);
    Put16(&h[34], 16);
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    Put32(&h[40], dataBytes);
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(h.data(), 1, h.size(), file_) != h.size())
        failed_ = true;
}

void WavWriter::Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) {
    if (!Ok() || rate == 0) return;
    if (!resampler_) {
        resampler_.emplace(rate);
        WriteHeader(rate);
    }
    converted_.clear();
    resampler_->Convert(interleaved, frames, rate, converted_);
    uint64_t count = std::min<uint64_t>(converted_.size() / Channels, MaxFrames - frames_);
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    if (std::fwrite(converted_.data(), BytesPerFrame, count, file_) != count) failed_ = true;
    frames_ += count;
}

bool WavWriter::Close() {
    if (!file_) return false;
    WriteHeader(resampler_ ? resampler_->OutRate() : SilentRate);
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

} // namespace orv
