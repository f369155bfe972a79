// The cars' dots on the course map strip: the map position of a row, the dot's place
// in the strip, the dot ANDed into player 1's working copy, and the clean strip put
// back where the dot was before it moves.
#include "cartridge/rom.h"
#include "game/track.h"
#include "game/track_tables.h"

using namespace track_tables;

void track_map_dot_put(uint16_t row, uint16_t flag) {
  uint16_t place = uint16_t(row / 16);
  // Some tracks keep the dot at the map's ends while the flag asks for them.
  if ((rom_byte(k_track_dot_ends + t_index()) & 0x80) && flag != 0)
    place = int16_t(flag) < 0 ? 0 : uint16_t(uint16_t(track_length - 1) / 16);
  uint32_t at = k_course_map + 4u * place;
  dot_x = uint16_t(ram_rd8(at) - k_dot_offset);
  dot_y = uint16_t(ram_rd8(at + 1) - k_dot_offset);
}

uint16_t track_map_dot_position() {
  return uint16_t(rom_word(k_dot_columns + 2u * uint8_t(dot_x >> 3)) + 2 * dot_y);
}

namespace {

// The dot's words in a strip copy: 5 rows in its column and in the column 80 bytes on;
// words past the strip's 400 bytes (a dot in the last column) are left alone, as the
// other player's copy follows.
template <class Fn>
void dot_words(uint16_t offset, Fn fn) {
  for (uint32_t half = 0; half < 2; half++) {
    for (uint32_t k = 0; k < k_dot_rows; k++) {
      uint32_t rel = uint16_t(offset + half * k_dot_second + 2 * k);
      if (rel + 2 <= k_strip_bytes) fn(rel);
    }
  }
}

}  // namespace

void track_map_dot_draw(uint16_t offset) {
  uint16_t mask = rom_word(k_dot_masks + 2u * (dot_x & 7));
  dot_words(offset, [&](uint32_t rel) { ram_wr16(k_strip1 + rel, uint16_t(ram_rd16(k_strip1 + rel) & mask)); });
}

void track_map_block_restore(uint16_t offset) {
  dot_words(offset, [](uint32_t rel) { ram_wr16(k_strip1 + rel, ram_rd16(k_strip_clean + rel)); });
}
