// The one-view race's capture: the road block's tiles and map rows, BG2's rewritten
// copy of them, the track's four map slices that tell its tile set among the nine, the
// HUD's font, map, runs, strips and markers, and what the refresh work sends each
// refresh (the sprite table, colours, the progress strip and the object drawings).
//
// The race load sends the track's slices first: the first slice of a load begins a new
// capture (the next load's when the open one has its slices already).
#include <cstdio>
#include <cstring>

#include "cartridge/rom.h"
#include "host/fatal.h"
#include "host/game_memory.h"
#include "video/assets.h"

using namespace race_view_measured;

namespace {

constexpr uint32_t k_bank_7f = 0x7F0000;
constexpr uint32_t k_bank_7f_ram = 0x10000;   // $7F:0000 in g_ram
constexpr int k_track_sets = 9;

[[noreturn]] void race_fatal(const char* message, uint32_t value) { port_fatalf("race: %s (0x%X)", message, value); }

bool in_7f(uint32_t source, uint32_t bytes) {
  return (source >> 16) == (k_bank_7f >> 16) && (source & 0xFFFF) + bytes <= 0x10000;
}
const uint8_t* ram_7f(uint32_t source) { return g_ram + k_bank_7f_ram + (source & 0xFFFF); }

uint8_t bus_byte(uint32_t address) { return bus_rd8(address & 0xFFFFFF); }

bool one_view() { return g_race.kind == 1; }

void copy_words(uint16_t* to, uint32_t source, uint32_t words) {
  for (uint32_t i = 0; i < words; i++) to[i] = bus_rd16((source + 2 * i) & 0xFFFFFF);
}

int slice_index(uint32_t vram) {
  for (int n = 0; n < 4; n++)
    if (vram == k_slice_vram[n]) return n;
  return -1;
}
int screen_of(const uint32_t (&screens)[2], uint32_t vram) {
  for (int h = 0; h < 2; h++)
    if (vram == screens[h]) return h;
  return -1;
}

// A piece of a race load that begins a capture: a new one when none is open, when the
// open one already holds this piece (the next load), or when another race kind's
// capture was complete. Without the catalogue (never unpacked) nothing can be checked.
void begin_if_new(bool piece_in) {
  if (!g_assets[RACE_BACKDROP].data) return;
  if (g_race.kind == 0 || (one_view() && piece_in) || (g_race.kind > 1 && assets_race_loaded())) assets_race_begin(1);
}

// ---- the road block ----

const Asset& backdrop() { return g_assets[RACE_BACKDROP]; }

void road_tiles(uint32_t source, uint32_t bytes) {
  if (!in_7f(source, bytes)) race_fatal("the road's block upload not from the unpacked $98:9FEB: source", source);
  uint32_t at = source & 0xFFFF;
  const Asset& a = backdrop();
  if (bytes == 0 || bytes % 32 != 0 || !a.data || at + bytes > a.size || std::memcmp(ram_7f(source), a.data + at, bytes))
    race_fatal("the road's tiles not sent as unpacked: size", bytes);
  g_race.road_tile_offset = at;
  g_race.road_tile_count = bytes / 32;
  g_race.parts |= k_race_part_road_tiles;
}

void road_rows_bg1(int h, uint32_t source, uint32_t bytes) {
  if (!in_7f(source, bytes)) race_fatal("the road's block upload not from the unpacked $98:9FEB: source", source);
  uint32_t at = source & 0xFFFF;
  const Asset& a = backdrop();
  if (bytes != k_half_bytes || !a.data || at + bytes > a.size || std::memcmp(ram_7f(source), a.data + at, bytes))
    race_fatal("the road's map rows not sent as unpacked: size", bytes);
  g_race.road_rows_offset[h] = at;
  copy_words(g_race.rows[0][h], source, k_half_bytes / 2);
  g_race.rows_sent[0] = uint8_t(g_race.rows_sent[0] | 1 << h);
  if (g_race.rows_sent[0] == 3) g_race.parts |= k_race_part_bg1_rows;
}

// BG2 shows the same rows behind BG1: the game rewrote every attribute byte of the
// 3072 bytes from BG1's first half in place before sending them again.
void road_rows_bg2(int h, uint32_t source, uint32_t bytes) {
  uint32_t at = source & 0xFFFF;
  if (!(g_race.rows_sent[0] & (1 << h)) || !in_7f(source, bytes) || bytes != k_half_bytes ||
      at != g_race.road_rows_offset[h])
    race_fatal("BG2's road map rows not sent as measured: $7F", at);
  const Asset& a = backdrop();
  uint32_t first = g_race.road_rows_offset[0];
  for (uint32_t i = 0; i < bytes; i++) {
    uint32_t o = at + i;
    uint8_t expected = a.data[o];
    if (o >= first && o < first + k_bg2_rewritten_bytes && ((o - first) & 1))
      expected = uint8_t((expected & ~k_bg2_attribute_clear) + k_bg2_attribute_add);
    if (ram_7f(source)[i] != expected) race_fatal("BG2's road map rows differ from BG1's rewritten at $7F", o);
  }
  copy_words(g_race.rows[1][h], source, k_half_bytes / 2);
  g_race.rows_sent[1] = uint8_t(g_race.rows_sent[1] | 1 << h);
  if (g_race.rows_sent[1] == 3) g_race.parts |= k_race_part_bg2_rows;
}

// ---- the track's slices ----

// Each slice is compared with the nine sets' bytes at the same place in the unpacked
// block; the sets that differ drop out.
void track_slice(int n, uint32_t source, uint32_t bytes) {
  if (!in_7f(source, bytes) || bytes != k_slice_bytes)
    race_fatal("the track's map rows not sent as measured: $7F upload of size", bytes);
  uint32_t at = source & 0xFFFF;
  uint16_t keep = 0;
  for (int s = 0; s < k_track_sets; s++) {
    const Asset& a = g_assets[RACE_TRACK_SET_0 + s];
    if (!(g_race.track_candidates & (1u << s)) || !a.data || at + bytes > a.size) continue;
    if (std::memcmp(ram_7f(source), a.data + at, bytes) == 0) keep = uint16_t(keep | 1u << s);
  }
  if (keep == 0) race_fatal("the track's map rows match no candidate tile set: $7F", at);
  g_race.track_candidates = keep;
  copy_words(g_race.slices[n], source, k_slice_bytes / 2);
  g_race.slices_sent = uint8_t(g_race.slices_sent | 1u << n);
  if (g_race.slices_sent != 15) return;
  int found = -1;
  for (int s = 0; s < k_track_sets; s++)
    if (keep == (1u << s)) found = s;
  if (found < 0) race_fatal("the track's tile set still not one after its map slices: candidates", keep);
  const Asset& set = g_assets[RACE_TRACK_SET_0 + found];
  g_race.track_set = uint32_t(RACE_TRACK_SET_0 + found);
  g_race.track_tile_offset = k_track_set_tiles_offset;
  g_race.track_tile_count = set.size > k_track_set_tiles_offset ? (set.size - k_track_set_tiles_offset) / 32 : 0;
  g_race.parts |= k_race_part_track_set;
}

// ---- the HUD ----

void hud_font(uint32_t source, uint32_t bytes) {
  const Asset& a = g_assets[RACE_HUD_FONT];
  bool same = a.data && bytes == a.size;
  for (uint32_t i = 0; same && i < bytes; i++) same = bus_byte(source + i) == a.data[i];
  if (!same) race_fatal("the HUD font $8F:85F5 not sent as unpacked: size", bytes);
  g_race.parts |= k_race_part_hud_font;
}

void hud_map(uint32_t source, uint32_t bytes) {
  const Asset& a = g_assets[RACE_HUD_MAP];
  if (!a.data || bytes < a.size || bytes < k_hud_map_bytes) race_fatal("the HUD map block is short", bytes);
  for (uint32_t w = 0; w < k_hud_map_bytes / 2; w++) {
    uint16_t sent = bus_rd16((source + 2 * w) & 0xFFFFFF);
    bool lap = w >= k_hud_lap_word && w < k_hud_lap_word + k_hud_lap_words;
    if (!lap && sent != uint16_t(a.data[2 * w] | a.data[2 * w + 1] << 8))
      race_fatal("the HUD map sent differs from $87:8B3D at word", w);
    g_race.hud_map[w] = sent;
  }
  g_race.parts |= k_race_part_hud_map;
}

// Whole 2bpp tiles between the strips' first tile and the markers: copied, known.
bool hud_tile_upload(uint32_t vram, uint32_t source, uint32_t bytes) {
  uint32_t first = k_hud_tile_base + 8 * k_hud_image_first;
  uint32_t end = first + 8 * k_hud_image_tiles;
  if (vram < first || vram + bytes / 2 > end || bytes % 16 != 0 || (vram - first) % 8 != 0) return false;
  uint32_t tile = (vram - first) / 8;
  for (uint32_t t = 0; t < bytes / 16; t++) {
    for (uint32_t i = 0; i < 16; i++) g_race.hud_tiles[tile + t][i] = bus_byte(source + 16 * t + i);
    g_race.hud_tile_known[tile + t] = 1;
  }
  if (vram == k_hud_strip_vram[0]) g_race.minimap_sent = 1;
  return true;
}

// ---- object drawings ----

bool obj_upload(uint32_t vram, uint32_t source, uint32_t bytes) {
  if (vram >= k_obj_vram_words || bytes == 0 || vram + (bytes + 1) / 2 > k_obj_vram_words) return false;
  uint32_t at = 2 * vram;
  for (uint32_t i = 0; i < bytes; i++) g_race.obj_vram[at + i] = bus_byte(source + i);
  // A tile wholly written is known; one written in part keeps what it was.
  for (uint32_t t = (at + 31) / 32; 32 * (t + 1) <= at + bytes; t++) g_race.obj_tile_known[t] = 1;
  g_race.obj_generation++;
  return true;
}

}  // namespace

