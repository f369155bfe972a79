// The per-screen capture records: the sources that start and step each screen's
// sequence, the VS screen's panels, the race's car colours, the race-start shutter, and
// the records' queries.
#include <cstring>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "host/coroutine.h"
#include "host/fatal.h"
#include "host/game_memory.h"
#include "host/state_section.h"
#include "video/assets.h"

#include "game/game_api.h"
#include "game/shared_ram.h"

ZV_SAVED_BSS RaceCapture g_race;
ZV_SAVED_BSS uint32_t g_race_generation;
ZV_SAVED_BSS TickerCapture g_ticker;
ZV_SAVED_BSS RacestartCapture g_racestart;
ZV_SAVED_BSS ChampHalf g_champ_half[2];
ZV_SAVED_BSS uint8_t g_champ_streams_mask[2];
ZV_SAVED_BSS ShopHalf g_shop_half[2];
ZV_SAVED_BSS uint32_t g_shop_streams;
ZV_SAVED_BSS CreditsCapture g_credits;
ZV_SAVED_BSS EndingCapture g_ending;
ZV_SAVED_BSS TitleHorizon g_title_horizon;
ZV_SAVED_BSS uint8_t g_intro_pieces_sent[k_intro_pieces];
ZV_SAVED_BSS uint32_t g_title_objs_loaded;
ZV_SAVED_BSS uint8_t g_intro_vram[2 * k_intro_vram_words];
ZV_SAVED_BSS uint32_t g_intro_vram_generation;

