// The measured facts of the game's graphics: the catalogue of blocks the renderers draw
// from, where each lies in the cartridge, how it is stored and how large it unpacks, the
// layout of the three packs that hold several pictures at once, the race's object
// block table, and the shop's picture slices. One table for the program and for the
// test cartridge builder, so both agree on every size.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/title_measured.h"
#include "video/race_view_measured.h"

// Catalogue rows, in the order the catalogue keeps them.
enum AssetRow : int {
  MENU_BG_DRAWINGS,
  MENU_BG_ARRANGEMENT,
  TITLE_TEXT_DRAWINGS,
  TITLE_OBJ_DRAWINGS,
  PASSWORD_TEXT_DRAWINGS,
  MENU_TEXT_A,
  MENU_TEXT_B,
  MENU_CURSOR_DRAWINGS,
  VS_BG_DRAWINGS,
  VS_PANELS_ARRANGEMENT,
  RESULTS_STARS_DRAWINGS,
  INTRO_TEXT_DRAWINGS,
  INTRO_M7_DRAWINGS,
  INTRO_M7_MAP,
  TITLE_M7_TILES_A,
  TITLE_M7_TILES_B,
  TITLE_M7_MAP,
  TITLE_OBJ_0,
  TITLE_OBJ_1,
  TITLE_OBJ_2,
  TITLE_OBJ_3,
  CHAMP_OBJ_FONT,
  CHAMP_OBJ_BAR,
  CHAMP_OBJ_GRAPHICS,
  CHAMP_BG_TILES_A,
  CHAMP_BG_OBJ_TILES_B,
  CHAMP_NAME_BG_TILES,
  CHAMP_CTRL_BG_TILES,
  CHAMP_GEARS_BG_TILES,
  CHAMP_GEARS_OBJ_TILES,
  RACESTART_SHUTTER_MAP_A,
  RACESTART_SHUTTER_MAP_B,
  RACESTART_BG_TILES,
  RACESTART_OBJ_TILES,
  RACESTART_BG3_TILES,
  RACESTART_SUN_FRAMES,
  SHOP_BG_TILES_A,
  SHOP_BG_TILES_B,
  SHOP_OBJ_ICONS,
  SHOP_BG2_MAP,
  SHOP_LIST_PAINT,
  SHOP_LIST_ENGINE,
  SHOP_LIST_TIRES,
  SHOP_LIST_GEARBOX,
  SHOP_LIST_ARMOR,
  SHOP_LIST_BOOST,
  SHOP_LIST_SPECIAL,
  TICKER_M7_TILES,
  TICKER_M7_MAP,
  RACE_HUD_FONT,
  RACE_HUD_MAP,
  RACE_TRACK_SET_0,
  RACE_TRACK_SET_1,
  RACE_TRACK_SET_2,
  RACE_TRACK_SET_3,
  RACE_TRACK_SET_4,
  RACE_TRACK_SET_5,
  RACE_TRACK_SET_6,
  RACE_TRACK_SET_7,
  RACE_TRACK_SET_8,
  RACE_BACKDROP,
  RACE_OBJ_TILES,
  RACE_OBJ_TILES_B,
  RACE_OBJ_TILES_C,
  RACE_OBJ_DOTS,
  RACE_HUD_MAP_M1,
  VS_OBJ_TILES,
  VS_OBJ_TILES_B,
  VS_HUD_MAP,
  VS_HUD_TILES,
  CREDITS_BG1_TILES,
  CREDITS_BG1_MAP,
  ENDING_TILES_A,
  ENDING_MAP_A,
  ENDING_BEAM,
  ENDING_TILES_B,
  ENDING_OBJ_B,
  ENDING_SHIP_BG,
  ENDING_SHIP_OBJ,
  k_asset_count
};
static_assert(k_asset_count == 79);