int race_capture_upload_at(uint32_t vram, uint32_t source, uint32_t bytes) {
  vram &= 0xFFFF;
  int n = slice_index(vram);
  if (n >= 0 && in_7f(source, bytes) && (n == 0 || one_view())) {
    if (n == 0) begin_if_new(g_race.slices_sent != 0);
    if (!one_view()) return 0;
    track_slice(n, source, bytes);
    return 1;
  }
  // Once loaded, the capture follows the race only while its refresh routine runs: a
  // screen after it that left VRAM as it was sends its own pieces to the same places.
  if (!one_view() || (assets_race_loaded() && race_vec() != 1)) return 0;
  if (n >= 0) race_fatal("the track's map rows not sent as measured: $7F upload of size", bytes);
  if (vram == k_road_tiles_vram) {
    road_tiles(source, bytes);
    return 1;
  }
  if (int h = screen_of(k_bg1_screens, vram); h >= 0) {
    road_rows_bg1(h, source, bytes);
    return 1;
  }
  if (int h = screen_of(k_bg2_screens, vram); h >= 0) {
    road_rows_bg2(h, source, bytes);
    return 1;
  }
  if (vram == k_hud_font_vram) {
    hud_font(source, bytes);
    return 1;
  }
  if (vram == k_hud_map_vram) {
    hud_map(source, bytes);
    return 1;
  }
  if (hud_tile_upload(vram, source, bytes)) return 1;
  return obj_upload(vram, source, bytes) ? 1 : 0;
}