namespace {

// The VS screen's arrangement is built while the game runs, so its bytes are saved with
// the game.
ZV_SAVED_BSS uint8_t s_vs_panels[1792];

constexpr uint32_t k_champ_complete = 31;
constexpr uint32_t k_shop_complete = 15;
constexpr uint32_t k_racestart_pack_parts = (1u << 4) - 1;

constexpr uint32_t k_race_parts_one_view = k_race_part_road_tiles | k_race_part_bg1_rows | k_race_part_bg2_rows |
                                           k_race_part_track_set | k_race_part_hud_font | k_race_part_hud_map |
                                           k_race_part_hud_runs;
constexpr uint32_t k_race_parts_two_view = k_race_parts_one_view | k_race_part_markers;
constexpr uint32_t k_race_parts_vs = k_race_part_road_tiles | k_race_part_bg1_rows | k_race_part_bg2_rows |
                                     k_race_part_track_set | k_race_part_vs_objects | k_race_part_vs_hud;

// The car colour block in the cartridge the races may send instead of the player's own.
constexpr uint32_t k_car_colours = 0x93801E;
constexpr uint32_t k_car_colour_first = 241;

// The USA address of a cartridge source, for comparing with the catalogue's addresses.
uint32_t usa_source(uint32_t source) {
  static const auto keys = [] {
    struct Keys {
      uint32_t at[k_asset_count];
    } k{};
    for (int row = 0; row < k_asset_count; row++) k.at[row] = k_asset_facts[row].address;
    return k;
  }();
  return rom_release_key(source, keys.at, k_asset_count);
}

// The shop's four blocks arrive one after another; anything else between them starts
// the count again (its first block begins a new count).
void shop_step(uint32_t usa) {
  static const uint32_t k_order[4] = {0x8D8000, 0x888000, 0x878190, 0x8D895F};
  if (g_shop_streams == k_shop_complete) return;
  int step = g_shop_streams == 0 ? 0 : g_shop_streams == 1 ? 1 : g_shop_streams == 3 ? 2 : 3;
  if (usa == k_order[step]) g_shop_streams = g_shop_streams * 2 + 1;
  else g_shop_streams = usa == k_order[0] ? 1 : 0;
}

uint8_t champ_stream_bit(uint32_t usa) {
  switch (usa) {
    case 0x878190: return 1;    // CHAMP_OBJ_FONT
    case 0x90C320: return 2;    // CHAMP_OBJ_BAR
    case 0x8786BE: return 4;    // CHAMP_OBJ_GRAPHICS
    case 0x8F83CC: return 8;    // CHAMP_BG_TILES_A
    case 0x988000: return 16;   // CHAMP_BG_OBJ_TILES_B
    default: return 0;
  }
}

bool two_view_race() { return g_race.kind == 2 || race_vec() == 2; }

// The race's kinds name their car colour messages by which car the colours are for.
[[noreturn]] void car_colours_fatal(uint32_t source, bool bottom_car) {
  const char* what = !two_view_race() ? "the car's colours not sent from $7E:($024A) or $93:801E"
                     : bottom_car    ? "mode 1: the bottom car's colours not from $7E:($02FD) or $93:801E"
                                     : "mode 1: the top car's colours not from $7E:($024A) or $93:801E";
  port_fatalf("race: %s (0x%X)", what, source);
}

bool title_loading() { return port_nmi_hook() == k_title_refresh_routine; }
bool intro_loaded() { return g_current[0] == INTRO_M7_DRAWINGS && g_current[1] == INTRO_M7_MAP; }

// The horizon's tiles, its map pieces: what the title's load sends for the band.
bool capture_title_horizon(uint32_t vram, uint32_t source, uint32_t bytes) {
  TitleHorizon& h = g_title_horizon;
  if (vram == k_title_horizon_tile_vram) {
    if (bytes > k_title_horizon_tile_bytes_max) port_fatal("title: the horizon's tiles larger than measured");
    for (uint32_t i = 0; i < bytes; i++) h.tiles[i] = bus_rd8((source + i) & 0xFFFFFF);
    h.tile_bytes = bytes;
    h.generation++;
    return true;
  }
  if (bytes != k_title_horizon_piece_bytes || vram < k_title_horizon_map_vram ||
      vram >= k_title_horizon_map_vram + k_title_horizon_map_words)
    return false;
  uint32_t first = vram - k_title_horizon_map_vram;
  for (uint32_t i = 0; i < bytes / 2 && first + i < k_title_horizon_map_words; i++)
    h.map[first + i] = bus_rd16((source + 2 * i) & 0xFFFFFF);
  h.pieces = h.pieces * 2 + 1;
  h.generation++;
  return true;
}

// One of the intro's pieces: recorded where it lands in VRAM.
bool capture_intro_piece(uint32_t vram, uint32_t source, uint32_t bytes) {
  for (int n = 0; n < k_intro_pieces; n++) {
    const IntroPiece& piece = k_intro_pieces_measured.pieces[n];
    if (piece.vram != vram || piece.bytes != bytes) continue;
    for (uint32_t i = 0; i < bytes && 2 * vram + i < sizeof g_intro_vram; i++)
      g_intro_vram[2 * vram + i] = bus_rd8((source + i) & 0xFFFFFF);
    g_intro_pieces_sent[n] = 1;
    g_intro_vram_generation++;
    return true;
  }
  return false;
}

}  // namespace

void assets_race_begin(uint32_t kind) {
  g_race = RaceCapture{};
  g_race.kind = kind;
  g_race.track_candidates = (1u << 9) - 1;
  g_race_generation++;
}

// ---- notes -----------------------------------------------------------------------

int assets_capture_upload_at(uint32_t vram, uint32_t source, uint32_t bytes) {
  g_upload_vram_word = vram & 0xFFFF;
  source &= 0xFFFFFF;
  if (race_capture_upload_at(vram & 0xFFFF, source, bytes)) return 1;
  if (title_loading() && capture_title_horizon(vram & 0xFFFF, source, bytes)) return 1;
  if (intro_loaded() && capture_intro_piece(vram & 0xFFFF, source, bytes)) return 1;
  // The race-start shutter's maps, uploaded from where the game unpacked them.
  for (int map = 0; map < 2; map++) {
    const Asset& a = g_assets[RACESTART_SHUTTER_MAP_A + map];
    uint32_t offset = uint32_t(map) * 0x800;
    if (vram != offset || source != 0x7F0000 + offset || !a.data || bytes != a.size) continue;
    if (std::memcmp(g_ram + 0x10000 + offset, a.data, a.size) != 0) continue;
    (map == 0 ? g_racestart.shutter_a : g_racestart.shutter_b) = 1;
    return 1;
  }
  return 0;
}

