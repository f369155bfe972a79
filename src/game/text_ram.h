// Game-memory locations of the text and sprite output (bank $7E unless written $7F:):
// the shadow object table and its builders, sprite contexts, tile-map text, the race's
// message band and the typewriter boxes.
#pragma once
#include <cstdint>

#include "game/shared_ram.h"

namespace text_ram {
using namespace shared_ram;

// The shadow object table the refresh handler uploads: a low table of 128 four-byte
// entries (X, Y, tile, attributes) and a 32-byte high table (X bit 8 and size, two bits
// a sprite). While a frame is built the builders keep a wide table instead, four bytes
// a sprite beside the low entry at n: byte +1 bit 7 is X bit 8, byte +2 bit 0 the size.
inline constexpr uint32_t k_oam_low = 0x0900;
inline constexpr uint32_t k_oam_high = 0x0B00;
inline constexpr uint32_t k_oam_wide_gap = 0x0200;   // wide table = low table + $200
inline constexpr uint32_t k_oam_low_bytes = 512;
inline constexpr uint32_t k_oam_high_bytes = 32;
inline constexpr uint8_t k_hidden = 0xE0;            // X and Y of an unused entry

// The object arrays of the menu-family screens, one word per object.
inline constexpr uint32_t k_object_shown = 0x0500;   // non-zero: shown; bit 15 clear: large
inline constexpr uint32_t k_object_x = 0x0600;       // bit 8 is X bit 8
inline constexpr uint32_t k_object_y = 0x0700;
inline constexpr uint32_t k_object_tile = 0x0800;    // tile, then attributes
inline constexpr uint32_t k_object_count = 128;

// oam_from_objects' builder state.
inline constexpr RamWord oam_high_offset{0x0128};
inline constexpr RamWord oam_low_offset{0x012A};
inline constexpr RamWord oam_xbit_mask{0x012C};
inline constexpr RamWord oam_size_mask{0x012E};
inline constexpr RamWord oam_low_used_last{0x0130};

// A sprite context: the builders' state for one sprite table. The default one is the
// direct page at $0100; the two-task screens give each half its own.
struct SpriteContext {
  uint32_t base;
  RamWord tile_base() const { return RamWord{base + 0x14}; }   // added to every glyph
  RamWord pen() const { return RamWord{base + 0x16}; }         // low byte X, high byte Y
  RamByte pen_x() const { return RamByte{base + 0x16}; }
  RamByte pen_y() const { return RamByte{base + 0x17}; }
  RamWord number_lo() const { return RamWord{base + 0x18}; }   // the number being printed
  RamWord number_hi() const { return RamWord{base + 0x1A}; }
  // A picture list's origin and tile offset share the same words.
  RamWord group_x() const { return RamWord{base + 0x14}; }
  RamByte group_y() const { return RamByte{base + 0x16}; }
  RamWord group_tile() const { return RamWord{base + 0x18}; }
  RamWord table() const { return RamWord{base + 0x6E}; }       // its low table (0: the shadow at $0900)
  RamWord used_last() const { return RamWord{base + 0x72}; }   // low-table bytes of the last frame
  RamWord next_free() const { return RamWord{base + 0x74}; }   // next low-table byte this frame
};
inline constexpr SpriteContext default_context{0x0100};

// Tile-map text: a 32-column map of 16-bit cells at $7F:0000.
inline constexpr uint32_t k_text_map = 0x10000;
inline constexpr uint32_t k_map_row_bytes = 64;
inline constexpr RamWord cell_column{0x0136};       // the cell tilemap_offset works out
inline constexpr RamWord cell_row{0x0138};
inline constexpr RamWord text_column{0x013A};
inline constexpr RamWord text_row{0x013C};
inline constexpr RamWord centre_left{0x013E};       // text_print_centered centres between these
inline constexpr RamWord centre_right{0x0140};
inline constexpr RamWord print_blanks{0x0168};      // non-zero: blanks instead of characters
inline constexpr RamWord no_half_shift{0x0186};     // zero: odd-length rows are shifted half a cell
inline constexpr RamWord small_font_palette{0x0190};
inline constexpr RamWord large_font{0x0D7C};        // the password screens' large font
inline constexpr uint32_t k_row_shift = 0x0CFA;     // + row: per-row half-cell shifts the screen applies

// The race's message band. Its state is kept in words of its own in the saved section
// rather than in the direct page the console used ($0114-$011C): the race frame takes
// those as scratch every frame (the steering aid's limits, the road shift, the object
// walk), and a message there would vanish the frame after it was asked for.
struct MessageBandState {
  uint16_t shown;
  uint16_t asked;
  uint16_t first_cell;   // address of the band's first upper cell
  uint16_t time;         // frames left on show
  uint16_t second;
};
extern MessageBandState g_message_band;
inline uint16_t& message_shown = g_message_band.shown;
inline uint16_t& message_asked = g_message_band.asked;
inline uint16_t& band_first_cell = g_message_band.first_cell;
inline uint16_t& message_time = g_message_band.time;
inline uint16_t& message_second = g_message_band.second;
inline constexpr RamWord band_palette{0x013A};      // palette bits of the characters being put
inline constexpr RamWord band_message{0x013C};      // message number x 2 for centred_line
inline constexpr uint32_t k_band_cells = 13;
inline constexpr uint32_t k_band_lower_row = 26;    // bytes from a band cell to the one below it

// A typewriter box, kept inside its screen's context block.
struct TypeBox {
  uint32_t base;
  RamLong script() const { return RamLong{base + 0xC0}; }
  RamByte flags() const { return RamByte{base + 0xC3}; }     // bit 0 full, bit 7 stopped
  RamWord speed() const { return RamWord{base + 0xC4}; }     // 256: one unit a refresh
  RamWord fraction() const { return RamWord{base + 0xC6}; }
  RamWord origin() const { return RamWord{base + 0xC8}; }    // first cell, in bank $7F
  RamWord column() const { return RamWord{base + 0xCA}; }    // bytes into the line
  RamWord row() const { return RamWord{base + 0xCC}; }
  RamWord width() const { return RamWord{base + 0xCE}; }     // widest line typed, in bytes
  RamWord wait() const { return RamWord{base + 0xD0}; }
  RamWord blink() const { return RamWord{base + 0xD2}; }
  RamWord newest_word() const { return RamWord{base + 0xD4}; }   // the newest character's tile word
  RamWord trail(uint32_t k) const { return RamWord{base + 0xD6 + 2 * k}; }   // oldest first
};
inline constexpr uint32_t k_trail_cells = 8;
inline constexpr uint16_t k_no_cell = 0xFFFF;
inline constexpr uint8_t k_box_full = 0x01;
inline constexpr uint8_t k_box_stopped = 0x80;

}  // namespace text_ram
