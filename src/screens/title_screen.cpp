// The title after each race: a turning, scaled mode-7 plane over a sky that changes
// colour line by line, a horizon band of ordinary tiles below it, and sprites.
//
// Everything is drawn from the game's own tables in game memory (the matrix, the two
// scroll lists, the sky list, the sprite table) and from the title pack's blocks the
// capture keeps. Each table is checked against the one layout the game builds, so a
// table the renderer does not understand stops the program instead of drawing wrong.
#include "screens/title_screen.h"

#include <cstring>

#include "cartridge/rom.h"
#include "game/game_api.h"
#include "game/title_measured.h"
#include "host/fatal.h"
#include "host/state_section.h"
#include "screens/present.h"
#include "screens/screen_brightness.h"
#include "screens/screens.h"
#include "screens/title_intro_ram.h"
#include "video/assets.h"
#include "video/convert.h"

using namespace title_intro_ram;

namespace {

constexpr int k_plane_lines = 168;                 // lines 0-167 are the plane's
constexpr int k_sky_first_part_lines = 127;
constexpr int k_m7_tile_count = 99;
constexpr int k_map_size = 128;
constexpr int k_title_map_rows = 6, k_title_map_columns = 15;
constexpr int k_title_map_row = 6, k_title_map_column = 8;
// The animated tiles: three rows of five.
constexpr int k_anim_row = 9, k_anim_column = 22, k_anim_rows = 3, k_anim_columns = 5;
constexpr uint32_t k_anim_table_bytes = 2 * k_anim_rows * k_anim_columns;
// The five animation tables in the title pack, one after another.
constexpr uint32_t k_anim_table[5] = {k_title_anim_tables, k_title_anim_tables + k_anim_table_bytes,
                                      k_title_anim_tables + 2 * k_anim_table_bytes,
                                      k_title_anim_tables + 3 * k_anim_table_bytes,
                                      k_title_anim_tables + 4 * k_anim_table_bytes};

// The horizon band: map rows from line 168 on, entries for the captured horizon tiles.
constexpr int k_band_first_line = 168;
constexpr int k_band_vertical_start = 169;
constexpr uint32_t k_horizon_first_tile = title_measured::k_horizon_first_tile;
constexpr uint16_t k_band_entry_attributes = 0x3C00;   // priority and palette bits, all set

// The object tile ranges the four object blocks fill.
struct ObjRange {
  int row;
  uint32_t first;
  uint32_t count;
};
constexpr ObjRange k_obj_ranges[4] = {
    {TITLE_OBJ_0, 0, 146}, {TITLE_OBJ_1, 160, 62}, {TITLE_OBJ_2, 256, 84}, {TITLE_OBJ_3, 352, 64}};
constexpr uint32_t k_obj_tile_limit = 416;
constexpr uint32_t k_obj_palettes[3] = {k_title_obj_palette_0, k_title_obj_palette_1, k_title_obj_palette_2};

// The converted blocks, rebuilt when a block's generation changes; saved with the game
// so a loaded state draws from the copies its generations name.
struct TitleCache {
  uint32_t generation[k_asset_count];
  uint8_t m7_tiles[k_m7_tile_count * 64];
  uint8_t base_map[k_map_size * k_map_size];
  uint8_t obj_tiles[k_obj_tile_limit * 64];
  uint8_t obj_valid[k_obj_tile_limit];
  uint32_t horizon_generation;
  uint8_t horizon_tiles[k_title_horizon_tile_bytes_max / 32 * 64];
  uint8_t horizon_blank[k_title_horizon_tile_bytes_max / 32];   // tiles of colour 0 only
};
ZV_SAVED_BSS TitleCache s_cache;

// What the plain picture leaves for the HD picture of the same refresh.
struct TitleHd {
  bool ready;
  int32_t a, b, c, d, h, v;
  uint32_t factor;
  uint32_t colours[16];                 // the plane's colours, brightness not applied
  uint8_t map[k_map_size * k_map_size];   // with the animated tiles
  uint8_t front[k_plane_lines * k_picture_width];
  uint32_t under[k_plane_lines * k_picture_width];
};
TitleHd s_hd;

void check_size(int row, const char* message) {
  size_t size = 0;
  if (!asset_bytes(uint32_t(row), &size) || size != k_asset_facts[row].bytes) port_fatal(message);
}

bool stale(int row) { return s_cache.generation[row] != asset_generation(uint32_t(row)); }

void refresh_cache() {
  if (stale(TITLE_M7_TILES_A) || stale(TITLE_M7_TILES_B)) {
    check_size(TITLE_M7_TILES_A, "title: unexpected TITLE_M7_TILES_A size");
    check_size(TITLE_M7_TILES_B, "title: unexpected TITLE_M7_TILES_B size");
    size_t a = 0, b = 0;
    const uint8_t* pa = asset_bytes(TITLE_M7_TILES_A, &a);
    const uint8_t* pb = asset_bytes(TITLE_M7_TILES_B, &b);
    std::memcpy(s_cache.m7_tiles, pa, a);
    std::memcpy(s_cache.m7_tiles + a, pb, b);
    s_cache.generation[TITLE_M7_TILES_A] = asset_generation(TITLE_M7_TILES_A);
    s_cache.generation[TITLE_M7_TILES_B] = asset_generation(TITLE_M7_TILES_B);
  }
  if (stale(TITLE_M7_MAP)) {
    check_size(TITLE_M7_MAP, "title: unexpected TITLE_M7_MAP size");
    const uint8_t* map = asset_bytes(TITLE_M7_MAP, nullptr);
    std::memset(s_cache.base_map, 0, sizeof s_cache.base_map);
    for (int r = 0; r < k_title_map_rows; r++)
      for (int c = 0; c < k_title_map_columns; c++) {
        uint8_t tile = map[r * k_title_map_columns + c];
        if (tile >= k_m7_tile_count) port_fatal("title: Mode 7 base tile index out of range");
        s_cache.base_map[(k_title_map_row + r) * k_map_size + k_title_map_column + c] = tile;
      }
    s_cache.generation[TITLE_M7_MAP] = asset_generation(TITLE_M7_MAP);
  }
  static const char* const k_obj_messages[4] = {
      "title: unexpected TITLE_OBJ_0 size", "title: unexpected TITLE_OBJ_1 size",
      "title: unexpected TITLE_OBJ_2 size", "title: unexpected TITLE_OBJ_3 size"};
  for (int i = 0; i < 4; i++) {
    const ObjRange& range = k_obj_ranges[i];
    if (!stale(range.row)) continue;
    check_size(range.row, k_obj_messages[i]);
    convert_tiles_4bpp(asset_bytes(uint32_t(range.row), nullptr), range.count, s_cache.obj_tiles + range.first * 64);
    std::memset(s_cache.obj_valid + range.first, 1, range.count);
    s_cache.generation[range.row] = asset_generation(uint32_t(range.row));
  }
}

void refresh_horizon_cache(const TitleHorizon* horizon) {
  if (s_cache.horizon_generation == horizon->generation) return;
  uint32_t tiles = horizon->tile_bytes / 32;
  convert_tiles_4bpp(horizon->tiles, tiles, s_cache.horizon_tiles);
  for (uint32_t t = 0; t < tiles; t++) {
    const uint8_t* p = s_cache.horizon_tiles + t * 64;
    bool blank = true;
    for (int i = 0; i < 64; i++) blank = blank && p[i] == 0;
    s_cache.horizon_blank[t] = blank;
  }
  s_cache.horizon_generation = horizon->generation;
}

int32_t sign_extend_13(uint16_t v) { return int32_t(uint32_t(v) << 19) >> 19; }
// The console keeps the mode-7 offsets to 10 bits: a value with bit 13 set keeps its low
// 10 bits as a negative number.
int32_t clip_10(int32_t v) { return (v & 0x2000) ? (v | ~0x3FF) : (v & 0x3FF); }

// The plane's position on the map at the start of screen line n - 1, in 1/256 pixel.
int64_t plane_row_x(const TitleHd& p, int n) {
  return 0x8000 + ((int64_t(p.a) * p.h) & ~int64_t(63)) + ((int64_t(p.b) * p.v) & ~int64_t(63)) +
         ((int64_t(p.b) * n) & ~int64_t(63));
}
int64_t plane_row_y(const TitleHd& p, int n) {
  return 0x4000 + ((int64_t(p.c) * p.h) & ~int64_t(63)) + ((int64_t(p.d) * p.v) & ~int64_t(63)) +
         ((int64_t(p.d) * n) & ~int64_t(63));
}

// The plane's pixel at whole map pixel (x, y), wrapping every 1024 pixels.
inline uint8_t plane_pixel(const uint8_t* map, int64_t x, int64_t y) {
  uint8_t tile = map[((y >> 3) & 127) * k_map_size + ((x >> 3) & 127)];
  return s_cache.m7_tiles[tile * 64 + (y & 7) * 8 + (x & 7)];
}

uint32_t colour_at(uint32_t at) { return convert_color(ram_rd16(at)); }

// The sky list: [$FF][P][$FF][P + 512][0], each half 127 lines (the second reaches past
// the screen's foot) of 4-byte records, a colour address that must be 0 and the colour.
void sky_colours(uint32_t sky[k_picture_height]) {
  const uint32_t t = k_sky_list;
  uint16_t p = ram_rd16(t + 1);
  bool layout = ram_rd8(t) == 0xFF && ram_rd8(t + 3) == 0xFF && ram_rd16(t + 4) == uint16_t(p + 512) &&
                ram_rd8(t + 6) == 0 && p >= 0x2000 && p <= 0x2800 && (p & 3) == 0;
  if (!layout) port_fatal("title: unexpected sky gradient HDMA table at $7E:2C00");
  for (int line = 0; line < k_picture_height; line++) {
    uint32_t at = line < k_sky_first_part_lines ? p + 4u * uint32_t(line)
                                                : p + 512u + 4u * uint32_t(line - k_sky_first_part_lines);
    if (ram_rd16(at) != 0) port_fatal("title: unexpected CGADD in sky gradient table");
    sky[line] = colour_at(at + 2);
  }
}

// The map as drawn this refresh: the base map with the animated tiles of the moment.
void animate_map(uint8_t* map) {
  std::memcpy(map, s_cache.base_map, sizeof s_cache.base_map);
  uint16_t step = sub_phase;
  if (step == 0) return;
  uint16_t count = sequence_counter;
  uint32_t table;
  if (step == 1) {
    if (((count - 1) & 7) < 2) table = k_anim_table[3];
    else if (((count - 3) & 7) < 2) table = k_anim_table[4];
    else table = k_anim_table[2];
  } else {
    table = (count & 2) ? k_anim_table[0] : k_anim_table[1];
  }
  for (int r = 0; r < k_anim_rows; r++)
    for (int c = 0; c < k_anim_columns; c++) {
      uint8_t tile = ram_rd8(table + 2u * uint32_t(r * k_anim_columns + c));
      if (tile >= k_m7_tile_count) port_fatal("title: Mode 7 anim tile index out of range");
      map[(k_anim_row + r) * k_map_size + k_anim_column + c] = tile;
    }
}

// A sprite layer: for each pixel the colour of the topmost sprite and its priority.
struct SpriteLayer {
  uint32_t colour[k_picture_pixels];
  uint8_t present[k_picture_pixels];   // 0 none, 1 behind the plane, 2 in front
};
SpriteLayer s_sprites;

uint32_t obj_tile_checked(uint32_t tile) {
  if (tile >= k_obj_tile_limit || !s_cache.obj_valid[tile]) port_fatalf("title: OBJ tile %u outside measured ranges", tile);
  return tile;
}

void draw_sprites() {
  std::memset(s_sprites.present, 0, sizeof s_sprites.present);
  uint32_t palettes[3][16];
  for (int p = 0; p < 3; p++)
    for (int i = 0; i < 16; i++) palettes[p][i] = colour_at(k_obj_palettes[p] + 2u * uint32_t(i));
  // From entry 127 down, so lower entries end on top.
  for (int s = 127; s >= 0; s--) {
    uint32_t e = k_oam_low + 4u * uint32_t(s);
    int y = ram_rd8(e + 1);
    if (y > k_picture_height - 1) continue;
    uint8_t attr = ram_rd8(e + 3);
    uint8_t high = uint8_t(ram_rd8(k_oam_high + uint32_t(s) / 4) >> (2 * (s & 3)));
    int x = ram_rd8(e) | (high & 1) << 8;
    if (x >= 256) x -= 512;
    uint32_t palette = (attr >> 1) & 7;
    if (palette > 2) port_fatalf("title: unexpected OBJ palette %u on sprite %d", palette, s);
    uint32_t tile = ram_rd8(e + 2) | uint32_t(attr & 1) << 8;
    int tiles = (high & 2) ? 2 : 1;
    bool hflip = attr & 0x40, vflip = attr & 0x80;
    uint8_t layer = (attr & 0x30) ? 2 : 1;
    int size = 8 * tiles;
    for (int ty = 0; ty < tiles; ty++)
      for (int tx = 0; tx < tiles; tx++) {
        const uint8_t* pixels = s_cache.obj_tiles + obj_tile_checked(tile + uint32_t(ty * 16 + tx)) * 64;
        for (int py = 0; py < 8; py++) {
          int sy = ty * 8 + py;
          int line = y + (vflip ? size - 1 - sy : sy);
          if (line >= k_picture_height) continue;
          for (int px = 0; px < 8; px++) {
            uint8_t c = pixels[py * 8 + px];
            if (c == 0) continue;
            int sx = tx * 8 + px;
            int column = x + (hflip ? size - 1 - sx : sx);
            if (column < 0 || column >= k_picture_width) continue;
            size_t at = size_t(line) * k_picture_width + size_t(column);
            s_sprites.colour[at] = palettes[palette][c];
            s_sprites.present[at] = layer;
          }
        }
      }
  }
}

// The horizon band: the captured tiles and map rows, scrolled by the lists' second values.
void draw_horizon_band(uint32_t* picture, const uint32_t sky[k_picture_height], uint16_t h_scroll,
                       uint16_t v_scroll) {
  using namespace title_measured;
  uint8_t flags = rom_byte(k_title_flags + k_title_flag_stride * uint16_t(title_track));
  bool band = (flags & k_title_flag_horizon) != 0;
  const TitleHorizon* horizon = assets_title_horizon();
  if (band && (horizon->tile_bytes == 0 || (horizon->pieces & 3) != 3))
    port_fatal("title: the horizon drawn before the game sent it");
  uint32_t colours[16] = {};
  if (band) {
    refresh_horizon_cache(horizon);
    // The horizon's record names where its colours lie in game memory.
    uint32_t record = k_horizon_table + k_horizon_record * uint32_t(flags >> k_horizon_flag_shift);
    uint32_t from = rom_word(record + k_horizon_record_colours);
    for (int i = 0; i < 16; i++)
      colours[i] = horizon->colours ? convert_color(horizon->palette[i]) : colour_at(from + 2u * uint32_t(i));
  }
  uint32_t tiles = horizon->tile_bytes / 32;
  for (int line = k_band_first_line; line < k_picture_height; line++) {
    uint32_t* row = picture + size_t(line) * k_picture_width;
    for (int x = 0; x < k_picture_width; x++) row[x] = sky[line];
    if (!band) continue;
    uint32_t vy = uint32_t(v_scroll + k_band_vertical_start + (line - k_band_first_line));
    for (int x = 0; x < k_picture_width; x++) {
      uint32_t hx = uint32_t(h_scroll + x);
      uint16_t entry = horizon->map[((vy >> 3) & 31) * 32 + ((hx >> 3) & 31)];
      if (entry == 0) continue;
      uint32_t tile = entry & 0x3FF;
      bool known = tile >= k_horizon_first_tile && tile < k_horizon_first_tile + tiles;
      uint32_t t = tile - k_horizon_first_tile;
      if (!known || ((entry & k_band_entry_attributes) != k_band_entry_attributes && !s_cache.horizon_blank[t]))
        port_fatalf("title: unexpected Mode 2 BG1 entry 0x%04X", entry);
      uint32_t py = vy & 7, px = hx & 7;
      if (entry & 0x8000) py = 7 - py;
      if (entry & 0x4000) px = 7 - px;
      uint8_t c = s_cache.horizon_tiles[t * 64 + py * 8 + px];
      if (c != 0) row[x] = colours[c];
    }
  }
}

}  // namespace

