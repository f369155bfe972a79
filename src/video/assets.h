// Asset capture: which of the cartridge's graphics the game has put where.
//
// There is no VRAM to look into. At start-up the 79 graphics blocks the renderers draw
// from are unpacked into the catalogue; while the game runs, every recorded video call
// arrives here as a note (video/asset_hooks.h) and is matched against the catalogue and
// against the order in which each screen sends its graphics. What is recognised fills
// six slots (the block sitting in each VRAM region the menus, title and intro use) and
// the per-screen capture records the renderers read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "video/assets_measured.h"
#include "video/race_view_measured.h"

struct Asset {
  const char* name;
  uint32_t address;      // USA bus address (0: built or a pack's piece)
  int32_t kind;          // AssetKind
  int32_t slot;          // -1: recognised in no slot
  uint32_t words;        // word runs and built blocks
  const uint8_t* data;   // unpacked bytes (fixed blocks, or the saved build buffer)
  uint32_t size;
  uint32_t hash;         // FNV-1a of the bytes
  uint32_t generation;   // one more each time the bytes are filled
};

// All in the saved section.
extern Asset g_assets[k_asset_count];
extern int32_t g_current[k_asset_slots];   // catalogue row in each slot, -1 unknown

struct RaceObjBlock {
  uint16_t key;       // the object's slot key (even, below $200)
  uint8_t bank;       // where its packed block lies in the loaded cartridge
  uint16_t address;
  uint32_t size;
  const uint8_t* data;
};
extern RaceObjBlock g_race_obj_blocks[k_race_obj_blocks_max];
extern uint32_t g_race_obj_block_count;

inline constexpr uint32_t k_word_run_max = 2048;
extern uint16_t g_word_run_buf[k_word_run_max];   // the last video words written one by one
extern uint32_t g_word_run_words;
extern uint32_t g_upload_vram_word;               // VRAM word address of the last upload

// The per-screen capture records. Each is reset as a whole when its screen's sequence
// starts again or breaks, and by a fill of all of VRAM.

// The race: which race kind the capture belongs to and which of its pieces are in.
enum RacePart : uint32_t {
  k_race_part_road_tiles = 1u << 0,
  k_race_part_bg1_rows = 1u << 1,
  k_race_part_bg2_rows = 1u << 2,
  k_race_part_track_set = 1u << 3,
  k_race_part_hud_font = 1u << 4,
  k_race_part_hud_map = 1u << 5,
  k_race_part_hud_runs = 1u << 6,
  k_race_part_vs_objects = 1u << 7,
  k_race_part_vs_hud = 1u << 8,
  k_race_part_markers = 1u << 9,
};
struct RaceCapture {
  uint32_t kind;          // race kind when the capture started (1 one view, 2 two views, 3 VS)
  uint32_t view;          // the view the refresh interrupt draws now (two-view races)
  uint32_t parts;         // RacePart bits
  uint32_t track_set;     // catalogue row of the track's tile set once it is one
  uint16_t track_candidates;   // bit s: RACE_TRACK_SET_s still possible
  // The road block: where its tiles lie in RACE_BACKDROP, and each layer's 24 map rows
  // of its two screens as they were sent (BG2's with their rewritten attributes).
  uint32_t road_tile_offset, road_tile_count;
  uint32_t road_rows_offset[2];   // BG1's halves in the block
  uint8_t rows_sent[2];           // per layer, bit h: screen h's rows arrived
  uint16_t rows[2][2][race_view_measured::k_half_bytes / 2];
  // The track's four map slices (BG1's screens, then BG2's) and its tiles in the set.
  uint8_t slices_sent;            // bit n: slice n arrived
  uint16_t slices[4][race_view_measured::k_slice_bytes / 2];
  uint32_t track_tile_offset, track_tile_count;
  // The HUD: its map as the map upload and the HUD's runs left it, and an image of the
  // tiles the strips and the markers wrote (bit per tile: known).
  uint16_t hud_map[race_view_measured::k_hud_map_words];
  uint8_t hud_tiles[race_view_measured::k_hud_image_tiles][16];
  uint8_t hud_tile_known[race_view_measured::k_hud_image_tiles];
  uint32_t hud_run, hud_run_vram;   // the open HUD run (0: none) and its next word
  // What the refresh work sends: the sprite table, the car's and the road bands'
  // colours, the progress strip with its map dots.
  uint8_t oam[race_view_measured::k_oam_bytes];
  uint8_t oam_sent, car_colours_sent, minimap_sent, pad0;
  uint16_t car_colours[15];
  uint32_t race_colour_count;       // colours from 113 on sent from game memory
  uint16_t race_colours[race_view_measured::k_race_colours_last - race_view_measured::k_race_colours_first + 1];
  // The object drawings at their VRAM places, and which tiles were sent.
  uint8_t obj_vram[2 * race_view_measured::k_obj_vram_words];
  uint8_t obj_tile_known[race_view_measured::k_obj_tiles];
  uint32_t obj_generation;          // one more whenever a drawing arrives
};
extern RaceCapture g_race;
extern uint32_t g_race_generation;   // one more for every race load begun
// A new race capture of the kind (its generation one more).
void assets_race_begin(uint32_t kind);