// A two-view race sends each car's colours for its own view: the bottom view's (view 1,
// after the split) are player 2's.
void assets_capture_cgram(uint32_t first, uint32_t source, uint32_t bytes) {
  // The horizon's colours, kept for the band.
  if (first == k_title_horizon_colour_first && bytes == 32 && title_loading()) {
    for (uint32_t i = 0; i < 16; i++) g_title_horizon.palette[i] = bus_rd16((source + 2 * i) & 0xFFFFFF);
    g_title_horizon.colours = 1;
    g_title_horizon.generation++;
  }
  race_capture_cgram(first, source & 0xFFFFFF, bytes);
  if (race_vec() == 0 || first != k_car_colour_first) return;
  source &= 0xFFFFFF;
  bool bottom_car = two_view_race() && g_race.view == 1;
  const shared_ram::PlayerRecord& player = bottom_car ? shared_ram::player2 : shared_ram::player1;
  uint32_t own = 0x7E0000u | uint16_t(player.car_colours());
  static const uint32_t k_keys[1] = {k_car_colours};
  bool from_cartridge = (source >> 16) != 0x7E && rom_release_key(source, k_keys, 1) == k_car_colours;
  if (source != own && !from_cartridge) car_colours_fatal(source, bottom_car);
}

void assets_capture_source(uint32_t source) {
  uint32_t usa = usa_source(source & 0xFFFFFF);
  shop_step(usa);
  if (uint8_t bit = champ_stream_bit(usa)) g_champ_streams_mask[g_in_task2 ? 1 : 0] |= bit;
  if (usa == k_asset_facts[PASSWORD_TEXT_DRAWINGS].address) {
    g_ticker = TickerCapture{};
    g_ticker.step = 1;
  }
  if (usa == k_asset_facts[VS_OBJ_TILES].address) assets_race_begin(3);
  if (usa == k_asset_facts[RACE_HUD_FONT].address && race_vec() == 2) assets_race_begin(2);
}

// The VS screen's background: four panels, one a player, in the quarters of a 32x28
// map (left-right, then top-bottom), built from the words the game has just unpacked at
// $7F:0000 with each panel's palette ORed in.
void assets_capture_vs_panels(uint32_t source) {
  if ((source & 0xFFFFFF) != 0x7F0000) port_fatal("VS panels named from an unexpected buffer (measured: $7F:0000)");
  if (g_current[0] != VS_BG_DRAWINGS) port_fatal("VS panels arrangement named without VS background drawings loaded");
  static const uint16_t k_panel_palettes[4] = {0x0000, 0x0400, 0x0800, 0x0C00};
  for (int y = 0; y < 28; y++)
    for (int x = 0; x < 32; x++) {
      int i = y * 32 + x;
      uint16_t entry = ram_rd16(shared_ram::k_unpack_buffer + 2 * uint32_t(i));
      entry = uint16_t(entry | k_panel_palettes[(y / 14) * 2 + x / 16]);
      s_vs_panels[2 * i] = uint8_t(entry);
      s_vs_panels[2 * i + 1] = uint8_t(entry >> 8);
    }
  Asset& a = g_assets[VS_PANELS_ARRANGEMENT];
  a.data = s_vs_panels;
  a.size = sizeof s_vs_panels;
  a.hash = rom_fnv1a(s_vs_panels, sizeof s_vs_panels);
  a.generation++;
  g_current[1] = VS_PANELS_ARRANGEMENT;
}

// A run of video words closes with the next other video call. The race's own runs
// (its HUD and markers) are checked by the race's capture when its load is built.
void assets_capture_reset_word_run() {
  g_word_run_words = 0;
  g_race.hud_run = 0;
}