uint16_t read_mode7_scroll_table(uint32_t address, const char* name, uint16_t* second) {
  auto count = [address](uint32_t i) { return ram_rd8(address + 3 * i); };
  auto value = [address](uint32_t i) { return ram_rd16(address + 3 * i + 1); };
  bool layout = count(0) == 1 && count(1) == 0x7F && count(2) == 0x28 && count(3) == 1 && count(4) == 0;
  if (!layout) port_fatalf("title: unexpected %s HDMA table layout at $%04X", name, address);
  if (value(0) != value(1) || value(1) != value(2)) port_fatalf("title: non-uniform %s scroll across Mode 7 lines", name);
  if (second) *second = value(3);
  return value(0);
}

int title_screen_active() { return port_nmi_hook() == k_title_refresh_routine && assets_title_objs_loaded(); }

void title_screen_draw(uint32_t* picture) {
  s_hd.ready = false;
  int brightness = screen_brightness("title");
  if (brightness == 0) {
    for (int i = 0; i < k_picture_pixels; i++) picture[i] = 0xFF000000u;
    return;
  }
  refresh_cache();
  uint32_t sky[k_picture_height];
  sky_colours(sky);
  TitleHd& p = s_hd;
  animate_map(p.map);
  uint16_t v_second = 0, h_second = 0;
  uint16_t v_scroll = read_mode7_scroll_table(k_m7_vofs_list, "M7VOFS", &v_second);
  uint16_t h_scroll = read_mode7_scroll_table(k_m7_hofs_list, "M7HOFS", &h_second);
  p.a = int16_t(uint16_t(m7_a));
  p.b = int16_t(uint16_t(m7_b));
  p.c = int16_t(uint16_t(m7_c));
  p.d = int16_t(uint16_t(m7_d));
  p.h = clip_10(sign_extend_13(h_scroll) - 128);
  p.v = clip_10(sign_extend_13(v_scroll) - 64);
  p.colours[0] = 0;
  for (int i = 1; i < 16; i++) p.colours[i] = colour_at(k_title_m7_colours + 2u * uint32_t(i - 1));
  draw_sprites();

  for (int y = 0; y < k_plane_lines; y++) {
    int64_t x0 = plane_row_x(p, y + 1), y0 = plane_row_y(p, y + 1);
    uint32_t* row = picture + size_t(y) * k_picture_width;
    for (int x = 0; x < k_picture_width; x++) {
      uint8_t c = plane_pixel(p.map, (x0 + int64_t(p.a) * x) >> 8, (y0 + int64_t(p.c) * x) >> 8);
      if (c > 15) port_fatal("title: Mode 7 colour index out of measured range (1..15)");
      size_t at = size_t(y) * k_picture_width + size_t(x);
      uint8_t sprite = s_sprites.present[at];
      uint32_t under = sprite == 1 ? s_sprites.colour[at] : sky[y];
      p.under[at] = under;
      p.front[at] = sprite == 2;
      row[x] = sprite == 2 ? s_sprites.colour[at] : c != 0 ? p.colours[c] : under;
    }
  }
  draw_horizon_band(picture, sky, h_second, v_second);
  for (int i = k_band_first_line * k_picture_width; i < k_picture_pixels; i++)
    if (s_sprites.present[i]) picture[i] = s_sprites.colour[i];

  screen_brightness_apply(picture, k_picture_pixels, brightness);
  p.factor = screen_brightness_factor(brightness);
  p.ready = true;
}