// How a block is kept: 0-2 packed blocks unpacked whole (drawings, tiles, maps), 3 a run
// of video words the game writes one by one, read from the cartridge as it is, 4 built
// while the game runs, 5-7 pieces of the title pack, the race-start shutter and the
// race-start pack.
enum AssetKind : int {
  k_asset_drawings = 0,
  k_asset_tiles = 1,
  k_asset_map = 2,
  k_asset_word_run = 3,
  k_asset_built = 4,
  k_asset_title_piece = 5,
  k_asset_shutter_piece = 6,
  k_asset_racestart_piece = 7,
};

inline constexpr int k_asset_slots = 6;

struct AssetFacts {
  const char* name;
  uint32_t address;   // USA bus address of the packed block or word run; 0 for the rest
  int kind;
  int slot;           // VRAM region it is recognised in, -1 for none
  uint32_t words;     // word runs and built blocks
  uint32_t bytes;     // unpacked size
};

// clang-format off
// A track set: its 16 map pieces, then its tiles (video/race_view_measured.h).
inline constexpr uint32_t k_track_set_bytes = race_view_measured::k_track_set_bytes;
inline constexpr AssetFacts k_asset_facts[k_asset_count] = {
    {"MENU_BG_DRAWINGS",        0x96EE52, 0,  0,   0, 13120},
    {"MENU_BG_ARRANGEMENT",     0x85FA8B, 2,  1,   0,  1728},
    {"TITLE_TEXT_DRAWINGS",     0x87F861, 1,  2,   0,  1248},
    {"TITLE_OBJ_DRAWINGS",      0x87F5BC, 1,  4,   0,   896},
    {"PASSWORD_TEXT_DRAWINGS",  0x888601, 1,  3,   0,  5952},
    {"MENU_TEXT_A",             0x88FEC3, 1,  2,   0,  2048},
    {"MENU_TEXT_B",             0x88F87F, 1,  3,   0,  2816},
    {"MENU_CURSOR_DRAWINGS",    0x8AC8E4, 3,  4,  97,   194},
    {"VS_BG_DRAWINGS",          0x8DF696, 1,  0,   0,  4288},
    {"VS_PANELS_ARRANGEMENT",   0,        4,  1, 896,  1792},
    {"RESULTS_STARS_DRAWINGS",  0x91AADF, 1,  5,   0,   480},
    {"INTRO_TEXT_DRAWINGS",     0x8D8000, 1,  2,   0,  9728},
    {"INTRO_M7_DRAWINGS",       0x948020, 0,  0,   0,  4800},
    {"INTRO_M7_MAP",            0x90C343, 2,  1,   0,   160},
    {"TITLE_M7_TILES_A",        0,        5,  0,   0,  4608},
    {"TITLE_M7_TILES_B",        0,        5,  0,   0,  1728},
    {"TITLE_M7_MAP",            0,        5,  1,   0,    90},
    {"TITLE_OBJ_0",             0,        5,  4,   0,  4672},
    {"TITLE_OBJ_1",             0,        5,  4,   0,  1984},
    {"TITLE_OBJ_2",             0,        5,  4,   0,  2688},
    {"TITLE_OBJ_3",             0,        5,  4,   0,  2048},
    {"CHAMP_OBJ_FONT",          0x878190, 1, -1,   0,  2560},
    {"CHAMP_OBJ_BAR",           0x90C320, 1, -1,   0,    96},
    {"CHAMP_OBJ_GRAPHICS",      0x8786BE, 1, -1,   0,  5120},
    {"CHAMP_BG_TILES_A",        0x8F83CC, 1, -1,   0,   960},
    {"CHAMP_BG_OBJ_TILES_B",    0x988000, 1, -1,   0, 10208},
    {"CHAMP_NAME_BG_TILES",     0x8C8000, 1, -1,   0,  5536},
    {"CHAMP_CTRL_BG_TILES",     0x9F8000, 1, -1,   0,  6624},
    {"CHAMP_GEARS_BG_TILES",    0x8C8B54, 1, -1,   0,  5312},
    {"CHAMP_GEARS_OBJ_TILES",   0x87898E, 1, -1,   0,  1536},
    {"RACESTART_SHUTTER_MAP_A", 0,        6, -1,   0,  2048},
    {"RACESTART_SHUTTER_MAP_B", 0,        6, -1,   0,  2048},
    {"RACESTART_BG_TILES",      0,        7, -1,   0,  9440},
    {"RACESTART_OBJ_TILES",     0,        7, -1,   0,  6720},
    {"RACESTART_BG3_TILES",     0,        7, -1,   0,    32},
    {"RACESTART_SUN_FRAMES",    0,        7, -1,   0, 18432},
    {"SHOP_BG_TILES_A",         0x8D8000, 1, -1,   0,  9728},
    {"SHOP_BG_TILES_B",         0x888000, 1, -1,   0,  4320},
    {"SHOP_OBJ_ICONS",          0x8D895F, 1, -1,   0,  2688},
    {"SHOP_BG2_MAP",            0x878000, 2, -1,   0,   896},
    {"SHOP_LIST_PAINT",         0x8F8000, 1, -1,   0,  2304},
    {"SHOP_LIST_ENGINE",        0x998000, 1, -1,   0,  4608},
    {"SHOP_LIST_TIRES",         0x9D8000, 1, -1,   0,  4608},
    {"SHOP_LIST_GEARBOX",       0x9C8040, 1, -1,   0,  4608},
    {"SHOP_LIST_ARMOR",         0x9E8000, 1, -1,   0,  4608},
    {"SHOP_LIST_BOOST",         0x9D8F55, 1, -1,   0,  4608},
    {"SHOP_LIST_SPECIAL",       0x978000, 1, -1,   0,  4608},
    {"TICKER_M7_TILES",         0x888C7D, 0, -1,   0,  6464},
    {"TICKER_M7_MAP",           0x958000, 2, -1,   0,   119},
    {"RACE_HUD_FONT",           0x8F85F5, 1, -1,   0,  2432},
    {"RACE_HUD_MAP",            0x878B3D, 2, -1,   0,  1792},
    {"RACE_TRACK_SET_0",        0x958CAB, 1, -1,   0, k_track_set_bytes},
    {"RACE_TRACK_SET_1",        0x938401, 1, -1,   0, k_track_set_bytes},
    {"RACE_TRACK_SET_2",        0x968109, 1, -1,   0, k_track_set_bytes},
    {"RACE_TRACK_SET_3",        0x93C1BE, 1, -1,   0, k_track_set_bytes},
    {"RACE_TRACK_SET_4",        0x948856, 1, -1,   0, k_track_set_bytes},
    {"RACE_TRACK_SET_5",        0x95C634, 1, -1,   0, k_track_set_bytes},
    {"RACE_TRACK_SET_6",        0x96B9FE, 1, -1,   0, k_track_set_bytes},
    {"RACE_TRACK_SET_7",        0x90C454, 1, -1,   0, k_track_set_bytes},
    {"RACE_TRACK_SET_8",        0x9BDE33, 1, -1,   0, k_track_set_bytes},
    {"RACE_BACKDROP",           0x989FEB, 1, -1,   0,  7168},
    {"RACE_OBJ_TILES",          0x9D9F2A, 1, -1,   0,  4096},
    {"RACE_OBJ_TILES_B",        0x9CA04F, 1, -1,   0,  4096},
    {"RACE_OBJ_TILES_C",        0x9C9093, 1, -1,   0,  4096},
    {"RACE_OBJ_DOTS",           0x99B3D5, 1, -1,   0,   512},
    {"RACE_HUD_MAP_M1",         0x8F852E, 2, -1,   0,  1792},
    {"VS_OBJ_TILES",            0x9B8125, 1, -1,   0,  4096},
    {"VS_OBJ_TILES_B",          0x878E04, 1, -1,   0,  1024},
    {"VS_HUD_MAP",              0x9B8080, 2, -1,   0,  1792},
    {"VS_HUD_TILES",            0x878C10, 1, -1,   0,   400},
    {"CREDITS_BG1_TILES",       0x94C36A, 0, -1,   0,  4096},
    {"CREDITS_BG1_MAP",         0x87F367, 2, -1,   0,  1792},
    {"ENDING_TILES_A",          0x8ADBFF, 1, -1,   0,  4096},
    {"ENDING_MAP_A",            0x8AF662, 2, -1,   0,  1792},
    {"ENDING_BEAM",             0x9FF422, 1, -1,   0,  2048},
    {"ENDING_TILES_B",          0x8AF1E8, 1, -1,   0,  1024},
    {"ENDING_OBJ_B",            0x89FAA9, 1, -1,   0,  2048},
    {"ENDING_SHIP_BG",          0x8AE7F0, 1, -1,   0,  4096},
    {"ENDING_SHIP_OBJ",         0x8AF3F0, 1, -1,   0,  1024},
};
// clang-format on

