// The menu screens: the title card, the two password screens, the options and the
// qualify-failed screen share one layout (a 256-colour background picture, a text layer
// and on some a cursor of objects); the VS set-up screen has four 16-colour panels for
// its background instead. The screens are told apart by the blocks in the six VRAM
// slots.
//
// Everything is drawn from the colour table, the captured blocks, the text map and the
// object arrays the game keeps, and on the options and password entry screens the
// game's per-line tables. Each is checked against what the game builds, so a layout the
// renderer does not understand stops the program instead of drawing wrong.
#include "screens/menu_screen.h"

#include <cstring>

#include "cartridge/rom.h"
#include "game/game_api.h"
#include "game/menus_ram.h"
#include "host/fatal.h"
#include "host/game_memory.h"
#include "host/state_section.h"
#include "screens/menu_screen_ram.h"
#include "screens/present.h"
#include "screens/screen_brightness.h"
#include "screens/screens.h"
#include "video/assets.h"
#include "video/convert.h"
#include "video/palette.h"

using namespace menu_screen_ram;

namespace {

constexpr int k_vs_screen = 6;
constexpr int k_image_size = 256;                   // both backgrounds kept as 256 x 256 colour numbers
constexpr int k_tile_bytes = 64;                    // a converted tile
constexpr uint32_t k_text_tiles_max = 186;
constexpr uint32_t k_obj_tiles_max = 28;
constexpr int k_map_columns = 32;
constexpr int k_map_rows_shown = k_picture_height / 8;

// The menus' background: 8 bits a pixel, arranged as 27 rows of 32 entries that are
// plain tile numbers.
constexpr uint32_t k_bg_tiles = 205;
constexpr int k_bg_rows = 27;
constexpr uint16_t k_bg_entry_limit = 1024;
// The VS panels: 4 bits a pixel, 28 rows of 32 entries, palette in bits 10-11.
constexpr uint32_t k_vs_tiles = 134;
constexpr int k_vs_rows = 28;
constexpr uint16_t k_vs_entry_limit = 8192;
constexpr uint16_t k_vs_entry_bit12 = 0x1000;

// A text or panel entry: tile, palette, priority, flips.
constexpr uint16_t k_entry_tile = 0x03FF;
constexpr int k_entry_palette_shift = 10;
constexpr uint16_t k_entry_priority = 0x2000;
constexpr uint16_t k_entry_flips = 0xC000;
constexpr uint16_t k_hflip = 0x4000;
constexpr uint16_t k_vflip = 0x8000;
// An object's attribute word: tile bits 0-8, palette 9-11, priority 12-13, flips.
constexpr uint16_t k_attr_tile = 0x01FF;
constexpr int k_attr_palette_shift = 9;
constexpr int k_attr_priority_shift = 12;
constexpr uint16_t k_used_size_flag = 0x8000;
constexpr uint16_t k_object_x_limit = 512;
constexpr int k_object_x_sign = 256;
constexpr uint16_t k_object_y_hidden = 240;
constexpr uint32_t k_object_colours = 128;

// A glow byte: bit 4 unused, bits 5-7 the colour planes it adds to (all or none), the
// rest the amount.
constexpr uint8_t k_glow_unused = 0x10;
constexpr uint8_t k_glow_planes = 0xE0;
constexpr uint8_t k_glow_amount = 0x1F;
constexpr uint16_t k_channel_max = 31;
constexpr uint32_t k_text_colours = 128;            // palettes 0-7

using menus_ram::k_blank_entry;

}  // namespace

