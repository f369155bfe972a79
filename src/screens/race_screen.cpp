// The race's renderer: the one-view race (kind 1). Each line takes its band, each road
// layer's scroll from the layer's line list, and the windows; then every pixel is the
// HUD's if the HUD draws it, else a sprite's or a road layer's by their priorities, else
// the backdrop. The two-view and VS pictures are not drawn here yet: their screens stay
// inactive, so the presentation shows black for them.
#include "screens/race_screen.h"

#include <cstdio>
#include <cstring>

#include "cartridge/rom.h"
#include "host/fatal.h"
#include "host/game_memory.h"
#include "host/state_section.h"
#include "screens/present.h"
#include "screens/race_screen_ram.h"
#include "screens/screen_brightness.h"
#include "screens/screens.h"
#include "video/assets.h"
#include "video/convert.h"
#include "video/palette.h"
#include "video/video_events.h"

using namespace race_view_measured;

ZV_SAVED_BSS RaceHdRow g_hd_rows[k_race_lines];

namespace {

constexpr uint32_t k_nmi_one_view = 0x83CE;
constexpr uint32_t k_nmi_two_views = 0x8B49;
constexpr uint32_t k_nmi_vs = 0x9777;
constexpr uint8_t k_frame_waits = 0x01;
constexpr int k_width = k_picture_width;
constexpr int k_first_road_line = 4;
constexpr int k_end_road_line = 220;       // lines 4-219 show the road
constexpr int k_bands_max = 64;
constexpr uint8_t k_first_band_streams = 0x8E;
constexpr uint8_t k_band_streams = 0x0E;
constexpr uint8_t k_road_mode = 0x39;
constexpr uint32_t k_list_limit = 0x1FEB;  // the lists lie below it in low game memory
constexpr uint32_t k_bank_83 = 0x830000;
constexpr uint32_t k_low_memory = 0x2000;
constexpr int k_count_max = 127;
constexpr uint8_t k_window_select = 0xC2, k_window_mask = 0xB0, k_colour_maths = 0xA1;

// What the refresh interrupt's race routine did last, for the race generation it saw.
struct NmiNote {
  uint32_t generation;
  uint32_t routine;
  uint32_t taken;       // a frame was taken since the race began
  uint16_t lists[2];    // BG1's and BG2's scroll lists of the frame taken last
  uint16_t vs_lists[2];
  uint32_t pairs;       // two views: bits 0-1 of $00B8 when the frame was taken
};
ZV_SAVED_BSS NmiNote s_nmi;

// The converted tiles, kept with the game so a loaded state draws at once.
struct Converted {
  uint32_t generation;   // race generation + 1 of the capture they came from (0: none)
  uint32_t road_offset, road_count, track_set, track_offset, track_count;
  uint32_t font_generation;
  uint8_t road[k_road_tiles_max * 64];
  uint8_t track[k_track_tiles_max * 64];
  uint8_t font[k_hud_font_tiles * 64];
};
ZV_SAVED_BSS Converted s_tiles;

struct Marks {
  uint8_t drawn[k_picture_pixels];
  uint8_t road[k_picture_pixels];
  uint32_t valid;        // the last plain drawing left road lines to draw the HD picture from
  int32_t brightness;
};
ZV_SAVED_BSS Marks s_marks;

const char* s_declined = "not a one-player race picture";

[[noreturn]] void race_fatal(const char* message, uint32_t value) { port_fatalf("race: %s (0x%X)", message, value); }
[[noreturn]] void layer_fatal(const char* layer, const char* message, uint32_t value) {
  char text[160];
  std::snprintf(text, sizeof text, "%s: %s", layer, message);
  race_fatal(text, value);
}

// ---- the bands ----

struct Bands {
  int count;
  int line[k_bands_max];
  uint32_t colours[2][k_bands_max][4];   // per layer (palette 2, palette 3): colours 1-4
};

uint16_t ram_word_7e(uint32_t at) { return ram_rd16(at & 0xFFFF); }

void race_bands_read(Bands* b) {
  using namespace race_screen_ram;
  uint32_t index = band_index;
  uint8_t head = ram_rd8(mode_heads + (buffer_parity != 0 ? 0 : 2));
  if (head != k_road_mode) race_fatal("the first road band's BG mode byte not measured", head);
  b->count = 0;
  const uint16_t streams[2] = {bg1_band_colours, bg2_band_colours};
  for (int k = 0;; k++) {
    uint8_t line = ram_rd8(band_lines + ((index + uint32_t(k)) & 0xFFFF));
    if (line == 0 || line >= k_end_road_line) break;
    if (k == k_bands_max) race_fatal("more road bands than the port keeps", uint32_t(k));
    if (k > 0 && line <= b->line[k - 1]) race_fatal("road bands not in line order", line);
    uint8_t mask = ram_rd8(band_masks + ((index + uint32_t(k)) & 0xFFFF));
    if (mask != (k == 0 ? k_first_band_streams : k_band_streams))
      race_fatal("a road band's streams not measured: mask", mask);
    b->line[k] = line;
    for (int layer = 0; layer < 2; layer++)
      for (int c = 0; c < 4; c++)
        b->colours[layer][k][c] = convert_color(ram_word_7e(uint32_t(streams[layer]) + 8u * uint32_t(k) + 2u * uint32_t(c)));
    b->count = k + 1;
  }
}

// ---- the scroll lists ----

struct Addresses {
  uint16_t sky, sky_more, ground, lifted;
};
Addresses table_addresses() {
  return Addresses{uint16_t(zorvek_rom(k_sky_table)), uint16_t(zorvek_rom(k_sky_table_more)),
                   uint16_t(zorvek_rom(k_ground_table)), uint16_t(zorvek_rom(k_lifted_value))};
}

[[noreturn]] void table_fatal(const char* layer, uint32_t list, uint32_t end) {
  char text[200];
  int n = std::snprintf(text, sizeof text, "%s scroll table in a layout not measured:", layer);
  for (uint32_t at = list; at < end && at < list + 45 && n < int(sizeof text) - 4; at++)
    n += std::snprintf(text + n, sizeof text - size_t(n), " %02X", ram_rd8(at));
  race_fatal(text, list);
}

}  // namespace

