// Places and sizes of the results screen's and the ticker's cartridge tables and
// set-up that the cartridge does not state: shared by the game and the test-cartridge
// builder so that both read them from one place.
#pragma once
#include <cstdint>

namespace results_measured {

// ---- the results text ----
inline constexpr uint32_t k_powers = 0x8A9D83;         // 10000, 1000, 100, 10, 1 (words)
inline constexpr uint32_t k_power_count = 5;
// The computer drivers' names, cars 2-19: 16 bytes each, zero-ended within them.
inline constexpr uint32_t k_driver_names = 0x8A9DEE;
inline constexpr uint32_t k_driver_name_bytes = 16;
inline constexpr uint32_t k_first_driver = 2;
inline constexpr uint32_t k_name_chars = 15;           // a name slot's characters before its zero
inline constexpr uint32_t k_player_name_chars = 13;    // a player's name before its cursor and zero
// The closing text ($FF-ended) and the lines around the series winner (zero-ended), each
// within its room.
inline constexpr uint32_t k_closing_text = 0x8A9DBD;
inline constexpr uint32_t k_closing_room = 2;
inline constexpr uint32_t k_leader_above = 0x8A9DBF;
inline constexpr uint32_t k_leader_above_room = 22;
inline constexpr uint32_t k_leader_below = 0x8A9DD5;
inline constexpr uint32_t k_leader_below_room = 25;
inline constexpr uint32_t k_points_column = 22;        // names are padded with blanks to here
inline constexpr uint32_t k_points_gap = 3;
inline constexpr uint32_t k_line_columns = 32;         // a centred line's width
inline constexpr uint32_t k_series_cars = 4;           // a VS series' leader is one of cars 0-3

// ---- the results screen ----
inline constexpr uint32_t k_results_setup = 0x8A9D31;  // 68-byte set-up block
inline constexpr uint32_t k_text_drawings = 0x87F861;  // TITLE_TEXT_DRAWINGS: text tiles 128-166
inline constexpr uint16_t k_text_drawings_vram = 0x0800;
inline constexpr uint32_t k_large_drawings = 0x888601; // PASSWORD_TEXT_DRAWINGS
inline constexpr uint16_t k_large_drawings_vram = 0x1000;
inline constexpr uint32_t k_star_drawings = 0x91AADF;  // RESULTS_STARS_DRAWINGS
inline constexpr uint16_t k_star_vram = 0x7400;
inline constexpr uint16_t k_map_vram = 0x7800;         // the text map, 32 x 32 words
inline constexpr uint32_t k_map_bytes = 2048;
// Colour blocks: address, first colour, bytes.
struct ColourBlock {
  uint32_t address;
  uint16_t first, bytes;
};
inline constexpr ColourBlock k_results_colours[4] = {
    {0x86F44B, 0, 32},     // text palette 0 (colour 0 black)
    {0x8A9D2D, 16, 32},    // palette 1
    {0x86F40B, 96, 64},    // text palettes 6-7
    {0x8C95C3, 128, 32},   // the stars
};
inline constexpr uint16_t k_text_left = 1;             // column of every line
inline constexpr uint16_t k_text_top = 2;              // row of the first line
inline constexpr uint16_t k_text_rows = 28;            // rows the screen shows
inline constexpr uint16_t k_star_speed = 6;            // the field's growth a refresh, /256
// The colour-maths bands the screen shades its background with, laid at $0D00 once the
// text is built: [lines][plane bits | amount] pairs, a zero after the last at $0D2C.
inline constexpr uint8_t k_band_first_lines = 0x36;
inline constexpr uint8_t k_band_lines = 8;
inline constexpr uint8_t k_band_count = 22;            // the first band and 21 of 8 lines
inline constexpr uint8_t k_band_planes = 0x80;         // blue
inline constexpr uint32_t k_band_table_end = 0x0D2C;

// ---- the ticker ----
inline constexpr uint32_t k_ticker_setup = 0x81CB74;   // 68-byte set-up block
inline constexpr uint32_t k_ticker_layout = 0x80E5F7;  // split layout, 44 bytes
inline constexpr uint32_t k_ticker_tiles = 0x888C7D;   // TICKER_M7_TILES
inline constexpr uint32_t k_ticker_map = 0x958000;     // TICKER_M7_MAP
inline constexpr uint32_t k_map_clear_byte = 0x81CBF8; // a fixed-source stream of $4000 zeros
inline constexpr uint32_t k_map_clear_bytes = 0x4000;
inline constexpr uint32_t k_map_rows = 7;
inline constexpr uint32_t k_map_row_bytes = 17;
inline constexpr uint16_t k_font_vram = 0x4000;        // PASSWORD_TEXT_DRAWINGS as object tiles
inline constexpr uint16_t k_font_tile_base = 0x3000;   // sprite tile word of glyph 0: priority 3, palette 0
// The place texts: a word a place 0-2 (bank $81); places 3-9 share the fourth entry and
// places of 10 and more the fifth (unconfirmed: the cartridge's own texts are unnamed).
inline constexpr uint32_t k_place_texts = 0x81D3C3;
inline constexpr uint32_t k_place_shared = 3;
inline constexpr uint32_t k_place_not_placed = 4;
inline constexpr uint32_t k_award_texts = 0x81D5CF;    // a word per award bit (bank $81)
inline constexpr uint32_t k_award_bits = 16;
inline constexpr uint32_t k_ticker_text_room = 64;     // a ticker text ends within this
inline constexpr uint32_t k_ticker_text_bank = 0x810000;   // the texts the tables point at
inline constexpr uint16_t k_scene_refreshes = 272;
inline constexpr uint16_t k_award_refreshes = 160;
inline constexpr uint16_t k_text_pos = 0x2C80;        // pen: X 128 (centred), Y 44
// The plane's view, the same for both halves.
inline constexpr uint16_t k_view_x = 68, k_view_y = 28, k_view_angle = 0, k_view_scale = 0x0100;

}  // namespace results_measured