// The text's first tile decides where its drawings sit: slot 2's block from tile 128,
// slot 3's from tile 256. The objects' block is slot 4's.
constexpr MenuScreenRow menu_screen_table[6] = {
    {"title_card", {MENU_BG_DRAWINGS, MENU_BG_ARRANGEMENT, TITLE_TEXT_DRAWINGS, -1, TITLE_OBJ_DRAWINGS, -1}, false,
     128, 39, TITLE_TEXT_DRAWINGS, 0xC0, true, false, k_blank_entry, false,
     TITLE_OBJ_DRAWINGS, 0, 28, 896, 2, 0x01, menus_ram::k_used_large,
     uint8_t(menus_ram::k_emblem_first_slot), uint8_t(menus_ram::k_emblem_first_slot + menus_ram::k_emblem_slots), -1,
     4, 64},
    {"title_card", {MENU_BG_DRAWINGS, MENU_BG_ARRANGEMENT, TITLE_TEXT_DRAWINGS, -1, -1, -1}, true,
     128, 39, TITLE_TEXT_DRAWINGS, 0xC0, true, false, k_blank_entry, false,
     -1, 0, 0, 0, 0, 0, 0, 0, 0, -1,
     4, 64},
    {"password_show", {MENU_BG_DRAWINGS, MENU_BG_ARRANGEMENT, -1, PASSWORD_TEXT_DRAWINGS, -1, -1}, false,
     256, 186, PASSWORD_TEXT_DRAWINGS, 0xC0, true, true, k_blank_entry, false,
     -1, 0, 0, 0, 0, 0, 0, 0, 0, -1,
     4, 0},
    {"options", {MENU_BG_DRAWINGS, MENU_BG_ARRANGEMENT, MENU_TEXT_A, MENU_TEXT_B, MENU_CURSOR_DRAWINGS, -1}, false,
     256, 88, MENU_TEXT_B, 0x80, true, false, k_blank_entry, true,
     MENU_CURSOR_DRAWINGS, 0, 6, 194, 3, 0x01, menus_ram::k_used_small,
     uint8_t(menus_ram::k_frame_first_slot), uint8_t(menus_ram::k_frame_slot_limit), -1,
     4, 0},
    {"qualify_failed", {MENU_BG_DRAWINGS, MENU_BG_ARRANGEMENT, MENU_TEXT_A, MENU_TEXT_B, -1, -1}, false,
     256, 88, MENU_TEXT_B, 0x80, true, false, k_blank_entry, false,
     -1, 0, 0, 0, 0, 0, 0, 0, 0, -1,
     4, 0},
    {"password_entry", {MENU_BG_DRAWINGS, MENU_BG_ARRANGEMENT, MENU_TEXT_A, PASSWORD_TEXT_DRAWINGS, MENU_CURSOR_DRAWINGS, -1},
     false,
     256, 186, PASSWORD_TEXT_DRAWINGS, 0xC0, true, true, k_blank_entry, true,
     MENU_CURSOR_DRAWINGS, 0, 3, 194, 3, 0x01, menus_ram::k_used_small,
     uint8_t(menus_ram::k_frame_first_slot), uint8_t(menus_ram::k_frame_slot_limit), int16_t(menus_ram::k_caret_slot),
     4, 0},
};

// The VS screen is known by its blocks (menu_screen_active), not by a row of slots. Its
// text is the small font (MENU_TEXT_A from tile 128) as the font printer writes it, its
// cursor the menus' frame.
constexpr MenuScreenRow menu_screen_vs_row = {
    "vs", {VS_BG_DRAWINGS, VS_PANELS_ARRANGEMENT, MENU_TEXT_A, -1, MENU_CURSOR_DRAWINGS, -1}, false,
    128, 64, MENU_TEXT_A, 0xC0, true, false, k_blank_entry, false,
    MENU_CURSOR_DRAWINGS, 0, 6, 194, 3, 0x01, menus_ram::k_used_small,
    uint8_t(menus_ram::k_frame_first_slot), uint8_t(menus_ram::k_frame_slot_limit), -1,
    0, 0};

