// A hostile music module played the way the show plays it, for the module fuzz targets: whatever
// its bytes, the loader refuses it or the player plays it, and nothing reads or writes outside
// the module block, the driver's buffers or the card; every channel's sample stays inside the
// block; the music keeps a pace. The input is the start of the block; the rest is zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orv::fuzz {

// Traps unless every channel's sample lies inside the block and the pacing can go on.
void CheckPlayer();

// The sequencer alone, with no device, for `ticks` ticks.
void PlaySequencer(const uint8_t* data, size_t size, uint32_t ticks);

// The driver on the virtual machine with card byte `card` installed at its default place, the
// sound serviced about once a drawn frame for a bounded stretch of virtual time. A reserved byte
// of the header chooses the order entry the song starts from, so that a short stretch still
// reaches any pattern.
void PlayOnCard(uint8_t card, const uint8_t* data, size_t size);

} // namespace orv::fuzz
