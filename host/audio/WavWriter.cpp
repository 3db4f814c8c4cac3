/*
 * Streams samples into a WAV file whose header is written twice: with zero sizes before the first
 * samples, to reserve its place, and with the real sizes on closing. The first write fixes the
 * file's rate, and later ones pass through the resampler to reach it. A failure is remembered with
 * its first reason and makes further writes do nothing.
 */
#include "host/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <unistd.h>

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

// The duplicate lets fclose end this stream without closing the caller's descriptor. `buffer_` is
// in use by the stream until then, so it must not be resized.
WavWriter::WavWriter(int descriptor) : buffer_(256 * 1024), file_(nullptr) {
    const int own = ::dup(descriptor);
    if (own >= 0) file_ = ::fdopen(own, "wb");
    if (file_) {
        std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    } else {
        failure_ = errno;
        if (own >= 0) ::close(own);
    }
}

// `errno` may be 0 after a short write; EIO then keeps the reason from reading as no failure.
void WavWriter::Fail() {
    if (!failed_) failure_ = errno ? errno : EIO;
    failed_ = true;
}

std::string WavWriter::Failure() const {
    if (failure_ != 0) return std::strerror(failure_);
    return failed_ ? "a write failed" : "";
}

WavWriter::~WavWriter() {
    Close();
}

// The canonical 44-byte RIFF/WAVE header: "fmt " chunk of PCM, then the "data" chunk.
void WavWriter::WriteHeader(uint32_t rate) {
    std::array<uint8_t, HeaderBytes> h{'R', 'I', 'F', 'F', 0,   0,  0, 0, 'W', 'A', 'V',
                                       'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,   1,   0};
    uint32_t dataBytes = static_cast<uint32_t>(frames_ * BytesPerFrame);
    // The RIFF size leaves out its own first 8 bytes: 36 plus the samples. MaxFrames keeps this
    // sum within 32 bits.
    Put32(&h[4], HeaderBytes - 8 + dataBytes);
    Put16(&h[22], Channels);
    Put32(&h[24], rate);
    Put32(&h[28], rate * BytesPerFrame);
    Put16(&h[32], BytesPerFrame);
    Put16(&h[34], 16);
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    Put32(&h[40], dataBytes);
    // Ends at byte 44, which is where the first samples must follow.
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(h.data(), 1, h.size(), file_) != h.size())
        Fail();
}

void WavWriter::Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) {
    if (!Ok() || rate == 0) return;
    if (!resampler_) {
        resampler_.emplace(rate);
        WriteHeader(rate);
    }
    converted_.clear();
    resampler_->Convert(interleaved, frames, rate, converted_);
    // `frames_` never passes MaxFrames, so the subtraction cannot wrap; once the file is full,
    // `count` is 0 and later sound is dropped.
    uint64_t count = std::min<uint64_t>(converted_.size() / Channels, MaxFrames - frames_);
    if (count < converted_.size() / Channels) full_ = true;
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    if (std::fwrite(converted_.data(), BytesPerFrame, count, file_) != count) Fail();
    frames_ += count;
}

double WavWriter::Seconds() const {
    return resampler_ ? static_cast<double>(frames_) / resampler_->OutRate() : 0.0;
}

std::string WavWriter::Shortfall() const {
    if (!full_) return {};
    char text[120];
    std::snprintf(text, sizeof text,
                  "holds the 4 GB a WAV file can: the sound after %.0f s is not in it", Seconds());
    return text;
}

// A second call, such as the destructor's, finds no file and returns false without touching
// anything.
bool WavWriter::Close() {
    if (!file_) return false;
    WriteHeader(resampler_ ? resampler_->OutRate() : SilentRate);
    // Flushed before closing so that an error in the last buffered bytes still counts in the
    // result.
    if (std::fflush(file_) != 0) Fail();
    std::fclose(file_);
    file_ = nullptr;
    return !failed_;
}

} // namespace orv