void race_table(const char* layer, uint32_t list, int first_band, RaceTable* out) {
  if (list >= k_list_limit) race_fatal("a scroll table outside low WRAM", list);
  const Addresses t = table_addresses();
  out->count = 0;
  uint32_t at = list;
  auto fail = [&]() {
    uint32_t end = at + 3;
    table_fatal(layer, list, end < k_list_limit ? end : k_list_limit);
  };
  if (ram_rd8(at) != 4 || ram_rd8(at + 1) != 0) fail();
  at += 3;
  int line = k_first_road_line;
  bool continued[k_race_runs_max] = {};
  for (;;) {
    if (at + 3 > k_list_limit) fail();
    uint8_t count = ram_rd8(at);
    if (count == 0) break;
    uint16_t a = ram_rd16(at + 1);
    bool repeat = count & 0x80;
    int n = repeat ? count & 0x7F : count;
    if (n == 0 || line + n > k_end_road_line) fail();
    RaceRun* prev = out->count ? &out->runs[out->count - 1] : nullptr;
    // A run of 127 lines continued by a second entry.
    if (prev && prev->lines == k_count_max && prev->advances == repeat && !continued[out->count - 1]) {
      uint16_t prev_a = uint16_t(prev->data);
      bool sky_more = prev_a == t.sky && a == t.sky_more;
      bool run_more = repeat ? a == uint16_t(prev_a + 4 * k_count_max) : a == prev_a;
      if (sky_more || run_more) {
        continued[out->count - 1] = true;
        prev->lines += n;
        line += n;
        at += 3;
        continue;
      }
    }
    if (out->count == k_race_runs_max) fail();
    int kind;
    if (repeat) {
      if (a == t.sky) kind = k_kind_sky_run;
      else if (a >= t.ground && a < t.ground + k_ground_bytes && (a - t.ground) % 4 == 0) kind = k_kind_ground_run;
      else if (a < k_low_memory) kind = k_kind_road;
      else fail();
    } else {
      if (a == t.lifted) kind = k_kind_road;
      else if (a < k_low_memory) kind = k_kind_backdrop_value;
      else fail();
    }
    if (line >= first_band) kind = k_kind_road;
    out->runs[out->count++] = RaceRun{kind, line, n, k_bank_83 | a, repeat};
    line += n;
    at += 3;
  }
  if (line != k_end_road_line) fail();
}