namespace {

constexpr bool rows_agree() {
  for (const MenuScreenRow& row : menu_screen_table) {
    if (row.text_block != row.slots[row.text_first == 128 ? 2 : 3]) return false;
    if (row.obj_block != row.slots[4]) return false;
    if (row.text_count > k_text_tiles_max || row.obj_count > k_obj_tiles_max) return false;
  }
  return true;
}
static_assert(rows_agree(), "a menu row's blocks are its slots' and fit the caches");

// The converted blocks, rebuilt when a block's generation changes; saved with the game
// so a loaded state draws from the copies its generations name.
struct RowCache {
  uint32_t text_generation, obj_generation;
  uint8_t text_ready, obj_ready;
  uint8_t text_tiles[k_text_tiles_max * k_tile_bytes];
  uint8_t obj_tiles[k_obj_tiles_max * k_tile_bytes];
};
struct MenuCache {
  uint32_t bg_generation[2];
  uint8_t bg_ready;
  uint32_t vs_generation[2];
  uint8_t vs_ready;
  uint8_t bg_image[k_image_size * k_image_size];   // colour numbers, 0 see-through
  uint8_t vs_image[k_image_size * k_image_size];
  RowCache rows[7];
};
ZV_SAVED_BSS MenuCache s_cache;

const MenuScreenRow& row_of(int n) { return n == k_vs_screen ? menu_screen_vs_row : menu_screen_table[n]; }

const uint8_t* block_of_size(int row, size_t expected, size_t* size) {
  const uint8_t* bytes = asset_bytes(uint32_t(row), size);
  return bytes && *size == expected ? bytes : nullptr;
}

uint16_t entry_at(const uint8_t* arrangement, int i) { return uint16_t(arrangement[2 * i] | arrangement[2 * i + 1] << 8); }

// Lays tiles out into a background image of colour numbers: `colours(entry, pixel)`
// gives the number, 0 for see-through.
template <class Colour>
void lay_out(uint8_t* image, const uint8_t* arrangement, int rows, const uint8_t* tiles, Colour colours) {
  std::memset(image, 0, size_t(k_image_size) * k_image_size);
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < k_map_columns; c++) {
      uint16_t entry = entry_at(arrangement, r * k_map_columns + c);
      const uint8_t* tile = tiles + size_t(entry & k_entry_tile) * k_tile_bytes;
      for (int py = 0; py < 8; py++)
        for (int px = 0; px < 8; px++)
          image[size_t(r * 8 + py) * k_image_size + size_t(c * 8 + px)] = colours(entry, tile[py * 8 + px]);
    }
}

void refresh_menu_background() {
  uint32_t generation[2] = {asset_generation(MENU_BG_DRAWINGS), asset_generation(MENU_BG_ARRANGEMENT)};
  if (s_cache.bg_ready && std::memcmp(generation, s_cache.bg_generation, sizeof generation) == 0) return;
  size_t size = 0;
  const uint8_t* drawings = block_of_size(MENU_BG_DRAWINGS, k_bg_tiles * k_tile_bytes, &size);
  if (!drawings) port_fatal("menu screen: unexpected MENU_BG_DRAWINGS size");
  const uint8_t* arrangement = block_of_size(MENU_BG_ARRANGEMENT, 2 * k_map_columns * k_bg_rows, &size);
  if (!arrangement) port_fatal("menu screen: unexpected MENU_BG_ARRANGEMENT size");
  for (int i = 0; i < k_map_columns * k_bg_rows; i++) {
    uint16_t entry = entry_at(arrangement, i);
    if (entry >= k_bg_entry_limit || entry >= k_bg_tiles) port_fatal("menu screen: unexpected background entry");
  }
  static uint8_t tiles[k_bg_tiles * k_tile_bytes];
  convert_tiles_8bpp(drawings, k_bg_tiles, tiles);
  lay_out(s_cache.bg_image, arrangement, k_bg_rows, tiles, [](uint16_t, uint8_t c) { return c; });
  std::memcpy(s_cache.bg_generation, generation, sizeof generation);
  s_cache.bg_ready = 1;
}

