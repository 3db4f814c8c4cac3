/*
 * Builds the module in one growing byte buffer. The header, order list and pointer tables are
 * reserved first, and their entries are patched as each later block gets its position. Instrument
 * headers go in before the patterns and samples, so they are filled in a second pass, once the
 * sample segments are known. Positions are kept as indices into the buffer, because growing it may
 * move its storage.
 */
#include "content/music/S3mWriter.h"

#include <algorithm>
#include <stdexcept>

namespace orv::music {
namespace {

constexpr std::size_t HeaderSize = 0x60;
constexpr std::size_t InstrumentHeaderSize = 0x50;
constexpr uint8_t EndMarker = 255;

// Little-endian writer over a zero-filled buffer. The Put methods overwrite bytes that must
// already exist, so callers reserve space with Grow or assign first.
class Bytes {
  public:
    std::vector<uint8_t> data;

    void Put8(std::size_t at, uint32_t value) { data[at] = static_cast<uint8_t>(value); }
    void Put16(std::size_t at, uint32_t value) {
        Put8(at, value);
        Put8(at + 1, value >> 8);
    }
    void Put32(std::size_t at, uint32_t value) {
        Put16(at, value);
        Put16(at + 2, value >> 16);
    }
    void PutText(std::size_t at, const std::string& text, std::size_t width) {
        // Copies at most width - 1 characters and writes no terminator; the zero after the text is
        // the one already in the buffer. A width of 5 therefore stores exactly the four letters of
        // a signature.
        std::copy_n(text.begin(), std::min(text.size(), width - 1), data.begin() + at);
    }
    // Grows to the next multiple of 16 and returns its parapointer.
    uint16_t Align() {
        // 97 bytes become 112, and the result is 7. The padding is zeros.
        data.resize((data.size() + 15) / 16 * 16);
        if (data.size() / 16 > 0xFFFF)
            throw std::runtime_error("module too large for parapointers");
        return static_cast<uint16_t>(data.size() / 16);
    }
    std::size_t Grow(std::size_t count) {
        // Returns the index where the new zeroed block begins.
        std::size_t at = data.size();
        data.resize(at + count);
        return at;
    }
};

std::vector<uint8_t> PackPattern(const Pattern& pattern) {
    // Two bytes held for the length, which is known only at the end and counts these two as well:
    // 64 empty rows pack to 66 bytes.
    std::vector<uint8_t> packed = {0, 0};
    for (const auto& row : pattern.cells) {
        for (std::size_t channel = 0; channel < row.size(); ++channel) {
            const Cell& cell = row[channel];
            // The channel takes the low five bits and the flags the top three, so channel numbers
            // must stay below 32. A note and volume on channel 2 give 0x62, followed by note,
            // instrument and volume.
            uint8_t what = static_cast<uint8_t>(channel);
            if (cell.note != NoNote) what |= 0x20;
            if (cell.volume != NoVolume) what |= 0x40;
            if (cell.effect != 0) what |= 0x80;
            // Nothing to play, so nothing is stored. This also keeps an empty cell on channel 0
            // from emitting a 0, which would read as the end of the row.
            if (what == channel) continue;
            packed.push_back(what);
            if (what & 0x20) packed.insert(packed.end(), {cell.note, cell.instrument});
            if (what & 0x40) packed.push_back(cell.volume);
            if (what & 0x80) packed.insert(packed.end(), {cell.effect, cell.parameter});
        }
        packed.push_back(0);
    }
    packed[0] = static_cast<uint8_t>(packed.size());
    packed[1] = static_cast<uint8_t>(packed.size() >> 8);
    return packed;
}

// The segment of an earlier instrument with the same bytes, or 0: instruments that differ only
// in their headers (a voice tuned a few cents apart) store their sample once.
uint16_t SharedSegment(const std::vector<Instrument>& instruments,
                       const std::vector<uint16_t>& segments, std::size_t i) {
    // Only earlier entries are compared, since `segments` holds none for i or later when this
    // runs.
    for (std::size_t k = 0; k < i; ++k)
        if (instruments[k].data == instruments[i].data) return segments[k];
    // 0 can stand for "none" because every real segment lies beyond the file header.
    return 0;
}

} // namespace

std::vector<uint8_t> WriteS3m(const ModuleSettings& settings, const Song& song,
                              const std::vector<Instrument>& instruments) {
    // Scream Tracker keeps the order count even; the list ends with end markers.
    std::vector<uint8_t> order = song.order;
    order.push_back(EndMarker);
    // Five orders plus one marker make six and need no more; six plus one make seven, so a second
    // marker follows.
    if (order.size() % 2) order.push_back(EndMarker);

    Bytes out;
    out.data.assign(HeaderSize, 0);
    out.PutText(0x00, settings.title, 28);
    out.Put8(0x1C, 0x1A);
    out.Put8(0x1D, 16); // module
    out.Put16(0x20, static_cast<uint32_t>(order.size()));
    out.Put16(0x22, static_cast<uint32_t>(instruments.size()));
    out.Put16(0x24, static_cast<uint32_t>(song.patterns.size()));
    out.Put16(0x28, 0x1320); // Scream Tracker 3.20
    out.Put16(0x2A, 2);      // unsigned samples
    out.PutText(0x2C, "SCRM", 5);
    out.Put8(0x30, 64); // global volume
    out.Put8(0x31, settings.speed);
    out.Put8(0x32, settings.tempo);
    out.Put8(0x33, 0x80 | 0x30); // stereo, master volume 48
    out.Put8(0x34, 16);
    // Left channels are numbered from 0 and right channels from 8, each side in declaration order:
    // right, left, right gives 8, 0, 9. Slots without a channel get 255.
    int left = 0, right = 8;
    for (std::size_t slot = 0; slot < 32; ++slot) {
        uint32_t setting = 255;
        if (slot < song.channels.size()) setting = song.channels[slot].right ? right++ : left++;
        out.Put8(0x40 + slot, setting);
    }
    // A ninth left channel would have been given 8, which belongs to the right side.
    if (left > 8 || right > 16) throw std::runtime_error("more than eight channels on one side");

    std::size_t orderAt = out.Grow(order.size());
    std::copy(order.begin(), order.end(), out.data.begin() + orderAt);
    std::size_t instrumentPointers = out.Grow(2 * instruments.size());
    std::size_t patternPointers = out.Grow(2 * song.patterns.size());

    // Index of each instrument's header, kept for the second pass.
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < instruments.size(); ++i) {
        // Align grows the buffer before Put16 indexes it, so the pointer lands in the current
        // storage.
        out.Put16(instrumentPointers + 2 * i, out.Align());
        headers.push_back(out.Grow(InstrumentHeaderSize));
    }
    for (std::size_t p = 0; p < song.patterns.size(); ++p) {
        out.Put16(patternPointers + 2 * p, out.Align());
        std::vector<uint8_t> packed = PackPattern(song.patterns[p]);
        std::size_t at = out.Grow(packed.size());
        std::copy(packed.begin(), packed.end(), out.data.begin() + at);
    }
    std::vector<uint16_t> segments;
    for (std::size_t i = 0; i < instruments.size(); ++i) {
        const Instrument& instrument = instruments[i];
        if (instrument.data.size() > 0xFFFF)
            throw std::runtime_error("sample " + instrument.name + " exceeds 64 KB");
        std::size_t header = headers[i];
        // The lookup runs before the push, so `segments` still has exactly i entries.
        segments.push_back(SharedSegment(instruments, segments, i));
        if (segments.back() == 0) {
            segments.back() = out.Align();
            std::size_t at = out.Grow(instrument.data.size());
            std::copy(instrument.data.begin(), instrument.data.end(), out.data.begin() + at);
            // 128 is the midpoint of unsigned 8-bit samples, hence silence. A shared sample
            // already has its tail.
            out.data.resize(out.data.size() + SampleTailSilence, 128);
        }
        uint16_t segment = segments.back();

        out.Put8(header + 0x00, 1); // sample
        out.PutText(header + 0x01, instrument.name, 12);
        out.Put16(header + 0x0E, segment);
        // The length leaves out the silent tail, so the tail is never part of the sample proper.
        out.Put32(header + 0x10, static_cast<uint32_t>(instrument.data.size()));
        // Name, loop, volume and rate are written for every instrument, including those that share
        // a sample; loop points are zeroed when it does not loop.
        out.Put32(header + 0x14, instrument.loops ? instrument.loopBegin : 0);
        out.Put32(header + 0x18, instrument.loops ? instrument.loopEnd : 0);
        out.Put8(header + 0x1C, instrument.volume);
        out.Put8(header + 0x1F, instrument.loops ? 1 : 0);
        out.Put32(header + 0x20, instrument.middleCRate);
        out.PutText(header + 0x30, instrument.name, 28);
        out.PutText(header + 0x4C, "SCRS", 5);
    }
    return out.data;
}

} // namespace orv::music