namespace {

// The sky continues at its own address past its first 127 lines.
uint32_t run_entry(const RaceRun& run, int y, const Addresses& t) {
  int i = y - run.first;
  if (!run.advances) return run.data;
  if (i >= k_count_max && uint16_t(run.data) == t.sky) return k_bank_83 | uint16_t(t.sky_more + 4 * (i - k_count_max));
  return (run.data & 0xFF0000) | uint16_t(run.data + 4 * uint32_t(i));
}

struct LayerLine {
  uint16_t column, row;
  bool large;
};

// A line's column offset and map row from the run that holds it.
LayerLine race_row_scroll(const char* layer, const RaceTable& table, int y, int first_band, const Addresses& t) {
  const RaceRun* run = nullptr;
  for (int r = 0; r < table.count; r++)
    if (y >= table.runs[r].first && y < table.runs[r].first + table.runs[r].lines) run = &table.runs[r];
  uint32_t e = run_entry(*run, y, t);
  uint16_t h = uint16_t(bus_rd8(e) | bus_rd8((e + 1) & 0xFFFFFF) << 8);
  uint8_t v_lo = bus_rd8((e + 2) & 0xFFFFFF), v_hi = bus_rd8((e + 3) & 0xFFFFFF);
  uint32_t what = uint32_t(run->kind) << 16 | uint32_t(y);
  if (y < first_band) {
    uint16_t row = uint16_t((v_lo + y + 1) & 0xFF);
    bool ok = (run->kind == k_kind_sky && row < 192) || (run->kind == k_kind_horizon && row >= 192);
    if (!ok) layer_fatal(layer, "a row above the first band not measured: kind, line", what);
    return LayerLine{uint16_t(h & 0x1FF), row, false};
  }
  uint16_t row = uint16_t((v_hi * 256 + v_lo + y + 1) & 0x1FF);
  if (row >= 384) layer_fatal(layer, "a row from the first band on not measured: kind, line", what);
  return LayerLine{uint16_t(h & 0x3FF), row, true};
}

// ---- the converted tiles ----

struct LayerPixel {
  uint8_t colour;     // 0: see-through
  uint8_t palette;
  uint8_t priority;
  uint8_t horizon;    // a track tile
};

const char* const k_layer_names[2] = {"BG1", "BG2"};

[[noreturn]] void tile_never_sent(uint32_t tile) { race_fatal("a BG1/BG2 tile never sent in the race", tile); }

// A layer's pixels along a line (race_road_layer_pixel): n map columns from `column`, each a colour (0-15) and
// its attributes (palette, priority, a track tile), taken a tile's row at a time.
constexpr uint8_t k_attr_priority = 0x08;
constexpr uint8_t k_attr_horizon = 0x10;
constexpr int k_line_span = k_picture_width + 8;

struct LayerRow {
  uint8_t colour[k_line_span];
  uint8_t attr[k_line_span];
};

void race_road_layer_pixel(int layer, uint32_t column, uint32_t row, bool large, int n, LayerRow* out) {
  uint32_t shift = large ? 4 : 3;
  uint32_t mask = large ? 0x3FF : 0x1FF;
  uint32_t size = 1u << shift;
  uint32_t my = (row >> shift) & 31;
  const uint16_t* rows[2];
  for (uint32_t h = 0; h < 2; h++)
    rows[h] = my < k_block_rows ? g_race.rows[layer][h] + my * 32 : g_race.slices[2 * layer + h] + (my - k_block_rows) * 32;
  uint32_t py0 = row & (size - 1);
  int x = 0;
  while (x < n) {
    uint32_t col = (column + uint32_t(x)) & mask;
    uint32_t mx = (col >> shift) & 63;
    uint16_t entry = rows[mx >> 5][mx & 31];
    uint32_t px = col & (size - 1);
    uint32_t py = (entry & 0x8000) ? size - 1 - py0 : py0;
    bool hflip = entry & 0x4000;
    uint32_t fx = hflip ? size - 1 - px : px;
    uint32_t tile = entry & 0x3FF;
    if (large) tile += (fx >> 3) + 16 * (py >> 3);
    tile &= 0x3FF;
    const uint8_t* pixels;
    uint8_t attr = uint8_t(((entry >> 10) & 7) | ((entry >> 13) & 1) << 3);
    if (tile >= k_road_first_tile && tile < k_road_first_tile + s_tiles.road_count) {
      pixels = s_tiles.road + 64 * (tile - k_road_first_tile);
    } else if (tile >= k_track_first_tile && tile < k_track_first_tile + s_tiles.track_count) {
      pixels = s_tiles.track + 64 * (tile - k_track_first_tile);
      attr |= k_attr_horizon;
    } else {
      tile_never_sent(tile);
    }
    const uint8_t* line = pixels + (py & 7) * 8;
    // The pixels left in this 8-pixel tile, in screen order.
    int span = int(8 - (px & 7));
    if (span > n - x) span = n - x;
    for (int i = 0; i < span; i++) {
      uint32_t t = (px & 7) + uint32_t(i);
      out->colour[x + i] = line[hflip ? 7 - t : t];
      out->attr[x + i] = attr;
    }
    x += span;
  }
}

// A line's colours by palette and colour: 0 where the pair is not one the road may use
// (the slow path then names it).
struct ColourLut {
  uint32_t c[8][16];
};

// ---- colours ----

struct LineColours {
  const uint32_t* band[2];   // palette 2's and palette 3's colours 1-4; null above the first band
  uint32_t above;            // the colour above the road
  uint32_t horizon[16];      // palette 7, from the colours the refresh work sent
  uint32_t horizon_sent;     // how many of palette 7's colours 1-15 were sent
};

inline uint32_t race_bg_colour(int layer, const LayerPixel& p, const LineColours& lc) {
  if (p.horizon && p.palette != 7) race_fatal("a horizon tile of a palette other than 7", p.palette);
  if (p.palette == 2 || p.palette == 3) {
    int which = p.palette - 2;
    if (p.colour >= 1 && p.colour <= 4) {
      if (lc.band[which]) return lc.band[which][p.colour - 1];
      if (p.colour == 1) return lc.above;
      race_fatal("a road colour above the first band other than $21 (the last picture's)",
                 16u * p.palette + p.colour);
    }
  } else if (p.palette == 7 && p.colour <= lc.horizon_sent) {
    return lc.horizon[p.colour];
  }
  race_fatal("a road tile's colour not measured: layer, palette, colour",
             uint32_t(layer + 1) << 8 | uint32_t(p.palette) << 4 | p.colour);
}

// A sprite colour number (128-255).
uint32_t race_obj_colour(uint32_t n) {
  if (n >= k_car_colours_first) {
    if (!g_race.car_colours_sent) race_fatal("the car's colours never sent", n);
    return convert_color(g_race.car_colours[n - k_car_colours_first]);
  }
  if (n >= k_race_colours_first && n - k_race_colours_first < g_race.race_colour_count)
    return convert_color(g_race.race_colours[n - k_race_colours_first]);
  race_fatal("an object colour not measured", n);
}

// ---- sprites ----

struct ObjLine {
  uint8_t colour[k_width];     // 128 + 16 x palette + colour; 0 none
  uint8_t priority[k_width];
};

uint8_t obj_pixel(uint32_t tile, uint32_t x, uint32_t y) {
  if (!g_race.obj_tile_known[tile]) race_fatal("an object's drawing never sent: tile", tile);
  const uint8_t* t = g_race.obj_vram + 32 * tile;
  uint32_t bit = 7 - x;
  return uint8_t(((t[2 * y] >> bit) & 1) | ((t[2 * y + 1] >> bit) & 1) << 1 | ((t[16 + 2 * y] >> bit) & 1) << 2 |
                 ((t[17 + 2 * y] >> bit) & 1) << 3);
}

void race_obj_line(int y, ObjLine* out) {
  std::memset(out->colour, 0, sizeof out->colour);
  int taken = 0, slivers = 0;
  const uint8_t* oam = g_race.oam;
  for (uint32_t s = 0; s < 128 && taken < 32; s++) {
    const uint8_t* e = oam + 4 * s;
    uint8_t high = uint8_t(oam[race_screen_ram::k_oam_high + s / 4] >> (2 * (s & 3)));
    int size = (high & 2) ? 16 : 8;
    int r = uint8_t(y - e[1]);
    if (r >= size) continue;
    taken++;
    slivers += size / 8;
    if (slivers > 34) race_fatal("more than 34 eight-pixel slivers on a line: not measured", uint32_t(y));
    int x0 = e[0] | (high & 1) << 8;
    if (x0 >= 256) x0 -= 512;
    uint8_t attr = e[3];
    uint32_t name = e[2] | uint32_t(attr & 1) << 8;
    uint8_t palette = (attr >> 1) & 7, priority = (attr >> 4) & 3;
    if (attr & 0x80) r = size - 1 - r;
    for (int c = 0; c < size; c++) {
      int x = x0 + c;
      if (x < 0 || x >= k_width || out->colour[x]) continue;
      int px = (attr & 0x40) ? size - 1 - c : c;
      uint32_t tile = ((name & 0x1F0) + 16u * uint32_t(r >> 3) + ((name + uint32_t(px >> 3)) & 0xF)) & 0x1FF;
      uint8_t colour = obj_pixel(tile, uint32_t(px & 7), uint32_t(r & 7));
      if (!colour) continue;
      out->colour[x] = uint8_t(128 + 16 * palette + colour);
      out->priority[x] = priority;
    }
  }
}

// ---- the HUD ----

struct HudTiles {
  const uint8_t* tile[1024];   // indexed pixels, null: never sent
  bool left_over_unknown;
  uint8_t left_over[64];
  uint8_t image[k_hud_image_tiles * 64];
};
HudTiles s_hud;

void hud_tiles_prepare() {
  std::memset(s_hud.tile, 0, sizeof s_hud.tile);
  for (uint32_t t = 0; t < k_hud_font_tiles; t++) s_hud.tile[k_hud_font_first + t] = s_tiles.font + 64 * t;
  for (uint32_t t = 0; t < k_hud_image_tiles; t++) {
    if (!g_race.hud_tile_known[t]) continue;
    convert_tiles_2bpp(g_race.hud_tiles[t], 1, s_hud.image + 64 * t);
    s_hud.tile[k_hud_image_first + t] = s_hud.image + 64 * t;
  }
  const uint8_t* left = nullptr;
  s_hud.left_over_unknown = !video_left_over_157(&left);
  if (!s_hud.left_over_unknown) {
    convert_tiles_2bpp(left, 1, s_hud.left_over);
    s_hud.tile[k_hud_left_over_tile] = s_hud.left_over;
  }
}

// One line of the HUD: each pixel's colour number within the layer's 32 (0 see-through),
// or -1 in a cell of the left-over tile while it is unknown.
struct HudLine {
  int8_t colour[k_width];
};

void hud_line(int y, HudLine* out) {
  const uint16_t* cells = g_race.hud_map + (y >> 3) * 32;
  for (int cell = 0; cell < 32; cell++) {
    uint16_t w = cells[cell];
    int8_t* o = out->colour + 8 * cell;
    uint32_t tile = w & 0x3FF;
    const uint8_t* px = s_hud.tile[tile];
    if (!px) {
      if (tile != k_hud_left_over_tile) race_fatal("a HUD tile never sent in the race", tile);
      std::memset(o, -1, 8);
      continue;
    }
    int ty = (w & 0x8000) ? 7 - (y & 7) : (y & 7);
    const uint8_t* line = px + ty * 8;
    int8_t base = int8_t(4 * ((w >> 10) & 7));
    bool any = false;
    for (int i = 0; i < 8; i++) {
      uint8_t c = line[(w & 0x4000) ? 7 - i : i];
      o[i] = c ? int8_t(base + c) : 0;
      any |= c != 0;
    }
    if (any && !(w & 0x2000)) race_fatal("a HUD tile of priority 0", w);
  }
}

uint32_t hud_colour(int n) {
  uint32_t tag = palette_source_of(uint32_t(n));
  if (tag != 1 && tag != 11 && tag != 12) race_fatal("a HUD colour the race did not set", uint32_t(n));
  return convert_color(palette_get(uint32_t(n)));
}

// ---- the checks before a lit picture ----

void lit_checks() {
  using namespace race_screen_ram;
  if (s_nmi.generation != g_race_generation || s_nmi.routine != k_nmi_one_view)
    race_fatal("a lit picture after a race NMI other than $83CE", s_nmi.routine);
  if (!s_nmi.taken) race_fatal("a lit picture before the NMI took a frame: not measured", s_nmi.routine);
  if (window_select != k_window_select || window_mask != k_window_mask || colour_maths != k_colour_maths)
    race_fatal("window or colour-maths settings not measured: $01B0",
               uint32_t(window_select) | uint32_t(window_mask) << 8 | uint32_t(colour_maths) << 16);
  if (!g_race.oam_sent || !g_race.race_colour_count || !g_race.minimap_sent)
    race_fatal("the NMI's sprite table, colours or minimap missing",
               uint32_t(g_race.oam_sent) | uint32_t(g_race.race_colour_count != 0) << 1 | uint32_t(g_race.minimap_sent) << 2);
  uint8_t first = ram_rd8(band_lines + band_index);
  if (first < 1 || first > 219)
    race_fatal("the road's first band line outside 1..219, where the rows above take mode $09 (request M)", first);
  // The window table's header: 4 lines of a fixed value, two runs of 108 lines, the end.
  uint16_t w = window_first;
  const uint8_t expect[10] = {k_window_header_bytes[0], k_window_header_bytes[1], k_window_header_bytes[2],
                              k_window_header_bytes[3], uint8_t(w), uint8_t(w >> 8), k_window_run,
                              uint8_t(w + k_window_second), uint8_t((w + k_window_second) >> 8), 0};
  for (uint32_t i = 0; i < 10; i++)
    if (ram_rd8(window_header + i) != expect[i]) race_fatal("the windows' table header not measured at $7E:4CCC +", i);
  if (w != k_window_tables[0] && w != k_window_tables[1]) race_fatal("the windows' table not measured: $7E:4CD0", w);
  if (palette_source_of(0) != k_palette_single) race_fatal("colour 0 not set by the NMI", palette_source_of(0));
}

// Each road line's windows: closed (window 1 empty, window 2 the whole line) or both
// following the road under the car.
void line_windows(int y, RaceHdRow* row) {
  uint32_t at = race_screen_ram::window_first + 4u * uint32_t(y - k_first_road_line);
  for (uint32_t i = 0; i < 4; i++) row->windows[i] = ram_rd8(at + i);
  uint16_t w1 = uint16_t(row->windows[0] | row->windows[1] << 8), w2 = uint16_t(row->windows[2] | row->windows[3] << 8);
  bool closed = w1 == k_window1_closed && w2 == k_window2_open;
  if (!closed && w1 != w2) race_fatal("window 1 on a row not measured: row, W1, W2", uint32_t(y) << 16 | w1);
}

// ---- drawing ----

struct ViewLines {
  Bands bands;
  RaceTable tables[2];
  Addresses addresses;
  uint32_t backdrop;
  LineColours colours;
};

void line_colours(const ViewLines& v, int band, LineColours* lc) {
  lc->band[0] = band >= 0 ? v.bands.colours[0][band] : nullptr;
  lc->band[1] = band >= 0 ? v.bands.colours[1][band] : nullptr;
}

void colour_lut(const LineColours& lc, ColourLut* lut) {
  std::memset(lut, 0, sizeof *lut);
  for (int which = 0; which < 2; which++) {
    if (lc.band[which]) {
      for (int c = 1; c <= 4; c++) lut->c[2 + which][c] = lc.band[which][c - 1];
    } else {
      lut->c[2 + which][1] = lc.above;
    }
  }
  for (uint32_t c = 1; c <= lc.horizon_sent; c++) lut->c[7][c] = lc.horizon[c];
}

// The two layers at one pixel mixed: BG1 in front unless only BG2 has its priority bit.
// The front pixel's priority goes out, -1 for the backdrop.
inline uint32_t mix_pixel(const LayerRow* l1, const LayerRow* l2, int i1, int i2, const ColourLut& lut,
                          const LineColours& lc, uint32_t backdrop, int* priority) {
  uint8_t c1 = l1->colour[i1], c2 = l2->colour[i2];
  uint8_t a1 = l1->attr[i1], a2 = l2->attr[i2];
  if ((!c1 && !(a1 & k_attr_horizon)) || (!c2 && !(a2 & k_attr_horizon)))
    race_fatal("a see-through pixel on a road row: not measured", uint32_t(i1));
  int front;
  if (c1 && ((a1 & k_attr_priority) || !(a2 & k_attr_priority) || !c2)) front = 0;
  else if (c2) front = 1;
  else {
    *priority = -1;
    return backdrop;
  }
  uint8_t c = front ? c2 : c1, a = front ? a2 : a1;
  *priority = (a & k_attr_priority) ? 1 : 0;
  uint32_t colour = lut.c[a & 7][c];
  if (!colour || ((a & k_attr_horizon) && (a & 7) != 7))
    return race_bg_colour(front, LayerPixel{c, uint8_t(a & 7), uint8_t(*priority), uint8_t((a & k_attr_horizon) != 0)}, lc);
  return colour;
}

void race_view_draw(uint32_t* picture) {
  static ViewLines v;
  static ObjLine objs;
  static LayerRow layers[2];
  static HudLine hud;
  static ColourLut lut;
  static uint32_t hud_lut[32], obj_lut[256];
  race_bands_read(&v.bands);
  int first_band = v.bands.count ? v.bands.line[0] : k_end_road_line;
  v.addresses = table_addresses();
  race_table(k_layer_names[0], s_nmi.lists[0], first_band, &v.tables[0]);
  race_table(k_layer_names[1], s_nmi.lists[1], first_band, &v.tables[1]);
  v.backdrop = convert_color(palette_get(0));
  LineColours& lc = v.colours;
  lc.above = convert_color(race_screen_ram::colour_above);
  lc.horizon_sent = g_race.race_colour_count < 15 ? g_race.race_colour_count : 15;
  for (uint32_t c = 1; c <= lc.horizon_sent; c++) lc.horizon[c] = convert_color(g_race.race_colours[c - 1]);
  hud_tiles_prepare();
  // The HUD's and the sprites' colours once a picture; 0 where the colour was not sent,
  // which the slow path names.
  for (int n = 0; n < 32; n++) {
    uint32_t tag = palette_source_of(uint32_t(n));
    hud_lut[n] = tag == 1 || tag == 11 || tag == 12 ? convert_color(palette_get(uint32_t(n))) : 0;
  }
  for (uint32_t n = 128; n < 256; n++) {
    bool car = n >= k_car_colours_first;
    bool sent = car ? g_race.car_colours_sent != 0
                    : n >= k_race_colours_first && n - k_race_colours_first < g_race.race_colour_count;
    obj_lut[n] = !sent ? 0 : convert_color(car ? g_race.car_colours[n - k_car_colours_first] : g_race.race_colours[n - k_race_colours_first]);
  }

  int band = -1;
  for (int y = 0; y < k_race_lines; y++) {
    uint32_t* out = picture + y * k_width;
    uint8_t* drawn = s_marks.drawn + y * k_width;
    uint8_t* road = s_marks.road + y * k_width;
    RaceHdRow& row = g_hd_rows[y];
    row = RaceHdRow{};
    row.band = -1;
    std::memset(road, 0, k_width);
    bool road_line = y >= k_first_road_line && y < k_end_road_line;
    if (!road_line) {
      // The HUD's frame: opaque, of priority 1.
      hud_line(y, &hud);
      for (int x = 0; x < k_width; x++) {
        int c = hud.colour[x];
        if (c <= 0) race_fatal("the HUD's frame not opaque on rows 0-3 or 220-223 at y*256+x", uint32_t(y * 256 + x));
        out[x] = hud_lut[c] ? hud_lut[c] : hud_colour(c);
        drawn[x] = 1;
      }
      continue;
    }
    while (band + 1 < v.bands.count && v.bands.line[band + 1] <= y) band++;
    row.road = 1;
    row.band = int8_t(band);
    for (int l = 0; l < 2; l++) {
      LayerLine ll = race_row_scroll(k_layer_names[l], v.tables[l], y, first_band, v.addresses);
      row.column[l] = ll.column;
      row.row[l] = ll.row;
      row.large[l] = ll.large;
    }
    line_windows(y, &row);
    line_colours(v, band, &lc);
    colour_lut(lc, &lut);
    race_obj_line(y, &objs);
    for (int l = 0; l < 2; l++) race_road_layer_pixel(l, row.column[l], row.row[l], row.large[l], k_width, &layers[l]);
    hud_line(y, &hud);
    for (int x = 0; x < k_width; x++) {
      int c = hud.colour[x];
      if (c < 0) {
        out[x] = 0xFF000000u;
        drawn[x] = 0;
        continue;
      }
      drawn[x] = 1;
      if (c > 0) {
        out[x] = hud_lut[c] ? hud_lut[c] : hud_colour(c);
        continue;
      }
      int priority;
      uint32_t colour = mix_pixel(&layers[0], &layers[1], x, x, lut, lc, v.backdrop, &priority);
      uint8_t obj = objs.colour[x];
      if (obj) {
        uint8_t op = objs.priority[x];
        bool covers = op == 3 || (op == 2 && priority <= 0) || priority < 0;
        if (covers) {
          out[x] = obj_lut[obj] ? obj_lut[obj] : race_obj_colour(obj);
          continue;
        }
      }
      out[x] = colour;
      road[x] = 1;
    }
  }
}

void black_picture(uint32_t* picture) {
  for (int i = 0; i < k_picture_pixels; i++) picture[i] = 0xFF000000u;
  std::memset(s_marks.drawn, 1, sizeof s_marks.drawn);
  std::memset(s_marks.road, 0, sizeof s_marks.road);
  for (RaceHdRow& row : g_hd_rows) row = RaceHdRow{0, -1, {0, 0}, {0, 0}, {0, 0}, {0, 0, 0, 0}};
  s_marks.valid = 0;
  s_declined = "not a one-player race picture";
}

int race_screen_active_n(int) { return race_screen_active() ? 0 : -1; }
void race_screen_draw_n(int, uint32_t* picture) { race_screen_draw(picture); }

}  // namespace