void refresh_vs_background() {
  uint32_t generation[2] = {asset_generation(VS_BG_DRAWINGS), asset_generation(VS_PANELS_ARRANGEMENT)};
  if (s_cache.vs_ready && std::memcmp(generation, s_cache.vs_generation, sizeof generation) == 0) return;
  size_t size = 0;
  const uint8_t* drawings = block_of_size(VS_BG_DRAWINGS, k_vs_tiles * 32, &size);
  if (!drawings) port_fatal("vs: unexpected VS_BG_DRAWINGS size");
  const uint8_t* arrangement = block_of_size(VS_PANELS_ARRANGEMENT, 2 * k_map_columns * k_vs_rows, &size);
  if (!arrangement) port_fatal("vs: unexpected VS_PANELS_ARRANGEMENT size");
  for (int i = 0; i < k_map_columns * k_vs_rows; i++) {
    uint16_t entry = entry_at(arrangement, i);
    if ((entry & k_entry_tile) >= k_vs_tiles || entry >= k_vs_entry_limit || (entry & k_vs_entry_bit12))
      port_fatal("vs: unexpected background entry");
  }
  static uint8_t tiles[k_vs_tiles * k_tile_bytes];
  convert_tiles_4bpp(drawings, k_vs_tiles, tiles);
  lay_out(s_cache.vs_image, arrangement, k_vs_rows, tiles, [](uint16_t entry, uint8_t c) {
    return c ? uint8_t(16 * (entry >> k_entry_palette_shift) + c) : uint8_t(0);
  });
  std::memcpy(s_cache.vs_generation, generation, sizeof generation);
  s_cache.vs_ready = 1;
}

// A row's text and object tiles. The VS screen names its blocks in its messages.
void refresh_row(const MenuScreenRow& row, RowCache& cache) {
  const bool vs = &row == &menu_screen_vs_row;
  if (row.text_count > k_text_tiles_max || row.obj_count > k_obj_tiles_max)
    port_fatal("menu screen: tile count exceeds cache capacity");
  uint32_t generation = asset_generation(uint32_t(row.text_block));
  if (!cache.text_ready || cache.text_generation != generation) {
    size_t size = 0;
    const uint8_t* drawings = block_of_size(row.text_block, size_t(row.text_count) * 32, &size);
    if (!drawings) {
      if (vs) port_fatalf("vs: unexpected MENU_TEXT_A size (%zu)", size);
      port_fatalf("%s: unexpected TEXT_DRAWINGS size", row.name);
    }
    convert_tiles_4bpp(drawings, row.text_count, cache.text_tiles);
    cache.text_generation = generation;
    cache.text_ready = 1;
  }
  if (row.obj_block < 0) return;
  if (row.obj_bytes < uint32_t(row.obj_count) * 32)
    port_fatalf("%s: obj_expected_bytes smaller than obj_tile_count * 32", row.name);
  generation = asset_generation(uint32_t(row.obj_block));
  if (!cache.obj_ready || cache.obj_generation != generation) {
    size_t size = 0;
    const uint8_t* drawings = block_of_size(row.obj_block, row.obj_bytes, &size);
    if (!drawings) {
      if (vs) port_fatal("vs: unexpected MENU_CURSOR_DRAWINGS size");
      port_fatalf("%s: unexpected OBJ_DRAWINGS size", row.name);
    }
    convert_tiles_4bpp(drawings, row.obj_count, cache.obj_tiles);
    cache.obj_generation = generation;
    cache.obj_ready = 1;
  }
}

// The options and password entry screens shape their text by bands of lines: 76, then
// seven of 24. Each band's text moves left by its centring offset and glows by its glow
// amount.
struct Bands {
  int offset[k_bands];
  int glow[k_bands];
};

int band_of_line(int line) {
  if (line < k_first_band_lines) return 0;
  int band = 1 + (line - k_first_band_lines) / k_band_lines;
  return band < int(k_bands) ? band : int(k_bands) - 1;
}