// The title pack: one packed block unpacked into $7E:8000 that holds the title's mode-7
// tiles and map, its colours and animation tables, one object drawing as it is and three
// more as packed blocks of their own inside it.
inline constexpr uint32_t k_title_pack_address = 0x9AEB44;
inline constexpr uint32_t k_title_pack_dest = 0x8000;   // offset in bank $7E
struct TitlePiece {
  int row;
  uint32_t at;        // offset in bank $7E
  bool packed;        // a packed block inside the pack, unpacked again
};
inline constexpr TitlePiece k_title_pieces[] = {
    {TITLE_M7_TILES_A, 0x8633, false}, {TITLE_M7_TILES_B, 0x9833, false}, {TITLE_M7_MAP, 0x80BA, false},
    {TITLE_OBJ_0, 0x8256, true},       {TITLE_OBJ_1, 0xB385, true},       {TITLE_OBJ_2, 0x9F07, true},
    {TITLE_OBJ_3, 0xA071, false},
};
// The title's other tables inside the pack (offsets in bank $7E): five animation tables
// of 15 words, the 15 mode-7 colours and the three object palettes.
inline constexpr uint32_t k_title_anim_tables = 0x8000;
inline constexpr uint32_t k_title_m7_colours = 0x8114;
inline constexpr uint32_t k_title_obj_palette_2 = 0x8132;
inline constexpr uint32_t k_title_obj_palette_0 = 0x81E2;
inline constexpr uint32_t k_title_obj_palette_1 = 0x8202;