struct TickerCapture {
  uint32_t step;   // 0 not started, 1 started by the ticker's font
  uint32_t rows;   // map rows streamed so far
};
extern TickerCapture g_ticker;

struct RacestartCapture {
  uint8_t shutter_a, shutter_b;   // the shutter's maps arrived as unpacked
  uint32_t parts;                 // the pack's tiles (bits by piece)
  uint32_t planets;               // planets whose shadow frames were streamed
};
extern RacestartCapture g_racestart;

struct ChampHalf {
  uint32_t parts;   // pictures of the half that arrived
};
extern ChampHalf g_champ_half[2];
// Per task half, the championship's streams (bits 1, 2, 4, 8, 16 for its font, bar,
// graphics, BG tiles A and BG/object tiles B; 31 is all).
extern uint8_t g_champ_streams_mask[2];

struct ShopHalf {
  uint32_t parts;
};
extern ShopHalf g_shop_half[2];
extern uint32_t g_shop_streams;   // 1, 3, 7, 15 as the shop's four blocks arrive in order

struct CreditsCapture {
  uint32_t parts;
};
extern CreditsCapture g_credits;
struct EndingCapture {
  uint32_t scene;   // 1-3 once a scene's blocks have begun
  uint32_t parts;
  uint32_t nmis;    // refresh interrupts of the ending seen
};
extern EndingCapture g_ending;
// The title's refresh routine: the title's load sends its horizon while it is installed,
// and the title's renderer knows its screen by it.
inline constexpr uint32_t k_title_refresh_routine = 0x80FBD1;

// The title's horizon band as the game sent it (planar tiles, the band's map, colours).
struct TitleHorizon {
  uint32_t tile_bytes;
  uint32_t pieces;       // bit n: map piece n arrived
  uint32_t colours;      // non-zero once its 16 colours were sent
  uint32_t generation;   // one more whenever its bytes change
  uint8_t tiles[k_title_horizon_tile_bytes_max];
  uint16_t map[k_title_horizon_map_words];
  uint16_t palette[16];
};
extern TitleHorizon g_title_horizon;
inline constexpr int k_intro_pieces = k_intro_piece_count;
extern uint8_t g_intro_pieces_sent[k_intro_pieces];
// What the intro's pieces wrote: VRAM words 0 to k_intro_vram_words - 1, low byte first.
extern uint8_t g_intro_vram[2 * k_intro_vram_words];
extern uint32_t g_intro_vram_generation;
extern uint32_t g_title_objs_loaded;   // bit n: TITLE_OBJ_n arrived

// Start-up: unpacks the catalogue and the race's object blocks from the loaded
// cartridge (fatal where a measured fact does not hold; a note with another release),
// then clears game memory, which the unpacking used.
void assets_init();

// The notes' work, behind the entry points of video/asset_hooks.h.
int assets_capture_upload_at(uint32_t vram, uint32_t source, uint32_t bytes);
int assets_capture_upload(uint32_t source, uint32_t bytes);
void assets_capture_word(uint16_t value);
void assets_capture_cgram(uint32_t first, uint32_t source, uint32_t bytes);
void assets_capture_source(uint32_t source);
void assets_capture_vs_panels(uint32_t source);
void assets_capture_reset_word_run();
void assets_capture_clear_loaded();
void assets_capture_ending_nmi();
void assets_capture_set_view(uint32_t view);
void assets_capture_hud_run(uint32_t number, uint32_t vram);
void assets_capture_oam(uint32_t source, uint32_t bytes);
// The one-view race's own pieces (assets_race.cpp): each returns non-zero when it took
// the note.
int race_capture_upload_at(uint32_t vram, uint32_t source, uint32_t bytes);
void race_capture_cgram(uint32_t first, uint32_t source, uint32_t bytes);
bool race_capture_word(uint16_t value);

// Queries for the renderers.
int32_t asset_current(uint32_t slot);                            // -1 above slot 5
const uint8_t* asset_bytes(uint32_t index, size_t* size);        // null and 0 above 78
uint32_t asset_generation(uint32_t index);                       // 0 above 78
// The race kind from the long jump at $0000-$0003: 1 one view ($85:8377), 2 two views
// ($85:8AF2), 3 VS ($83:9721, $83:8623), else 0.
uint32_t race_vec();
const RaceCapture* assets_race();
bool assets_race_loaded();
uint32_t assets_race_vector();
bool assets_race_two_view();
bool assets_race_vs();
const TickerCapture* assets_ticker();
bool assets_ticker_loaded();
const RacestartCapture* assets_racestart();
bool assets_racestart_loaded();
bool assets_racestart_shutter_loaded();
const ChampHalf* assets_champ_half(uint32_t half);   // null above half 1
bool assets_champ_loaded();
const ShopHalf* assets_shop_half(uint32_t half);     // null above half 1
bool assets_shop_loaded();
// Shop picture slice n (0-62) of its list block: its bytes and size; null and 0 beyond.
const uint8_t* assets_shop_picture(uint32_t n, size_t* size);
const CreditsCapture* assets_credits();
const EndingCapture* assets_ending();
const TitleHorizon* assets_title_horizon();
bool assets_title_objs_loaded();
bool assets_intro_piece_sent(uint32_t n);            // false above piece 21
// The VRAM image of the intro's pieces and its generation.
const uint8_t* assets_intro_vram(uint32_t* generation);