void read_bands(const char* name, Bands* bands) {
  auto centring_lines = [](uint32_t k) { return ram_rd8(k_centring_table + k_centring_entry_bytes * k); };
  if (centring_lines(0) != k_first_band_lines || centring_lines(k_bands) != 0)
    port_fatalf("%s: unexpected centring table header/terminator at $0D00", name);
  for (uint32_t k = 1; k < k_bands; k++)
    if (centring_lines(k) != k_band_lines) port_fatalf("%s: unexpected centring band count at $0D00", name);
  for (uint32_t k = 0; k < k_bands; k++) {
    uint16_t w = ram_rd16(k_centring_table + k_centring_entry_bytes * k + 1);
    if (w != 0 && w != 4) port_fatalf("%s: unexpected centring offset at $0D00", name);
    bands->offset[k] = w;
  }
  auto glow_lines = [](uint32_t k) { return ram_rd8(k_glow_table + k_glow_entry_bytes * k); };
  if (glow_lines(0) != k_first_band_lines || glow_lines(k_bands) != 0)
    port_fatalf("%s: unexpected glow table header/terminator at $0D20", name);
  for (uint32_t k = 1; k < k_bands; k++)
    if (glow_lines(k) != k_band_lines) port_fatalf("%s: unexpected glow band count at $0D20", name);
  for (uint32_t k = 0; k < k_bands; k++) {
    uint8_t g = ram_rd8(k_glow_table + k_glow_entry_bytes * k + 1);
    if (g & k_glow_unused) port_fatalf("%s: unexpected glow amount at $0D20", name);
    uint8_t planes = g & k_glow_planes;
    if (planes != 0 && planes != k_glow_planes) port_fatalf("%s: unexpected glow plane bits at $0D20", name);
    bands->glow[k] = planes ? g & k_glow_amount : 0;
  }
}

// The console adds the glow to each 5-bit channel and holds it at full.
uint32_t glowing(uint16_t bgr555, int amount) {
  uint16_t out = 0;
  for (int shift = 0; shift < 15; shift += 5) {
    uint16_t channel = uint16_t(((bgr555 >> shift) & k_channel_max) + amount);
    out = uint16_t(out | (channel < k_channel_max ? channel : k_channel_max) << shift);
  }
  return convert_color(out);
}

// A text map cell as drawn: its tile's pixels (null: blank), palette and flips.
struct Cell {
  const uint8_t* pixels;
  uint8_t colour_base;
  bool hflip, vflip;
};

void draw_text(const MenuScreenRow& row, const RowCache& cache, const Bands& bands, const uint32_t* palette,
               uint32_t factor, uint32_t* picture) {
  static Cell cells[k_map_rows_shown * k_map_columns];
  for (int i = 0; i < k_map_rows_shown * k_map_columns; i++) {
    uint16_t entry = ram_rd16(k_text_map + 2 * uint32_t(i));
    Cell& cell = cells[i];
    cell.pixels = nullptr;
    if (entry == row.text_blank) continue;
    uint32_t p = validate_text_entry(row, entry);
    cell.pixels = cache.text_tiles + size_t((entry & k_entry_tile) - row.text_first) * k_tile_bytes;
    cell.colour_base = uint8_t(16 * p);
    cell.hflip = entry & k_hflip;
    cell.vflip = entry & k_vflip;
  }
  // Each band's text colours, glowing where the band glows.
  static uint32_t glow_colours[k_bands][k_text_colours];
  const uint32_t* colours[k_bands];
  for (uint32_t k = 0; k < k_bands; k++) {
    colours[k] = palette;
    if (bands.glow[k] == 0) continue;
    for (uint32_t i = 0; i < k_text_colours; i++)
      glow_colours[k][i] = screen_brightness_scale(glowing(palette_get(i), bands.glow[k]), factor);
    colours[k] = glow_colours[k];
  }
  for (int y = 0; y < k_picture_height; y++) {
    int band = band_of_line(y);
    int offset = bands.offset[band];
    const uint32_t* band_colours = colours[band];
    const Cell* line = cells + (y / 8) * k_map_columns;
    int py = y & 7;
    uint32_t* out = picture + size_t(y) * k_picture_width;
    // Screen column x shows text column x + offset: a cell at a time, the first and
    // last cut by the picture's edges, the map wrapping after 32 cells.
    for (int left = -(offset & 7); left < k_picture_width; left += 8) {
      const Cell& cell = line[((left + offset) >> 3) & (k_map_columns - 1)];
      if (!cell.pixels) continue;
      const uint8_t* pixels = cell.pixels + (cell.vflip ? 7 - py : py) * 8;
      const uint32_t* cell_colours = band_colours + cell.colour_base;
      int first = left < 0 ? -left : 0, end = left + 8 > k_picture_width ? k_picture_width - left : 8;
      for (int px = first; px < end; px++) {
        uint8_t c = pixels[cell.hflip ? 7 - px : px];
        if (c) out[left + px] = cell_colours[c];
      }
    }
  }
}