// The title's horizon band, as the title's load sends it (the layout is the game's:
// game/title_measured.h): the tiles, at most 8192 bytes; the band's 32 x 32 map in two
// pieces of 512 bytes; its 16 colours as palette 7.
inline constexpr uint32_t k_title_horizon_tile_vram = title_measured::k_horizon_tiles_vram;
inline constexpr uint32_t k_title_horizon_tile_bytes_max = title_measured::k_horizon_tiles_max;
inline constexpr uint32_t k_title_horizon_map_vram = title_measured::k_horizon_map_vram;
inline constexpr uint32_t k_title_horizon_map_words = title_measured::k_horizon_map_words;
inline constexpr uint32_t k_title_horizon_piece_bytes = title_measured::k_horizon_piece_bytes;
inline constexpr uint32_t k_title_horizon_colour_first = title_measured::k_horizon_first_colour;

// The intro's 22 picture pieces, by VRAM word and size: the two halves of phases 5 and 6,
// the 16 slices of phases 8-23 (BG2's tiles 0-777 from word 0) and the four quarters of
// phase 28 (BG1's map). The capture keeps what they wrote as an image of VRAM.
struct IntroPiece {
  uint32_t vram;
  uint32_t bytes;
};
inline constexpr int k_intro_piece_count = 22;
inline constexpr uint32_t k_intro_bg1_map_vram = title_measured::k_mode1_bg1_map_vram;
inline constexpr uint32_t k_intro_vram_words = title_measured::k_intro_vram_words;
struct IntroPieceTable {
  IntroPiece pieces[k_intro_piece_count];
};
inline constexpr IntroPieceTable intro_piece_table() {
  using namespace title_measured;
  IntroPieceTable t{};
  for (uint32_t h = 0; h < 2; h++) t.pieces[h] = IntroPiece{k_intro_half_vram[h], k_intro_half_bytes};
  for (uint32_t n = 0; n < k_intro_slice_count; n++) t.pieces[2 + n] = IntroPiece{k_intro_slice_words * n, 2u * k_intro_slice_words};
  for (uint32_t q = 0; q < 4; q++)
    t.pieces[18 + q] = IntroPiece{k_mode1_bg1_map_vram + q * k_phase28_quarter_bytes / 2, k_phase28_quarter_bytes};
  return t;
}
inline constexpr IntroPieceTable k_intro_pieces_measured = intro_piece_table();