void race_build() {
  const RaceCapture& r = g_race;
  Converted& c = s_tiles;
  uint32_t font_generation = asset_generation(RACE_HUD_FONT);
  bool same = c.generation == g_race_generation + 1 && c.road_offset == r.road_tile_offset &&
              c.road_count == r.road_tile_count && c.track_set == r.track_set && c.track_offset == r.track_tile_offset &&
              c.track_count == r.track_tile_count && c.font_generation == font_generation;
  if (same) return;
  size_t size = 0;
  const uint8_t* block = asset_bytes(RACE_BACKDROP, &size);
  if (!block || r.road_tile_count > k_road_tiles_max || r.road_tile_offset + 32 * r.road_tile_count > size)
    race_fatal("the road's tiles lie outside $98:9FEB or reach the track's", r.road_tile_count);
  convert_tiles_4bpp(block + r.road_tile_offset, r.road_tile_count, c.road);
  const uint8_t* set = asset_bytes(r.track_set, &size);
  if (!set || r.track_tile_count > k_track_tiles_max || r.track_tile_offset + 32 * r.track_tile_count > size)
    race_fatal("the track's tiles lie outside its set", r.track_tile_count);
  convert_tiles_4bpp_packed(set + r.track_tile_offset, r.track_tile_count, c.track);
  const uint8_t* font = asset_bytes(RACE_HUD_FONT, &size);
  if (!font || size != 16 * k_hud_font_tiles) race_fatal("unexpected size of $8F:85F5", uint32_t(size));
  convert_tiles_2bpp(font, k_hud_font_tiles, c.font);
  c.generation = g_race_generation + 1;
  c.road_offset = r.road_tile_offset;
  c.road_count = r.road_tile_count;
  c.track_set = r.track_set;
  c.track_offset = r.track_tile_offset;
  c.track_count = r.track_tile_count;
  c.font_generation = font_generation;
}