void draw_objects(const MenuScreenRow& row, const RowCache& cache, const uint32_t* palette, uint32_t* picture) {
  const bool small = row.obj_used & k_used_size_flag;
  // From slot 127 down, so slot 0 ends on top.
  for (int s = int(k_object_count) - 1; s >= 0; s--) {
    uint16_t used = ram_rd16(k_object_used + 2 * uint32_t(s));
    if (used == 0) continue;
    if (!((s >= row.obj_slot_first && s < row.obj_slot_end) || s == row.obj_slot_extra))
      port_fatalf("%s: unexpected used object slot %d", row.name, s);
    if ((used ^ row.obj_used) & k_used_size_flag) port_fatalf("%s: unexpected object size flag 0x%04X", row.name, used);
    if (used != row.obj_used) port_fatalf("%s: unexpected object used word 0x%04X", row.name, used);
    uint16_t x_word = ram_rd16(k_object_x + 2 * uint32_t(s));
    if (x_word >= k_object_x_limit) port_fatalf("%s: unexpected object X word 0x%04X", row.name, x_word);
    uint16_t y = ram_rd16(k_object_y + 2 * uint32_t(s));
    if (y >= k_object_y_hidden) continue;
    uint16_t attr = ram_rd16(k_object_attr + 2 * uint32_t(s));
    uint32_t palette_number = (attr >> k_attr_palette_shift) & 7;
    if (((attr >> k_attr_priority_shift) & 3) != row.obj_priority || !(row.obj_palettes >> palette_number & 1)) continue;
    int x = x_word >= k_object_x_sign ? int(x_word) - 2 * k_object_x_sign : int(x_word);
    bool hflip = attr & k_hflip, vflip = attr & k_vflip;
    uint32_t tile = attr & k_attr_tile;
    if (small) {
      draw_obj_tile(row, cache.obj_tiles, picture, palette, tile, palette_number, x, y, hflip, vflip);
      continue;
    }
    // The game never mirrors a large object.
    if (hflip || vflip) port_fatalf("%s: unexpected object attr 0x%04X", row.name, attr);
    for (uint32_t part = 0; part < 4; part++)
      draw_obj_tile(row, cache.obj_tiles, picture, palette, tile + (part & 1) + 16 * (part >> 1), palette_number,
                    x + 8 * int(part & 1), y + 8 * int(part >> 1), false, false);
  }
}

void draw_background(const uint8_t* image, int origin_x, int origin_y, const uint32_t* palette, uint32_t* picture) {
  for (int y = 0; y < k_picture_height; y++) {
    const uint8_t* source = image + size_t((y - origin_y) & (k_image_size - 1)) * k_image_size;
    uint32_t* out = picture + size_t(y) * k_picture_width;
    for (int x = 0; x < k_picture_width; x++) out[x] = palette[source[(x - origin_x) & (k_image_size - 1)]];
  }
}

}  // namespace

uint32_t validate_text_entry(const MenuScreenRow& row, uint16_t entry) {
  uint32_t tile = entry & k_entry_tile;
  uint32_t p = (entry >> k_entry_palette_shift) & 7;
  bool known = tile >= row.text_first && tile < uint32_t(row.text_first) + row.text_count &&
               (row.text_palettes >> p & 1) && (!row.text_priority || (entry & k_entry_priority)) &&
               (row.text_flips || !(entry & k_entry_flips));
  if (!known) port_fatalf("%s: unexpected text entry 0x%04X", row.name, entry);
  return p;
}