// The race-start screen's shutter: two 2048-byte maps in one block, unpacked at $7F:0000.
inline constexpr uint32_t k_shutter_address = 0x9C8FC3;
inline constexpr uint32_t k_shutter_bytes = 4096;

// The race-start pack, unpacked into $7F:2700: its tiles and the sun's frames.
inline constexpr uint32_t k_racestart_pack_address = 0x9280B2;
inline constexpr uint32_t k_racestart_pack_dest = 0x2700;   // offset in bank $7F
inline constexpr uint32_t k_racestart_pack_bytes = 40208;
struct PackPiece {
  int row;
  uint32_t at;   // offset in bank $7F
};
inline constexpr PackPiece k_racestart_pieces[] = {
    {RACESTART_BG_TILES, 0x2700},
    {RACESTART_OBJ_TILES, 0x4BE0},
    {RACESTART_BG3_TILES, 0x6620},
    {RACESTART_SUN_FRAMES, 0x6640},
};
inline constexpr uint32_t k_racestart_sun_frame_bytes = 1152;

// The race's object drawings: 255 pointers in bank $86, each to a record of the slot
// key (a word), the block's bank, a byte not used, and the block's address. Keys with a
// bit of $FE01 set, banks outside $80-$9F and addresses below $8000 are not blocks.
inline constexpr uint32_t k_race_obj_pointers = 0x86AE38;
inline constexpr uint32_t k_race_obj_pointer_count = 255;
inline constexpr uint32_t k_race_obj_key_mask = 0xFE01;
inline constexpr uint32_t k_race_obj_blocks_max = 96;
inline constexpr uint32_t k_race_obj_blocks_measured = 77;

// The shop's item pictures: nine levels a list, each level's picture a stretch of its
// list's unpacked block (4bpp tiles, so every size is a multiple of 32).
struct ShopSlice {
  int list;          // catalogue row of the list block
  uint32_t offset;
  uint32_t bytes;
};
inline constexpr int k_shop_lists = 7;
inline constexpr int k_shop_levels = 9;
inline constexpr int k_shop_slice_count = 63;
// Bytes of one level's picture in each list (paint: 2x4 tiles, the others 4x4).
inline constexpr uint32_t k_shop_picture_bytes[k_shop_lists] = {256, 512, 512, 512, 512, 512, 512};

struct ShopSliceTable {
  ShopSlice slices[k_shop_slice_count];
};
inline constexpr ShopSliceTable shop_slice_table() {
  ShopSliceTable t{};
  for (int list = 0; list < k_shop_lists; list++)
    for (int level = 0; level < k_shop_levels; level++)
      t.slices[list * k_shop_levels + level] =
          ShopSlice{SHOP_LIST_PAINT + list, uint32_t(level) * k_shop_picture_bytes[list], k_shop_picture_bytes[list]};
  return t;
}
inline constexpr ShopSliceTable g_shop_slices = shop_slice_table();
static_assert(k_shop_lists * k_shop_levels == k_shop_slice_count);
static_assert(k_asset_facts[SHOP_LIST_PAINT].bytes == k_shop_levels * k_shop_picture_bytes[0]);
static_assert(k_asset_facts[SHOP_LIST_SPECIAL].bytes == k_shop_levels * k_shop_picture_bytes[6]);
