// Reading the track tables, for the track's own routines: the per-track tables by the
// track number, the records the track tables' pointers lead to (read by the console's
// bus rules, in the bank each pointer belongs to), and the checks that keep every walk
// and index inside its table whatever game memory holds.
#pragma once
#include <cstdint>

#include "cartridge/rom.h"
#include "game/platform.h"
#include "game/track_measured.h"
#include "game/track_ram.h"

namespace track_tables {

using namespace track_ram;
using namespace track_measured;

inline uint16_t t_index() { return race_track; }

// A word of a per-track table (stride 2 or 4) or a byte (stride 1).
inline uint16_t per_track_word(uint32_t table, uint32_t stride) { return rom_word(table + stride * t_index()); }
inline uint8_t per_track_byte(uint32_t table) { return rom_byte(table + t_index()); }

// A pointer's target: the 16-bit offset wraps inside its bank, as the console's
// indexed reads did.
inline uint16_t bank_word(uint32_t bank, uint32_t offset) { return bus_rd16(bank | (offset & 0xFFFF)); }
inline uint8_t bank_byte(uint32_t bank, uint32_t offset) { return bus_rd8(bank | (offset & 0xFFFF)); }

// The USA address (bank offset) of a routine a handler table of the given bank names.
inline uint16_t handler_usa(uint32_t bank, uint16_t value) { return uint16_t(zorvek_rom_us(bank | value)); }

// The lap's length, checked: a length of 0, or one whose road centre table would run
// into the upload slots, is no track the loader or the ring can walk.
inline constexpr uint16_t k_length_max = uint16_t((k_upload_slots - k_centres - 16) / 2);
inline uint16_t length_checked() {
  uint16_t length = track_length;
  if (length == 0 || length > k_length_max)
    port_fatalf("track: a length of %u rows (the tables hold 1 to %u)", unsigned(length), unsigned(k_length_max));
  return length;
}

// A row within the lap.
inline uint16_t row_in_lap(int32_t row, uint16_t length) {
  int32_t r = row % int32_t(length);
  return uint16_t(r < 0 ? r + length : r);
}

// The 10-byte block record of a row (bank $84): curve list, height list, width list and
// the two row colour offsets.
struct Block {
  uint16_t at;
  uint16_t curves() const { return bank_word(k_bank_84, at); }
  uint16_t heights() const { return bank_word(k_bank_84, at + 2u); }
  uint16_t widths() const { return bank_word(k_bank_84, at + 4u); }
  uint16_t colours_first() const { return bank_word(k_bank_84, at + 6u); }
  uint16_t colours_last() const { return bank_word(k_bank_84, at + 8u); }
};
inline Block block_of(uint16_t row) {
  return Block{uint16_t(block_table + k_block_bytes * ((row >> 6) & 0xFF))};
}

// A 20-byte segment record (bank $84).
struct Segment {
  uint16_t at;
  int16_t first() const { return int16_t(bank_word(k_bank_84, at)); }
  uint8_t kind() const { return bank_byte(k_bank_84, at + 2u); }
  uint16_t kind_word() const { return bank_word(k_bank_84, at + 2u); }
  uint16_t shifts() const { return bank_word(k_bank_84, at + 4u); }
  uint16_t seconds() const { return bank_word(k_bank_84, at + 6u); }
  uint16_t width_handler() const { return bank_word(k_bank_84, at + 10u); }
  uint16_t surface_first() const { return bank_word(k_bank_84, at + 12u); }
  uint16_t surface_last() const { return bank_word(k_bank_84, at + 14u); }
  int16_t jump() const { return int16_t(bank_word(k_bank_84, at + 16u)); }
  int16_t far_jump() const { return int16_t(bank_word(k_bank_84, at + 18u)); }
};
// The segment at a byte position of the list; false once the next record would leave
// the list's bank.
inline bool segment_at(uint16_t position, Segment* out) {
  uint32_t at = uint32_t(segment_list) + position;
  if (at + k_segment_bytes > 0x10000) return false;
  *out = Segment{uint16_t(at)};
  return true;
}
// A segment list ends at a first row at or past the length (its $7FFF end mark too).
inline bool segment_ends(const Segment& s, uint16_t length) { return s.first() >= int32_t(length); }

// The segment kinds' handler (a USA address) in a player's table.
inline uint16_t segment_handler(uint32_t table, uint8_t kind) {
  return handler_usa(k_bank_82, rom_word(table + kind));
}

// Ring words: entry e (a byte index 0-62) and its copy 64 bytes on.
inline void ring_put(uint32_t array, uint16_t e, uint16_t value) {
  ram_wr16(array + e, value);
  ram_wr16(array + e + k_ring_copy, value);
}
inline uint16_t ring_entry(uint16_t row) { return uint16_t(row * 2) & ring_index_mask; }

}  // namespace track_tables