int title_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k) {
  const TitleHd& p = s_hd;
  if (!p.ready || k < 2) return 0;
  const int width = k_picture_width * k;
  // With k a power of two the division by 256k is a shift.
  int shift = -1;
  for (int s = 0; s < 4; s++)
    if (k == 1 << s) shift = 8 + s;
  const int64_t divisor = 256 * int64_t(k);
  auto floor_div = [shift, divisor](int64_t n) {
    if (shift >= 0) return n >> shift;
    int64_t q = n / divisor;
    return (n % divisor != 0 && n < 0) ? q - 1 : q;
  };
  uint32_t colours[16];
  for (int i = 0; i < 16; i++) colours[i] = screen_brightness_scale(p.colours[i], p.factor);
  for (int i = 0; i < k_picture_height * k; i++) {
    int r = i / k, o = i % k;
    uint32_t* out = hd + size_t(i) * size_t(width);
    const uint32_t* plain = picture + size_t(r) * k_picture_width;
    if (r >= k_plane_lines) {
      for (int x = 0; x < width; x++) out[x] = plain[x / k];
      continue;
    }
    int64_t bx = int64_t(k - o) * plane_row_x(p, r + 1) + int64_t(o) * plane_row_x(p, r + 2);
    int64_t by = int64_t(k - o) * plane_row_y(p, r + 1) + int64_t(o) * plane_row_y(p, r + 2);
    const uint8_t* front = p.front + size_t(r) * k_picture_width;
    const uint32_t* under = p.under + size_t(r) * k_picture_width;
    for (int x = 0; x < k_picture_width; x++) {
      uint32_t* cell = out + size_t(x) * size_t(k);
      if (front[x]) {
        for (int j = 0; j < k; j++) cell[j] = plain[x];
        continue;
      }
      uint32_t behind = screen_brightness_scale(under[x], p.factor);
      for (int j = 0; j < k; j++) {
        int64_t column = int64_t(k) * x + j;
        uint8_t c = plane_pixel(p.map, floor_div(bx + int64_t(p.a) * column), floor_div(by + int64_t(p.c) * column));
        cell[j] = c != 0 && c < 16 ? colours[c] : behind;
      }
    }
  }
  return 1;
}

static int title_screen_record_active(int) { return title_screen_active() ? 0 : -1; }
static void title_screen_picture(int, uint32_t* picture) { title_screen_draw(picture); }

const ScreenRenderer k_title_screen = {
    .name = "title",
    .label = "the title",
    .active = title_screen_record_active,
    .draw = title_screen_picture,
    .draw_hd = title_screen_draw_hd,
    .hd_check_frames = 2600,
};