// The car's 15 colours and the road bands' colours from game memory: the colour table
// does not keep colours sent from game memory, so the race keeps what was sent.
void race_capture_cgram(uint32_t first, uint32_t source, uint32_t bytes) {
  if (!one_view()) return;
  if (first == k_car_colours_first && bytes >= 30) {
    copy_words(g_race.car_colours, source, 15);
    g_race.car_colours_sent = 1;
    return;
  }
  bool game_memory = (source >> 16) == 0x7E || (source & 0x40E000) == 0;
  if (first != k_race_colours_first || !game_memory) return;
  uint32_t n = bytes / 2;
  const uint32_t room = sizeof g_race.race_colours / sizeof g_race.race_colours[0];
  if (n > room) n = room;
  copy_words(g_race.race_colours, source, n);
  g_race.race_colour_count = n;
}

// A word of an open HUD run lands at the run's next place: in the HUD's map, or in the
// markers' tiles.
bool race_capture_word(uint16_t value) {
  if (!one_view() || g_race.hud_run == 0) return false;
  uint32_t vram = g_race.hud_run_vram;
  uint32_t marker = k_hud_tile_base + 8 * k_hud_marker_tiles[0];
  if (vram >= k_hud_map_vram && vram < k_hud_map_vram + k_hud_map_words) {
    g_race.hud_map[vram - k_hud_map_vram] = value;
  } else if (vram >= marker && vram < marker + 16) {
    uint32_t tile = k_hud_marker_tiles[0] - k_hud_image_first + (vram - marker) / 8;
    uint32_t at = 2 * ((vram - marker) % 8);
    g_race.hud_tiles[tile][at] = uint8_t(value);
    g_race.hud_tiles[tile][at + 1] = uint8_t(value >> 8);
    g_race.hud_tile_known[tile] = 1;
  } else {
    race_fatal("a run of video words not measured in the race: words", vram);
  }
  g_race.hud_run_vram = (vram + (g_race.hud_run == k_hud_column_run ? 32 : 1)) & 0xFFFF;
  return true;
}

void assets_capture_hud_run(uint32_t number, uint32_t vram) {
  if (!one_view()) return;
  g_race.hud_run = number ? number : 0xFFFFFFFFu;
  g_race.hud_run_vram = vram & 0xFFFF;
  g_race.parts |= k_race_part_hud_runs;
}

void assets_capture_oam(uint32_t source, uint32_t bytes) {
  if (!one_view() || bytes != k_oam_bytes) return;
  for (uint32_t i = 0; i < bytes; i++) g_race.oam[i] = bus_byte(source + i);
  g_race.oam_sent = 1;
}
