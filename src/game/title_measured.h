// Facts of the title card, the intro, the turning title and the ending that the game's
// code, the test cartridge's builder and the renderers must agree on and that were
// measured on the USA cartridge: where the sequences' unnamed tables lie, how long their
// waits last, and the layouts of the pictures they send. Plain constants and tables
// only: each fact is written here once.
//
// Cartridge addresses are USA bus addresses (the game reads them through zorvek_rom);
// VRAM addresses are word addresses.
#pragma once
#include <cstdint>

namespace title_measured {

// ---- fades ---------------------------------------------------------------------
inline constexpr uint16_t k_fade_in_step = 0x0080;      // towards $0F00
inline constexpr uint16_t k_fade_full = 0x0F00;
inline constexpr uint16_t k_fade_out_step = 0xFF80;     // -$0080 (confirmations)
inline constexpr uint16_t k_fade_out_slow = 0xFFC0;     // -$0040 (the card, the title's own end)
inline constexpr uint16_t k_credits_fade_step = 0x0040;

// ---- the title card ------------------------------------------------------------
inline constexpr uint32_t k_menu_setup = 0x8AC4B0;      // the menu screens' 68-byte set-up block
inline constexpr uint32_t k_card_text_drawings = 0x87F861;   // TITLE_TEXT_DRAWINGS, text tiles 128-166
inline constexpr uint32_t k_card_obj_drawings = 0x87F5BC;    // TITLE_OBJ_DRAWINGS, object tiles 0-27
inline constexpr uint16_t k_card_text_vram = 0x0800;
inline constexpr uint16_t k_card_obj_vram = 0x6000;
inline constexpr uint32_t k_card_text_colours = 0x8AC984;    // 32 colours from colour 96 (palettes 6-7)
inline constexpr uint32_t k_card_obj_colours = 0x8AC964;     // 16 colours from colour 128
inline constexpr uint16_t k_card_text_first_colour = 96;
inline constexpr uint16_t k_card_obj_first_colour = 128;
inline constexpr uint16_t k_card_hold = 180;                 // refreshes between the fades
// The emblem: six large (16 x 16) objects side by side in slots 0-5, priority 2,
// palette 0, over object tiles 0-11 and 16-27.
struct CardSprite {
  uint16_t x, y, tile_word;
};
inline constexpr CardSprite k_card_emblem[6] = {
    {80, 56, 0x2000}, {96, 56, 0x2002}, {112, 56, 0x2004}, {128, 56, 0x2006}, {144, 56, 0x2008}, {160, 56, 0x200A},
};
inline constexpr uint32_t k_text_map_cells = 1024;           // a 32 x 32 map

// ---- the intro -----------------------------------------------------------------
inline constexpr uint32_t k_intro_setup = 0x9FC000;     // 68-byte set-up block (byte 62 bit 7 set)
inline constexpr uint32_t k_intro_m7_drawings = 0x948020;    // INTRO_M7_DRAWINGS (75 tiles)
inline constexpr uint32_t k_intro_m7_map = 0x90C343;         // INTRO_M7_MAP (8 rows of 10)
inline constexpr uint32_t k_intro_text_drawings = 0x8D8000;  // INTRO_TEXT_DRAWINGS (304 tiles)
inline constexpr uint32_t k_intro_star_drawings = 0x91AADF;  // RESULTS_STARS_DRAWINGS (15 tiles)
inline constexpr uint16_t k_intro_m7_vram = 0x0000;          // tiles, one byte a pixel
inline constexpr uint16_t k_intro_text_vram = 0x4000;
inline constexpr uint16_t k_intro_star_vram = 0x7400;        // object tiles 320-334
inline constexpr uint16_t k_intro_text_blank = 0x0800;       // the text map's blank cell (palette 2)
// The picture's two halves (2,368 bytes to $7E:2000, BG1 tiles 0-73) and its 16 slices
// (24,896 bytes to $7E:3040, BG2 tiles 0-777), unpacked at load and sent by phases
// 5-6 and 8-23.
inline constexpr uint32_t k_intro_halves_block = 0x9FC800;
inline constexpr uint32_t k_intro_slices_block = 0x9FD000;
inline constexpr uint32_t k_intro_halves_bytes = 2368;
inline constexpr uint32_t k_intro_slices_bytes = 24896;
// The text the intro types: its script (the typewriter's codes; each $86 paces the
// pictures on by one phase) and the box's first cell in the map at $7F:0000.
inline constexpr uint32_t k_intro_script = 0x9FC100;
inline constexpr uint16_t k_intro_text_box = 0x0604;         // row 24, column 2
// `moves`: seven small tables copied to game memory at load ($7E:1C00 on, 16 bytes
// each): pan steps (H, V words), cycle deltas, settle steps, drop steps, count steps,
// star spread steps, spare.
inline constexpr uint32_t k_intro_moves = 0x9FC080;
inline constexpr uint32_t k_intro_move_tables = 7;
inline constexpr uint32_t k_intro_move_bytes = 16;
inline constexpr uint32_t k_intro_colour0 = 0x81D9AC;        // backdrop colour per step (80 words)
// The intro's 256 colours, copied into the colour shadow at load: the zooming picture's
// (1-63), the mode-1 title's palettes 1 and 2, the text's and the stars' (128 on).
inline constexpr uint32_t k_intro_colours = 0x9FE000;
inline constexpr uint32_t k_intro_colour_count = 256;
inline constexpr uint32_t k_intro_fade_red = 0x81DB4C;       // 16 words each
inline constexpr uint32_t k_intro_fade_green = 0x81DB6C;
inline constexpr uint32_t k_intro_fade_blue = 0x81DB8C;
inline constexpr uint32_t k_intro_title_colours = 0x8984F2;    // colours 1-16 from phase 29
inline constexpr uint32_t k_intro_band_offset = 0x81D74C;    // the text band's first line, less 1
// Phase 0's zoom: the counter's step and end, then the scale's fall a refresh.
inline constexpr uint16_t k_zoom_count_step = 8;
inline constexpr uint16_t k_zoom_count_end = 800;
inline constexpr uint16_t k_zoom_fall = 16;
inline constexpr uint16_t k_zoom_start_scale = 2048;
// Phase 2's pan ends when the scroll values reach these in their high bytes.
inline constexpr uint8_t k_pan_end_h = 0xC0;
inline constexpr uint8_t k_pan_end_v = 0x1C;
// Phase 27 waits this many steps; phase 28's frame counter runs in twos to 378, and
// sends its four quarters at these counts.
inline constexpr uint16_t k_phase27_timer = 60;
inline constexpr uint16_t k_frame_step_end = 378;
inline constexpr uint16_t k_quarter_counts[4] = {314, 316, 318, 320};
// The phase-28 list: four packed quarters of the mode-1 title's BG1 map (512 bytes
// each), unpacked at $7F:0800 and sent to the map a quarter at a time.
inline constexpr uint32_t k_phase28_list[4] = {0x9FC1C0, 0x9FC200, 0x9FC240, 0x9FC280};
inline constexpr uint32_t k_phase28_quarter_bytes = 512;
// The mode-1 title: BG2's tiles 0-777 from word 0 (the 16 slices, 778 words each); BG1's
// tiles 0-89 from word $3000, the two halves landing from tile 16 on; BG1's 32 x 32 map
// at word $3800 (the four quarters). BG2's map is the text map, so the text band is
// BG2's foot.
inline constexpr uint16_t k_mode1_bg2_tiles_vram = 0x0000;
inline constexpr uint16_t k_mode1_bg1_tiles_vram = 0x3000;
inline constexpr uint16_t k_mode1_bg1_map_vram = 0x3800;
inline constexpr uint16_t k_mode1_bg2_tiles = 778;
inline constexpr uint16_t k_mode1_bg1_tiles = 90;
inline constexpr uint16_t k_intro_half_vram[2] = {0x3100, 0x3350};
inline constexpr uint16_t k_intro_half_bytes = 1184;
inline constexpr uint16_t k_intro_half_first_tile = 16;      // where the halves land in BG1's tiles
static_assert(k_intro_half_vram[0] == k_mode1_bg1_tiles_vram + 16 * k_intro_half_first_tile &&
              k_intro_half_vram[1] == k_intro_half_vram[0] + k_intro_half_bytes / 2 &&
              k_intro_half_first_tile + 2 * k_intro_half_bytes / 32 == k_mode1_bg1_tiles);
inline constexpr uint16_t k_intro_slice_words = 778;
inline constexpr uint16_t k_intro_slice_count = 16;
// The pieces land in VRAM words 0 to this, less 1.
inline constexpr uint32_t k_intro_vram_words = 0x3C00;
// Phase 29's steps: the sub-phase where the next colours are loaded and where it ends.
inline constexpr uint16_t k_fade_sub_reload = 63;
inline constexpr uint16_t k_fade_sub_end = 126;
// The stars: the intro's layered field (one entry a layer: stars, speed in 1/256
// pixel a refresh) and the star sprite tables ({tile low byte, attributes} a layer).
struct StarLayer {
  uint16_t stars, speed;
};
inline constexpr StarLayer k_star_layers[3] = {{12, 0x0080}, {10, 0x0100}, {8, 0x0200}};
inline constexpr uint32_t k_star_sprites = 0x81D692;         // the layered field's: 3 x 2 bytes
inline constexpr uint32_t k_star_sprites_8a = 0x86F46B;      // the scattered field's: 4 x 2 bytes
inline constexpr uint16_t k_star_first_slot = 64;            // stars take object slots 64 on
inline constexpr uint16_t k_star_height_limit = 56320;       // random heights below this / 256
inline constexpr uint32_t k_scatter_stars = 128;
inline constexpr uint16_t k_scatter_scale_base = 8192;
inline constexpr uint16_t k_scatter_scale_step = 190;

// ---- the turning title ---------------------------------------------------------
inline constexpr uint32_t k_title_setup = 0x8A9307;
inline constexpr uint32_t k_title_flags = 0x8A9351;          // + 8 x track; bit 0 objects, bit 1 horizon
inline constexpr uint32_t k_title_flag_stride = 8;
inline constexpr uint8_t k_title_flag_objects = 0x01;
inline constexpr uint8_t k_title_flag_horizon = 0x02;
inline constexpr uint32_t k_title_pack = 0x9AEB44;           // unpacked to $7E:8000
inline constexpr uint32_t k_sine = 0x81CDA9;                 // b = word at + o
inline constexpr uint32_t k_cosine = 0x81CEA9;               // a = d = word at + o
inline constexpr uint16_t k_title_m7_vram = 0x0000;
inline constexpr uint16_t k_title_obj_vram = 0x6000;         // object tile 0
// The three object drawings packed inside the pack, sent whole from $7F:0000, and the
// fourth, stored plain.
struct TitleObjects {
  uint16_t pack_offset;   // in $7E
  uint16_t first_tile;
  uint16_t bytes;
};
inline constexpr TitleObjects k_title_objects[3] = {{0x8256, 0, 4672}, {0xB385, 160, 1984}, {0x9F07, 256, 2688}};
inline constexpr TitleObjects k_title_objects_plain = {0xA071, 352, 2048};
inline constexpr uint16_t k_title_plane_colours = 0x8114;    // 15 words in the pack: the plane's colours 1-15
inline constexpr uint16_t k_title_m7_tiles = 0x8633;         // 6,336 bytes in the pack
inline constexpr uint16_t k_title_m7_tiles_bytes = 6336;
// The horizon band: a table of one record a horizon ({long address of its packed
// tiles, long address of its packed map, word: where its 16 colours lie in $7E}),
// indexed by the track's horizon number, bits 4-7 of its flag byte. The tiles (at most
// 8,192 bytes, 4 bits a pixel) go to BG tile 766 on; the map unpacks at $7F:0000 to
// 1,024 bytes, sent as two 512-byte pieces to map rows 16-23 and 24-31 of the band's
// 32 x 32 map (the band shows rows 20-27).
inline constexpr uint32_t k_horizon_table = 0x9FC2C0;
inline constexpr uint32_t k_horizon_tiles_block = 0x9FC400;    // the test cartridge's one horizon
inline constexpr uint32_t k_horizon_map_block = 0x9FC600;
inline constexpr uint32_t k_horizon_record = 8;              // long tiles, long map, word colours
// The band's tiles start at word $4000 (the plane holds words 0-$3FFF), so tile 766 lies
// at $6FE0; its map is at $4000, over tiles 0-63, which the band never uses. Its colours
// go to palette 7 (colours 112-127) from the game-memory address in the record.
inline constexpr uint16_t k_horizon_tiles_vram = 0x6FE0;     // tile 766 of 4 bits a pixel
inline constexpr uint16_t k_horizon_map_vram = 0x4000;       // a 32 x 32 map
inline constexpr uint32_t k_horizon_map_words = 32 * 32;
inline constexpr uint16_t k_horizon_first_tile = 766;
inline constexpr uint32_t k_horizon_record_colours = 6;      // the record's colours word
inline constexpr uint16_t k_horizon_first_colour = 112;
inline constexpr uint8_t k_horizon_flag_shift = 4;           // the flag byte's bits 4-7: the horizon
inline constexpr uint16_t k_horizon_piece_bytes = 512;
inline constexpr uint16_t k_horizon_piece_rows[2] = {16, 24};
inline constexpr uint32_t k_horizon_tiles_max = 8192;
inline constexpr uint16_t k_horizon_band_w = 0xFFF7;         // the band's vertical scroll: row 20 at line 169
// The sky: two colours blended down the 224 lines.
inline constexpr uint16_t k_sky_top = 0x5000;
inline constexpr uint16_t k_sky_bottom = 0x7E73;
// The bob: the plane's centre line moves by these, one every 8th refresh, from state
// $843D on; a $8000 word ends the list (back to the start).
inline constexpr uint32_t k_bob_list = 0x9FC2E0;
inline constexpr uint16_t k_bob_end = 0x8000;
inline constexpr uint16_t k_bob_list_max = 32;               // words before the end mark, at most
// The scene's states, as their routines' offsets in bank $80.
inline constexpr uint16_t k_state_glide = 0x82CA;
inline constexpr uint16_t k_state_slow = 0x82EC;
inline constexpr uint16_t k_state_sprite_in = 0x833D;
inline constexpr uint16_t k_state_sprite_steps = 0x8361;
inline constexpr uint16_t k_state_picture = 0x8393;
inline constexpr uint16_t k_state_rise = 0x83D6;
inline constexpr uint16_t k_state_band = 0x8412;
inline constexpr uint16_t k_state_climb = 0x843D;
inline constexpr uint16_t k_state_drift = 0x856D;
inline constexpr uint16_t k_state_end = 0x8322;
inline constexpr uint16_t k_title_end_wait = 8;

// ---- the ending and the credits ------------------------------------------------
inline constexpr uint32_t k_ending_setup = 0x8ADBA7;
inline constexpr uint32_t k_ending_scripts[4] = {0x8AFC75, 0x8AFD69, 0x8AFEC7, 0};   // level 3: none
// The bytes each script has before the next table: a script must reach its end in them.
inline constexpr uint16_t k_ending_script_room[3] = {244, 350, 313};
inline constexpr uint16_t k_ending_cmd_scene1 = 0xD186;
inline constexpr uint16_t k_ending_cmd_scene2 = 0xD269;
inline constexpr uint16_t k_ending_cmd_wait = 0xD5EE;
inline constexpr uint16_t k_ending_cmd_end = 0xD5F1;
inline constexpr uint16_t k_ending_cursor_wait = 32;
inline constexpr uint16_t k_ending_text_first_column = 2;
inline constexpr uint16_t k_ending_text_first_row = 1;
inline constexpr uint16_t k_ending_cursor_word = 0x207F;     // the text cursor's cell
inline constexpr uint16_t k_ending_text_base = 0x2000;       // + character: a text cell
inline constexpr uint16_t k_ending_clear_vram = 0x2800;      // $2800-$2BFF cleared at the start
inline constexpr uint16_t k_ending_clear_bytes = 0x0800;
inline constexpr uint32_t k_ending_tiles = 0x8ADBFF;         // ENDING_TILES_A
inline constexpr uint32_t k_ending_map = 0x8AF662;           // ENDING_MAP_A
inline constexpr uint16_t k_ending_tiles_vram = 0x0000;
inline constexpr uint16_t k_ending_map_vram = 0x2C00;
inline constexpr uint32_t k_ending_script_bank = 0x8A0000;   // the scripts' read position is an offset here
inline constexpr uint16_t k_ending_text_rows = 28;           // rows the text may use before it wraps
// The picture scenes' drawings: scene 1 a beam over its tiles and sprites, scene 2 the
// ship, each a block and the VRAM word it goes to.
struct EndingBlock {
  uint32_t block;
  uint16_t vram;
};
inline constexpr EndingBlock k_ending_scene1_blocks[3] = {{0x9FF422, 0x4000}, {0x8AF1E8, 0x5000}, {0x89FAA9, 0x6000}};
inline constexpr EndingBlock k_ending_scene2_blocks[2] = {{0x8AE7F0, 0x4000}, {0x8AF3F0, 0x6000}};
inline constexpr uint16_t k_ending_scene_step_refreshes = 8;
// A picture scene: its refreshes on show (in scene steps of 8 refreshes).
inline constexpr uint16_t k_ending_scene_steps = 24;
inline constexpr uint32_t k_credits_text = 0x8AFA26;
inline constexpr uint8_t k_credits_end = 0xFF;
inline constexpr uint32_t k_credits_setup = 0x9FC300;
inline constexpr uint32_t k_credits_tiles = 0x94C36A;        // CREDITS_BG1_TILES
inline constexpr uint32_t k_credits_map = 0x87F367;          // CREDITS_BG1_MAP
inline constexpr uint32_t k_credits_colours = 0x8AF926;      // 128 colours
inline constexpr uint16_t k_credits_colour_bytes = 256;
inline constexpr uint16_t k_credits_map_vram = 0x5800;
inline constexpr uint16_t k_credits_blank = 0x0000;          // a blank cell of the credits' map
inline constexpr uint8_t k_credits_first_char = 0x20;        // tile 0 is ' '
inline constexpr uint16_t k_credits_line_pixels = 16;        // a line every 16 pixels of scroll
inline constexpr uint32_t k_credits_line_max = 32;           // characters a line, at most
inline constexpr uint32_t k_credits_lines_max = 64;

// ---- the column wipe between menu screens --------------------------------------
inline constexpr uint16_t k_wipe_columns = 16;               // one column a refresh, each way

}  // namespace title_measured
