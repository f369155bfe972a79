// The race picture's measured facts: where the race load puts each piece in video
// memory, how a track's tile set is laid out, which per-line scroll runs show the sky,
// the ground and the horizon band, and the window table's header. One table for the
// capture, the race renderer and the test cartridge's builder, so all three agree.
#pragma once
#include <cstdint>

namespace race_view_measured {

// ---- video memory (word addresses) ----
// Road layers: 4bpp tiles from the map's own base, so the first 128 tile numbers lie
// under the maps and were never sent; the road block's tiles land at tile 128.
inline constexpr uint32_t k_bg_tile_base = 0x3000;
inline constexpr uint32_t k_road_tiles_vram = 0x3800;
inline constexpr uint32_t k_road_first_tile = 128;
inline constexpr uint32_t k_road_tiles_max = 512;
inline constexpr uint32_t k_track_first_tile = 766;
inline constexpr uint32_t k_track_tiles_max = 256;
// Each layer's map is two 32x32 screens side by side (64 columns); rows 0-23 of a screen
// are the road block's map rows, rows 24-31 one 512-byte slice of the track's set.
inline constexpr uint32_t k_bg1_screens[2] = {0x3000, 0x3400};
inline constexpr uint32_t k_bg2_screens[2] = {0x7400, 0x7800};
inline constexpr uint32_t k_screen_words = 1024;
inline constexpr uint32_t k_block_rows = 24;
inline constexpr uint32_t k_half_bytes = 1536;        // a screen's 24 road-block rows
// The four slices, in the order the track's tiles load sends them: BG1's two screens,
// then BG2's.
inline constexpr uint32_t k_slice_vram[4] = {0x3300, 0x3700, 0x7700, 0x7B00};
inline constexpr uint32_t k_slice_bytes = 512;
// The rewrite BG2's copy of the rows gets, over the 3072 bytes from BG1's first half.
inline constexpr uint32_t k_bg2_rewritten_bytes = 2 * k_half_bytes;
inline constexpr uint8_t k_bg2_attribute_clear = 0x20;
inline constexpr uint8_t k_bg2_attribute_add = 4;

// HUD layer (BG3, 2bpp): tiles from $5000, map at $7C00 (32 x 32 words, 28 rows shown).
// Run addresses of the HUD's drawing ($7C22, $7E0F, $7F5C ...) all lie in that map; the
// markers' drawing (run 11, $5AE0) is tile 348.
inline constexpr uint32_t k_hud_tile_base = 0x5000;
inline constexpr uint32_t k_hud_map_vram = 0x7C00;
inline constexpr uint32_t k_hud_map_words = 1024;
inline constexpr uint32_t k_hud_map_rows = 28;
inline constexpr uint32_t k_hud_font_vram = 0x5AC0;   // tile 344
inline constexpr uint32_t k_hud_font_first = 344;
inline constexpr uint32_t k_hud_font_tiles = 152;
inline constexpr uint32_t k_hud_left_over_tile = 343;
inline constexpr uint32_t k_hud_marker_tiles[2] = {348, 349};
// Tiles the capture keeps an image of: the two progress strips (wherever they land
// within 244-318) and the markers.
inline constexpr uint32_t k_hud_image_first = 244;
inline constexpr uint32_t k_hud_image_tiles = 350 - 244;
inline constexpr uint32_t k_hud_strip_bytes = 400;    // 25 tiles
inline constexpr uint32_t k_hud_strip_vram[2] = {0x57A0, 0x5868};
// The HUD map is sent whole from the unpacked $87:8B3D, but for the two lap-count
// digits the race load puts at its byte $78 (row 1, columns 28-29).
inline constexpr uint32_t k_hud_map_bytes = 1792;
inline constexpr uint32_t k_hud_lap_word = 0x78 / 2;
inline constexpr uint32_t k_hud_lap_words = 2;
// The HUD's drawing writes run 10 down a column; the others along a row.
inline constexpr uint32_t k_hud_column_run = 10;

// Object drawings: 4bpp tiles from word 0, 512 of them.
inline constexpr uint32_t k_obj_vram_words = 0x2000;
inline constexpr uint32_t k_obj_tiles = 512;
inline constexpr uint32_t k_oam_bytes = 544;
// Colours the refresh work sends from game memory: the road bands' rows to colour 113,
// the car's 15 to colour 241.
inline constexpr uint32_t k_race_colours_first = 113;
inline constexpr uint32_t k_race_colours_last = 239;
inline constexpr uint32_t k_car_colours_first = 241;

// ---- a track's tile set, unpacked (the catalogue's RACE_TRACK_SET_n) ----
// The 16 map pieces the layouts name through the offsets at $83:84B1 (512 bytes each),
// then the track's own tiles in the packed 4bpp form.
inline constexpr uint32_t k_track_set_pieces = 16;
inline constexpr uint32_t k_track_set_tiles_offset = k_track_set_pieces * k_slice_bytes;
inline constexpr uint32_t k_track_set_tiles = 128;
inline constexpr uint32_t k_track_set_bytes = k_track_set_tiles_offset + 32 * k_track_set_tiles;

// ---- the per-line scroll tables in bank $83 ----
// Above the first band the map rows show with 8x8 tiles: the sky and the ground below
// the horizon band (runs of kind 2) show the road block's rows 0-191, the horizon band
// (kind 1, the backdrop's single value the refresh work writes) the track's rows
// 192-255. From the first band on every run is of kind 3.
inline constexpr uint32_t k_sky_table = 0x83A5DC;          // the sky's first 127 lines
inline constexpr uint32_t k_sky_table_more = 0x83A7D8;     // its lines past them
inline constexpr uint32_t k_sky_lines = 216;
inline constexpr uint32_t k_ground_table = 0x83A968;       // a line's entry at + 4 x (line - 4)
inline constexpr uint32_t k_ground_bytes = 864;
inline constexpr uint32_t k_lifted_value = 0x83A5D8;       // the lifted bottom's one value
inline constexpr int k_kind_horizon = 1;
inline constexpr int k_kind_sky = 2;
inline constexpr int k_kind_road = 3;
inline constexpr int k_kind_sky_run = k_kind_sky;          // the sky run
inline constexpr int k_kind_ground_run = k_kind_sky;       // the run from $83:A968
inline constexpr int k_kind_backdrop_value = k_kind_horizon;
// The rows the test cartridge's sky and ground show (below the road block's road rows).
inline constexpr uint32_t k_sky_rows = 64;

// ---- the window table ----
// Copied by the race load from $85:8AAE to $7E:4CCC: 4 lines of a fixed value, then
// two runs of 108 lines from W and W + 432 (the refresh work writes W), then the end.
inline constexpr uint32_t k_window_header = 0x858AAE;
inline constexpr uint8_t k_window_header_bytes[4] = {0x04, 0xB7, 0x8A, 0xEC};
inline constexpr uint8_t k_window_run = 0xEC;
inline constexpr uint32_t k_window_second = 432;
inline constexpr uint16_t k_window_tables[2] = {0x2E2C, 0x318C};
// The road windows' closed form: window 1 from 255 to 0, window 2 from 0 to 255.
inline constexpr uint16_t k_window1_closed = 0x00FF;
inline constexpr uint16_t k_window2_open = 0xFF00;

}  // namespace race_view_measured