void assets_capture_clear_loaded() {
  for (int32_t& slot : g_current) slot = -1;
  g_race = RaceCapture{};
  g_ticker = TickerCapture{};
  g_racestart = RacestartCapture{};
  std::memset(g_champ_half, 0, sizeof g_champ_half);
  std::memset(g_champ_streams_mask, 0, sizeof g_champ_streams_mask);
  std::memset(g_shop_half, 0, sizeof g_shop_half);
  g_shop_streams = 0;
  g_credits = CreditsCapture{};
  g_ending = EndingCapture{};
  // The generations go on counting, so a renderer's copy never matches new bytes.
  uint32_t horizon_generation = g_title_horizon.generation;
  std::memset(&g_title_horizon, 0, sizeof g_title_horizon);
  g_title_horizon.generation = horizon_generation + 1;
  std::memset(g_intro_pieces_sent, 0, sizeof g_intro_pieces_sent);
  std::memset(g_intro_vram, 0, sizeof g_intro_vram);
  g_intro_vram_generation++;
  g_title_objs_loaded = 0;
}

void assets_capture_ending_nmi() {
  if (g_ending.scene != 0) g_ending.nmis++;
}

void assets_capture_set_view(uint32_t view) { g_race.view = view; }

// ---- queries ---------------------------------------------------------------------

uint32_t race_vec() {
  if (shared_ram::nmi_opcode != shared_ram::k_long_jump) return 0;
  switch (game_vblank_handler()) {
    case VblankHandler::race: return 1;
    case VblankHandler::split_race: return 2;
    case VblankHandler::vs_race:
    case VblankHandler::race_wrapper: return 3;
    default: return 0;
  }
}

const RaceCapture* assets_race() { return &g_race; }
bool assets_race_loaded() {
  switch (g_race.kind) {
    case 1: return (g_race.parts & k_race_parts_one_view) == k_race_parts_one_view;
    case 2: return (g_race.parts & k_race_parts_two_view) == k_race_parts_two_view;
    case 3: return (g_race.parts & k_race_parts_vs) == k_race_parts_vs;
    default: return false;
  }
}
uint32_t assets_race_vector() { return race_vec(); }
bool assets_race_two_view() { return g_race.kind == 2; }
bool assets_race_vs() { return g_race.kind == 3; }

const TickerCapture* assets_ticker() { return &g_ticker; }
bool assets_ticker_loaded() { return g_ticker.step != 0 && g_ticker.rows == 7; }
const RacestartCapture* assets_racestart() { return &g_racestart; }
bool assets_racestart_loaded() { return (g_racestart.parts & k_racestart_pack_parts) == k_racestart_pack_parts; }
bool assets_racestart_shutter_loaded() { return g_racestart.shutter_a && g_racestart.shutter_b; }
const ChampHalf* assets_champ_half(uint32_t half) { return half < 2 ? &g_champ_half[half] : nullptr; }
bool assets_champ_loaded() {
  return g_champ_streams_mask[0] == k_champ_complete || g_champ_streams_mask[1] == k_champ_complete;
}
const ShopHalf* assets_shop_half(uint32_t half) { return half < 2 ? &g_shop_half[half] : nullptr; }
bool assets_shop_loaded() { return g_shop_streams == k_shop_complete; }
const CreditsCapture* assets_credits() { return &g_credits; }
const EndingCapture* assets_ending() { return &g_ending; }
const TitleHorizon* assets_title_horizon() { return &g_title_horizon; }
bool assets_title_objs_loaded() { return (g_title_objs_loaded & 7) == 7; }
bool assets_intro_piece_sent(uint32_t n) { return n < uint32_t(k_intro_pieces) && g_intro_pieces_sent[n] != 0; }
const uint8_t* assets_intro_vram(uint32_t* generation) {
  if (generation) *generation = g_intro_vram_generation;
  return g_intro_vram;
}