void race_screen_take_nmi(uint32_t routine) {
  using namespace race_screen_ram;
  if (s_nmi.generation != g_race_generation) {
    s_nmi = NmiNote{};
    s_nmi.generation = g_race_generation;
  }
  s_nmi.routine = routine;
  bool waits = (frame_flags & k_frame_waits) != 0;
  if (!waits) return;
  if (routine == k_nmi_one_view) {
    s_nmi.taken = 1;
    s_nmi.lists[0] = bg1_list;
    s_nmi.lists[1] = bg2_list;
  } else if (routine == k_nmi_vs) {
    s_nmi.taken = 1;
    s_nmi.vs_lists[0] = race_frame_ram::bg1_list;
    s_nmi.vs_lists[1] = race_frame_ram::bg2_list;
  } else if (routine == k_nmi_two_views) {
    s_nmi.taken = 1;
    s_nmi.pairs = frame_flags & 3u;
  }
}

bool race_screen_active() { return race_vec() == 1 && g_race.kind == 1 && assets_race_loaded(); }

void race_screen_draw(uint32_t* picture) {
  uint8_t b = race_screen_ram::brightness.hi();
  if (b & 0x70) race_fatal("unexpected brightness byte $014B", b);
  if (b == 0 || (b & 0x80)) {
    black_picture(picture);
    return;
  }
  lit_checks();
  race_build();
  s_marks.valid = 0;
  race_view_draw(picture);
  screen_brightness_apply(picture, k_picture_pixels, b);
  s_marks.valid = 1;
  s_marks.brightness = b;
  s_declined = "a road row above the first band";
  for (const RaceHdRow& row : g_hd_rows)
    if (row.road && row.band < 0) return;
  s_declined = "a road row reaching a road-picture cell not drawn this way";
}