void draw_obj_tile(const MenuScreenRow& row, const uint8_t* obj_tiles, uint32_t* picture, const uint32_t* palette,
                   uint32_t tile, uint32_t palette_number, int x, int y, bool hflip, bool vflip) {
  if (tile < row.obj_first || tile >= uint32_t(row.obj_first) + row.obj_count)
    port_fatalf("%s: object tile %u out of range", row.name, tile);
  const uint8_t* pixels = obj_tiles + size_t(tile - row.obj_first) * k_tile_bytes;
  const uint32_t* colours = palette + k_object_colours + 16 * (palette_number & 7);
  for (int py = 0; py < 8; py++) {
    int line = y + py;
    if (line < 0 || line >= k_picture_height) continue;
    const uint8_t* source = pixels + (vflip ? 7 - py : py) * 8;
    uint32_t* out = picture + size_t(line) * k_picture_width;
    for (int px = 0; px < 8; px++) {
      int column = x + px;
      if (column < 0 || column >= k_picture_width) continue;
      uint8_t c = source[hflip ? 7 - px : px];
      if (c) out[column] = colours[c];
    }
  }
}

int menu_screen_active() {
  if (port_nmi_hook() != k_menu_refresh_routine) return -1;
  int32_t current[k_asset_slots];
  for (int s = 0; s < k_asset_slots; s++) current[s] = asset_current(uint32_t(s));
  for (int n = 0; n < 6; n++) {
    const MenuScreenRow& row = menu_screen_table[n];
    if (row.european_only && g_rom_release != k_release_europe) continue;
    if (std::memcmp(row.slots, current, sizeof current) == 0) return n;
  }
  bool vs = current[0] == VS_BG_DRAWINGS && current[1] == VS_PANELS_ARRANGEMENT && current[2] == MENU_TEXT_A &&
            (current[3] == -1 || current[3] == MENU_TEXT_B) && current[4] == MENU_CURSOR_DRAWINGS;
  return vs ? k_vs_screen : -1;
}

void menu_screen_draw(int n, uint32_t* picture) {
  if (n < 0 || n > k_vs_screen) port_fatal("menu_screen_draw: invalid screen index");
  const MenuScreenRow& row = row_of(n);
  int brightness = screen_brightness(row.name);
  if (brightness == 0) {
    for (int i = 0; i < k_picture_pixels; i++) picture[i] = 0xFF000000u;
    return;
  }
  // Every pixel is one of the colours, so the brightness scales the colours instead.
  uint32_t factor = screen_brightness_factor(brightness);
  uint32_t palette[256];
  for (uint32_t i = 0; i < 256; i++) palette[i] = screen_brightness_scale(convert_color(palette_get(i)), factor);
  RowCache& cache = s_cache.rows[n];
  if (n == k_vs_screen) refresh_vs_background();
  else refresh_menu_background();
  refresh_row(row, cache);

  Bands bands = {};
  if (row.line_tables) read_bands(row.name, &bands);
  if (n == k_vs_screen) draw_background(s_cache.vs_image, 0, 0, palette, picture);
  else draw_background(s_cache.bg_image, row.origin_x, row.origin_y, palette, picture);
  draw_text(row, cache, bands, palette, factor, picture);
  if (row.obj_block >= 0) draw_objects(row, cache, palette, picture);
}

const char* menu_screen_name(int n) { return n >= 0 && n <= k_vs_screen ? row_of(n).name : "none"; }

static int menu_screen_record_active(int) { return menu_screen_active(); }

// Named, and labelled for the release guard, by the menu's number.
const ScreenRenderer k_menu_screen = {
    .name = nullptr,
    .label = nullptr,
    .active = menu_screen_record_active,
    .draw = menu_screen_draw,
};