// The HD picture: each road line's layers sampled at k times the resolution, the line
// between two road lines of one band taking its layers' offsets and rows part way to the
// next line's; every other pixel copies the plain picture's.
int race_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k) {
  if (k < 2 || !s_marks.valid) return 0;
  static ViewLines v;
  static LayerRow layers[2];
  static ColourLut lut;
  race_bands_read(&v.bands);
  LineColours& lc = v.colours;
  lc.above = convert_color(race_screen_ram::colour_above);
  lc.horizon_sent = g_race.race_colour_count < 15 ? g_race.race_colour_count : 15;
  for (uint32_t c = 1; c <= lc.horizon_sent; c++) lc.horizon[c] = convert_color(g_race.race_colours[c - 1]);
  uint32_t backdrop = convert_color(palette_get(0));
  uint32_t factor = screen_brightness_factor(s_marks.brightness);
  uint32_t scaled_backdrop = screen_brightness_scale(backdrop, factor);
  const int width = k_width * k;
  for (int R = 0; R < k_race_lines * k; R++) {
    int r = R / k, e = R % k;
    uint32_t* out = hd + size_t(R) * size_t(width);
    const uint32_t* plain = picture + r * k_width;
    const RaceHdRow& row = g_hd_rows[r];
    if (!row.road) {
      for (int X = 0; X < width; X++) out[X] = plain[X / k];
      continue;
    }
    line_colours(v, row.band, &lc);
    const RaceHdRow* next = r + 1 < k_race_lines ? &g_hd_rows[r + 1] : nullptr;
    bool between = next && next->road && next->band == row.band;
    int64_t column[2], rows[2];
    for (int l = 0; l < 2; l++) {
      int period = row.large[l] ? 1024 : 512;
      int dc = 0, dr = 0;
      if (between && next->large[l] == row.large[l]) {
        dc = ((int(next->column[l]) - int(row.column[l])) % 1024 + 1024 + 512) % 1024 - 512;   // signed 10 bits
        int d = int(next->row[l]) - int(row.row[l]);
        if (d >= 0 && d <= 8) dr = d;
      }
      column[l] = int64_t(row.column[l]) * k + int64_t(e) * dc + int64_t(period) * k * 4;
      rows[l] = int64_t(row.row[l]) * k + int64_t(e) * dr;
    }
    // Each layer's source pixels under this row: from the first column any HD pixel
    // samples, one more than the line's width.
    for (int l = 0; l < 2; l++) {
      int64_t src = column[l] / k;
      uint32_t mask = row.large[l] ? 0x3FF : 0x1FF;
      uint32_t rmask = row.large[l] ? 0x1FF : 0xFF;
      race_road_layer_pixel(l, uint32_t(src) & mask, uint32_t(rows[l] / k) & rmask, row.large[l], k_width + 1, &layers[l]);
    }
    colour_lut(lc, &lut);
    if (factor < 65536)
      for (auto& palette : lut.c)
        for (uint32_t& c : palette)
          if (c) c = screen_brightness_scale(c, factor);
    const uint8_t* marks = s_marks.road + r * k_width;
    // Source pixel and step within it, for the mark and each layer, followed along the row.
    // The mixed colour is taken again only where a layer's source pixel changes.
    int i[2] = {0, 0}, step[2] = {int(column[0] % k), int(column[1] % k)};
    int last[2] = {-1, -1};
    uint32_t colour = 0;
    for (int x = 0, X = 0; x < k_width; x++) {
      bool road = marks[x] != 0;
      for (int sub = 0; sub < k; sub++, X++) {
        if (!road) {
          out[X] = plain[x];
        } else {
          if (i[0] != last[0] || i[1] != last[1]) {
            int priority;
            colour = mix_pixel(&layers[0], &layers[1], i[0], i[1], lut, lc, scaled_backdrop, &priority);
            last[0] = i[0];
            last[1] = i[1];
          }
          out[X] = colour;
        }
        for (int l = 0; l < 2; l++)
          if (++step[l] == k) {
            step[l] = 0;
            i[l]++;
          }
      }
    }
  }
  return 1;
}

const uint8_t* race_screen_drawn_mask() { return s_marks.drawn; }
const uint8_t* race_screen_road_mask() { return s_marks.road; }

bool race_screen_gpu_facts(RaceGpuFacts* facts) {
  uint32_t kind = race_vec();
  if (kind == 3) s_declined = "the VS race";
  else if (kind == 2) s_declined = "the split race (mode 1)";
  else if (kind != 1 || !s_marks.valid) s_declined = "not a one-player race picture";
  if (kind != 1 || !s_marks.valid) return false;
  int first = -1, last = -1;
  for (int y = 0; y < k_race_lines; y++) {
    if (!g_hd_rows[y].road) continue;
    if (g_hd_rows[y].band < 0) {
      s_declined = "a road row above the first band";
      return false;
    }
    if (first < 0) first = y;
    last = y;
  }
  // No GPU road draws the rows yet: every cell is still drawn by the CPU's way.
  s_declined = "a road row reaching a road-picture cell not drawn this way";
  if (facts) *facts = RaceGpuFacts{g_hd_rows, first, last};
  return false;
}

const char* race_screen_gpu_declined() { return s_declined; }

const ScreenRenderer k_race_screen = {
    .name = "race",
    .label = "the race",
    .active = race_screen_active_n,
    .draw = race_screen_draw_n,
    .draw_hd = race_screen_draw_hd,
    .hd_check_frames = 300,
};
