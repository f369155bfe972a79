// The intro: a zooming mode-7 picture cut by two per-line windows, then the intro's
// title in the console's mode 1 with curved windows, a band of typed text at the foot
// of the screen, and stars.
//
// The picture is drawn from the game's own per-line tables and words in game memory
// and from the blocks and pieces the capture keeps; each table is checked against the
// one layout the game builds.
#include "screens/intro_screen.h"

#include <cstring>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "game/title_measured.h"
#include "host/fatal.h"
#include "host/state_section.h"
#include "screens/present.h"
#include "screens/screen_brightness.h"
#include "screens/screens.h"
#include "screens/title_intro_ram.h"
#include "video/assets.h"
#include "video/convert.h"
#include "video/palette.h"

using namespace title_intro_ram;

// The mode-1 title's layout is the game's (game/title_measured.h); its curved windows are
// the game's per-line lists in game memory, one after the other.
inline constexpr uint32_t k_intro_bg2_tile_base = title_measured::k_mode1_bg2_tiles_vram;
// Both tile bases count 16-bit words; refresh_cache doubles them to index the bytes.
inline constexpr uint32_t k_intro_bg1_tile_base = title_measured::k_mode1_bg1_tiles_vram;
inline constexpr uint32_t k_intro_curve_window_1 = title_ram::k_curve_window_1;
inline constexpr uint32_t k_intro_curve_window_2 = title_ram::k_curve_window_2;
// The distance from the first list to the second serves as the reading limit for each of them.
inline constexpr uint32_t k_intro_curve_window_bytes = title_ram::k_curve_window_2 - title_ram::k_curve_window_1;

namespace {

// The mode-1 title's colours and the text band's vertical offset, in the cartridge.
constexpr uint32_t k_intro_title_colours = title_measured::k_intro_title_colours;
constexpr uint32_t k_intro_band_offset = title_measured::k_intro_band_offset;

constexpr int k_zoom_lines = k_intro_window_lines;   // lines 0-183 hold the picture
constexpr int k_band_first_line = k_intro_window_lines;
constexpr int k_last_zoom_phase = 6;
constexpr int k_title_fade_phase = 29;
constexpr uint16_t k_title_fade_colours_from = 17;   // sub-phase above which phase 29 shows them
constexpr int k_m7_tile_count = 75;
// 128 by 128 cells of 8 pixels make a square of 1024 pixels, the limit used in zoom_pixel.
constexpr int k_map_size = 128;
constexpr int k_intro_map_rows = 8, k_intro_map_columns = 10;
// The 8 by 10 block covers picture rows 80-143 and columns 88-167, so its middle is at row 112,
// column 128, the point the zoom is centred on.
constexpr int k_intro_map_row = 10, k_intro_map_column = 11;
constexpr int k_zoom_centre_line = 112, k_zoom_centre_column = 128;
constexpr int k_zoom_default_column = 192;
// The number of text tiles and also the entry number that stands for an empty cell in the text
// band.
constexpr uint32_t k_text_tiles = 304;
constexpr uint32_t k_star_first_tile = 320, k_star_tiles = 15;
constexpr uint32_t k_obj_colours = 128;
constexpr uint32_t k_bg2_tile_limit = title_measured::k_mode1_bg2_tiles, k_bg1_tile_limit = title_measured::k_mode1_bg1_tiles;
constexpr int k_window_list_max = 64;

// Tiles unpacked to one byte per pixel, 64 per tile, with the generation each was made from. The
// drawing code reads these without checking, so refresh_cache has to run first.
struct IntroCache {
  uint32_t generation[k_asset_count];
  uint8_t m7_tiles[k_m7_tile_count * 64];
  uint8_t map[k_map_size * k_map_size];
  uint8_t text_tiles[k_text_tiles * 64];
  uint8_t star_tiles[k_star_tiles * 64];
  uint32_t vram_generation;
  uint8_t bg2_tiles[k_bg2_tile_limit * 64];
  uint8_t bg1_tiles[k_bg1_tile_limit * 64];
};
ZV_SAVED_BSS IntroCache s_cache;

// What the plain picture of a zooming phase leaves for the HD picture.
struct IntroHd {
  // True after a zooming phase was drawn at some brightness; otherwise the HD picture is refused.
  bool ready;
  bool windows;
  // f is the step in 1/256 of a picture pixel per screen pixel; g and h are the screen column and
  // line that show the zoom's centre.
  int32_t f, g, h;
  uint32_t factor;
  uint32_t palette[256];   // brightness not applied
  uint8_t left[2][k_zoom_lines], right[2][k_zoom_lines];
  uint8_t front[k_zoom_lines * k_picture_width];   // a sprite was drawn over the picture
};
IntroHd s_hd;

// The conversions read a fixed number of bytes, so a missing block or one of another size stops
// the program before anything is read from it.
void check_size(int row, const char* message) {
  size_t size = 0;
  if (!asset_bytes(uint32_t(row), &size) || size != k_asset_facts[row].bytes) port_fatal(message);
}
bool stale(int row) { return s_cache.generation[row] != asset_generation(uint32_t(row)); }
// Called after the block has been converted, so the noted generation belongs to what the cache now
// holds.
void fresh(int row) { s_cache.generation[row] = asset_generation(uint32_t(row)); }

// Rebuilds just the parts whose source has changed since the last picture.
void refresh_cache() {
  if (stale(INTRO_TEXT_DRAWINGS)) {
    check_size(INTRO_TEXT_DRAWINGS, "intro: unexpected INTRO_TEXT_DRAWINGS size");
    convert_tiles_4bpp(asset_bytes(INTRO_TEXT_DRAWINGS, nullptr), k_text_tiles, s_cache.text_tiles);
    fresh(INTRO_TEXT_DRAWINGS);
  }
  if (stale(RESULTS_STARS_DRAWINGS)) {
    check_size(RESULTS_STARS_DRAWINGS, "intro: unexpected RESULTS_STARS_DRAWINGS size");
    convert_tiles_4bpp(asset_bytes(RESULTS_STARS_DRAWINGS, nullptr), k_star_tiles, s_cache.star_tiles);
    fresh(RESULTS_STARS_DRAWINGS);
  }
  if (stale(INTRO_M7_DRAWINGS)) {
    check_size(INTRO_M7_DRAWINGS, "intro: unexpected INTRO_M7_DRAWINGS size");
    // These tiles already have one byte per pixel and are copied as they are.
    std::memcpy(s_cache.m7_tiles, asset_bytes(INTRO_M7_DRAWINGS, nullptr), sizeof s_cache.m7_tiles);
    fresh(INTRO_M7_DRAWINGS);
  }
  if (stale(INTRO_M7_MAP)) {
    check_size(INTRO_M7_MAP, "intro: unexpected INTRO_M7_MAP size");
    const uint8_t* entries = asset_bytes(INTRO_M7_MAP, nullptr);
    // Cells outside the block end up as tile 0.
    std::memset(s_cache.map, 0, sizeof s_cache.map);
    for (int r = 0; r < k_intro_map_rows; r++)
      for (int c = 0; c < k_intro_map_columns; c++) {
        // Entries are two bytes, low byte first, row after row: row 1, column 2 starts at byte 24.
        int i = 2 * (r * k_intro_map_columns + c);
        uint16_t tile = uint16_t(entries[i] | entries[i + 1] << 8);
        // Keeps the later lookup inside the 75 cached tiles and lets the number fit in a byte.
        if (tile >= k_m7_tile_count) port_fatal("intro: Mode 7 tile index out of range");
        s_cache.map[(k_intro_map_row + r) * k_map_size + k_intro_map_column + c] = uint8_t(tile);
      }
    fresh(INTRO_M7_MAP);
  }
  uint32_t generation = 0;
  const uint8_t* vram = assets_intro_vram(&generation);
  if (generation != s_cache.vram_generation) {
    convert_tiles_4bpp(vram + 2 * k_intro_bg2_tile_base, k_bg2_tile_limit, s_cache.bg2_tiles);
    convert_tiles_4bpp(vram + 2 * k_intro_bg1_tile_base, k_bg1_tile_limit, s_cache.bg1_tiles);
    s_cache.vram_generation = generation;
  }
}

// The zoom picture's colour index at screen (y, x) in 1/k of a pixel: 0 for none.
inline uint8_t zoom_pixel(int64_t py, int64_t px) {
  // Outside the square nothing is drawn; the picture does not repeat.
  if (py < 0 || py > 1023 || px < 0 || px > 1023) return 0;
  // Pixel (112, 128) is in map row 14, column 16, which is row 4, column 5 of the block.
  uint8_t tile = s_cache.map[(py >> 3) * k_map_size + (px >> 3)];
  return s_cache.m7_tiles[tile * 64 + (py & 7) * 8 + (px & 7)];
}

// C++ division cuts towards zero, which would make the pixels around the zoom's centre uneven.
// Here -1 / 256 gives -1, not 0, the same as an arithmetic shift.
int64_t floor_div(int64_t n, int64_t d) {
  int64_t q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// Inside both windows or outside both: the picture shows.
inline bool windows_show(const IntroHd& p, int y, int x) {
  // A left edge beyond the right edge, such as 255 and 0, makes an empty window with no column
  // inside.
  bool in1 = x >= p.left[0][y] && x <= p.right[0][y];
  bool in2 = x >= p.left[1][y] && x <= p.right[1][y];
  return in1 == in2;
}

// Leaves the step, centre and windows in p, from which intro_screen_draw_hd repeats the same
// picture more finely.
void draw_zoom(uint32_t* picture, IntroHd& p, int phase) {
  // The word is signed: a step of 0xFFFF means -1.
  p.f = int16_t(uint16_t(zoom_step));
  p.g = k_zoom_default_column;
  p.h = 0;
  if (phase == 0 || phase == 4) {
    p.g = zoom_centre_column;
    p.h = zoom_centre_line;
  }
  p.windows = phase >= 1 && phase <= 4;
  if (p.windows) {
    uint16_t offset = window_buffer;
    // The game keeps two pairs of lists and this offset selects one; any other value would decode
    // unrelated memory.
    if (offset != 0 && offset != k_window_second_pair) port_fatal("intro: unexpected HDMA window buffer offset");
    decode_hdma_window(k_window_1_list + offset, p.left[0], p.right[0]);
    decode_hdma_window(k_window_2_list + offset, p.left[1], p.right[1]);
  }
  for (int y = 0; y < k_zoom_lines; y++) {
    int64_t py = k_zoom_centre_line + floor_div(int64_t(p.f) * y - int64_t(p.h) * p.f, 256);
    uint32_t* row = picture + size_t(y) * k_picture_width;
    for (int x = 0; x < k_picture_width; x++) {
      // Skipped pixels, like those of colour 0, keep the backdrop laid down before.
      if (p.windows && !windows_show(p, y, x)) continue;
      int64_t px = k_zoom_centre_column + floor_div(int64_t(p.f) * x - int64_t(p.g) * p.f, 256);
      uint8_t c = zoom_pixel(py, px);
      if (c != 0) row[x] = p.palette[c];
    }
  }
}

// A 4bpp layer entry's pixel: tile pixels, flips and palette.
inline uint32_t entry_pixel(const uint8_t* tiles, uint16_t entry, uint32_t py, uint32_t px) {
  // Bit 15 turns the tile upside down and bit 14 left to right, so px 2 reads column 5. Callers
  // check the tile number against their own limit first.
  if (entry & 0x8000) py = 7 - py;
  if (entry & 0x4000) px = 7 - px;
  return tiles[(entry & 0x3FFu) * 64 + py * 8 + px];
}

// The band's vertical offset: the cartridge's word, when the loaded release keeps it.
uint32_t band_offset() {
  if (!rom_release_same_or_off(k_intro_band_offset, 2, "the intro's band offset (the USA's value used)")) return 0;
  // The console's first visible line shows the row one below the scroll offset, hence the 1.
  return uint32_t(rom_word(k_intro_band_offset)) + 1;
}

// A curved window list: repeat-mode entries [$80 + n][left right] x n, ended by 0.
void decode_curve_window(uint32_t address, uint8_t left[k_zoom_lines], uint8_t right[k_zoom_lines]) {
  int line = 0;
  uint32_t at = 0;
  // An empty window, which holds for all lines if the list ends at once.
  uint8_t l = 255, r = 0;
  while (true) {
    if (at >= k_intro_curve_window_bytes) port_fatal("intro: curved HDMA window table overflow");
    uint8_t count = ram_rd8(address + at++);
    if (count == 0) break;
    // In a repeat entry each line has its own pair of edges. An entry without the top bit would
    // have one pair for several lines, which is decode_hdma_window's format.
    if (!(count & 0x80)) port_fatal("intro: unexpected non-repeat curved HDMA window entry");
    for (int n = 0; n < (count & 0x7F); n++) {
      if (at + 2 > k_intro_curve_window_bytes) port_fatal("intro: curved HDMA window table overflow");
      l = ram_rd8(address + at);
      r = ram_rd8(address + at + 1);
      at += 2;
      if (line < k_zoom_lines) {
        left[line] = l;
        right[line] = r;
        line++;
      }
    }
  }
  for (; line < k_zoom_lines; line++) {
    left[line] = l;
    right[line] = r;
  }
}

}  // namespace

void intro_screen_palette(uint32_t palette[256]) {
  // Colour 0, the backdrop, comes from the palette itself and the others from the game's colour
  // buffer.
  palette[0] = convert_color(palette_get(0));
  for (uint32_t i = 1; i < 256; i++) palette[i] = convert_color(ram_rd16(k_colour_buffer + 2 * i));
  uint16_t phase = intro_phase;
  // From this point the mode-1 title's colours apply.
  if ((phase == k_title_fade_phase && uint16_t(sub_phase) > k_title_fade_colours_from) || phase > k_title_fade_phase) {
    for (uint32_t i = 0; i < 16; i++) palette[1 + i] = convert_color(rom_word(k_intro_title_colours + 2 * i));
    // Read from the buffer again and not from palette, whose entries 1 to 16 have just been
    // replaced. Entries 96 to 111 are palette 6 of the 16-colour layers.
    for (uint32_t i = 0; i < 16; i++) palette[96 + i] = convert_color(ram_rd16(k_colour_buffer + 2 * i));
  }
}

void decode_hdma_window(uint32_t address, uint8_t left[k_intro_window_lines], uint8_t right[k_intro_window_lines]) {
  int line = 0;
  uint32_t at = 0;
  uint8_t l = 255, r = 0;
  while (true) {
    // Both limits are tested before the bytes are read, so a list without its ending 0 stops the
    // program instead of running on through memory.
    if (at >= k_window_list_max) port_fatal("intro: HDMA window table overflow");
    uint8_t count = ram_rd8(address + at);
    if (count == 0) break;
    if (count & 0x80) port_fatal("intro: unexpected repeat HDMA window entry");
    if (at + 3 > k_window_list_max) port_fatal("intro: HDMA window table overflow");
    l = ram_rd8(address + at + 1);
    r = ram_rd8(address + at + 2);
    at += 3;
    // The line limit ends the writing, not the reading: later entries are still checked.
    for (int n = 0; n < count && line < k_intro_window_lines; n++, line++) {
      left[line] = l;
      right[line] = r;
    }
  }
  // As the registers would, the lines below the list keep its last edges.
  for (; line < k_intro_window_lines; line++) {
    left[line] = l;
    right[line] = r;
  }
}

void draw_intro_title_mode1(uint32_t* picture, const uint32_t palette[256], int) {
  uint8_t left[2][k_zoom_lines], right[2][k_zoom_lines];
  decode_curve_window(k_intro_curve_window_1, left[0], right[0]);
  decode_curve_window(k_intro_curve_window_2, left[1], right[1]);
  uint32_t generation = 0;
  const uint8_t* vram = assets_intro_vram(&generation);
  uint32_t offset = band_offset();
  for (int y = 0; y < k_zoom_lines; y++) {
    uint32_t* row = picture + size_t(y) * k_picture_width;
    // BG2 is moved by the band's offset while BG1 stays put, so the two have separate row numbers.
    // The map has 32 rows of 64 bytes and wraps round.
    uint32_t b2 = offset + uint32_t(y);
    uint32_t bg2_row = k_text_map + ((b2 >> 3) & 31) * 64;
    // The map's address counts words, hence the doubling.
    uint32_t bg1_at = 2 * (k_intro_bg1_map_vram + (uint32_t(y) >> 3) * 32);
    for (int x = 0; x < k_picture_width; x++) {
      bool in1 = x >= left[0][y] && x <= right[0][y];
      bool in2 = x >= left[1][y] && x <= right[1][y];
      // A pixel inside exactly one window is cut out, the same rule as in windows_show.
      if (in1 != in2) continue;
      uint32_t column = uint32_t(x) >> 3;
      uint16_t e1 = uint16_t(vram[bg1_at + 2 * column] | vram[bg1_at + 2 * column + 1] << 8);
      uint16_t e2 = ram_rd16(bg2_row + 2 * column);
      // The cache holds just this many tiles, so a larger number would read beyond it.
      if ((e1 & 0x3FF) >= k_bg1_tile_limit) port_fatalf("intro: BG1 tile %u outside measured ranges (0..89)", e1 & 0x3FFu);
      if ((e2 & 0x3FF) >= k_bg2_tile_limit) port_fatalf("intro: BG2 tile %u outside measured ranges (0..777)", e2 & 0x3FFu);
      uint32_t c1 = entry_pixel(s_cache.bg1_tiles, e1, uint32_t(y) & 7, uint32_t(x) & 7);
      // BG1 lies in front: any colour of it but 0 hides BG2.
      if (c1 != 0) {
        // Bits 10-12 select one of eight palettes of 16. Entry 0x1805 is tile 5 in palette 6, so
        // its colour 3 is palette[99].
        row[x] = palette[((e1 >> 10) & 7) * 16 + c1];
        continue;
      }
      uint32_t c2 = entry_pixel(s_cache.bg2_tiles, e2, b2 & 7, uint32_t(x) & 7);
      if (c2 != 0) row[x] = palette[((e2 >> 10) & 7) * 16 + c2];
    }
  }
}

// Draws the cells of one priority. intro_screen_draw calls it before and after the sprites, so
// cells of priority 0 lie behind the stars and those of priority 1 in front.
void draw_intro_bg2_text(uint32_t* picture, const uint32_t palette[256], int priority) {
  uint32_t offset = band_offset();
  for (int y = k_band_first_line; y < k_picture_height; y++) {
    uint32_t band = offset + uint32_t(y);
    uint32_t map_row = k_text_map + ((band >> 3) & 31) * 64;
    uint32_t* row = picture + size_t(y) * k_picture_width;
    for (int column = 0; column < 32; column++) {
      uint16_t entry = ram_rd16(map_row + 2 * uint32_t(column));
      uint32_t tile = entry & 0x3FF, colours = (entry >> 10) & 7;
      // Checked before the priority is looked at, so either pass catches a bad entry. Values above
      // 0x3FFF would be flipped tiles, which the copying below does not handle.
      if (tile > k_text_tiles || colours < 2 || entry > 0x3FFF) port_fatalf("intro: unexpected text entry 0x%04X", entry);
      if (((entry >> 13) & 1) != uint32_t(priority) || tile == k_text_tiles) continue;
      // The band's own row, not the screen's, selects the line within the tile.
      const uint8_t* pixels = s_cache.text_tiles + tile * 64 + (band & 7) * 8;
      for (int px = 0; px < 8; px++)
        if (pixels[px] != 0) row[column * 8 + px] = palette[colours * 16 + pixels[px]];
    }
  }
}

int intro_screen_active() {
  // The phase alone is not enough: the drawing needs these four blocks to be the ones in their
  // slots.
  return uint16_t(intro_phase) <= 32 && asset_current(0) == INTRO_M7_DRAWINGS && asset_current(1) == INTRO_M7_MAP &&
         asset_current(2) == INTRO_TEXT_DRAWINGS && asset_current(5) == RESULTS_STARS_DRAWINGS;
}

namespace {

// The stars: small sprites of the star tiles, palette 0, no flips.
void draw_sprites(uint32_t* picture, const uint32_t palette[256], uint8_t* front) {
  // Goes backwards so that a sprite with a lower number is drawn later and ends up on top.
  for (int s = 127; s >= 0; s--) {
    uint32_t e = k_oam_low + 4u * uint32_t(s);
    int y = ram_rd8(e + 1);
    // Sprites parked below the picture are passed over before their other bytes are checked.
    if (y > k_picture_height - 1) continue;
    uint8_t attr = ram_rd8(e + 3);
    // The second table has two bits per sprite, four sprites to a byte: sprite 5 is in byte 1,
    // bits 2 and 3. The lower bit is x's ninth bit, the upper the size.
    uint32_t high = (ram_rd8(k_oam_high + uint32_t(s) / 4) >> (2 * (s & 3))) & 3;
    uint32_t tile = ram_rd8(e + 2) | uint32_t(attr & 1) << 8;
    // Anything but a small, unflipped star in palette 0 stops the program, since the code below
    // draws nothing else.
    if (tile < k_star_first_tile || tile >= k_star_first_tile + k_star_tiles || (attr & 0x1E) || (high & 2) ||
        attr > 63)
      port_fatalf("intro: unexpected OAM sprite %d (tile %u attr 0x%02X hi %u)", s, tile, attr, high);
    int x = ram_rd8(e) | int(high & 1) << 8;
    // x has nine bits and wraps: 508 becomes -4, so the star's columns 4 to 7 show at the left
    // edge.
    if (x >= 256) x -= 512;
    const uint8_t* pixels = s_cache.star_tiles + (tile - k_star_first_tile) * 64;
    for (int py = 0; py < 8 && y + py < k_picture_height; py++)
      for (int px = 0; px < 8; px++) {
        int column = x + px;
        uint8_t c = pixels[py * 8 + px];
        if (c == 0 || column < 0 || column >= k_picture_width) continue;
        size_t at = size_t(y + py) * k_picture_width + size_t(column);
        picture[at] = palette[k_obj_colours + c];
        // Marks where a sprite covers the zoom picture; there the HD picture must repeat the plain
        // pixel.
        if (front && y + py < k_zoom_lines) front[at] = 1;
      }
  }
}

}  // namespace

// Paints from back to front: backdrop, picture or title, text behind the stars, stars, text in
// front. Brightness comes last, over the finished picture.
void intro_screen_draw(uint32_t* picture) {
  IntroHd& p = s_hd;
  // Cleared before the early return, so a black picture cannot leave an older HD state in use.
  p.ready = false;
  int brightness = screen_brightness("intro");
  if (brightness == 0) {
    for (int i = 0; i < k_picture_pixels; i++) picture[i] = 0xFF000000u;
    return;
  }
  refresh_cache();
  intro_screen_palette(p.palette);
  // The picture's lines start in the backdrop colour, the text band in black.
  for (int i = 0; i < k_zoom_lines * k_picture_width; i++) picture[i] = p.palette[0];
  for (int i = k_zoom_lines * k_picture_width; i < k_picture_pixels; i++) picture[i] = 0xFF000000u;
  int phase = uint16_t(intro_phase);
  bool zooming = phase <= k_last_zoom_phase;
  if (zooming) draw_zoom(picture, p, phase);
  else draw_intro_title_mode1(picture, p.palette, phase);
  draw_intro_bg2_text(picture, p.palette, 0);
  if (zooming) std::memset(p.front, 0, sizeof p.front);
  draw_sprites(picture, p.palette, zooming ? p.front : nullptr);
  draw_intro_bg2_text(picture, p.palette, 1);
  screen_brightness_apply(picture, k_picture_pixels, brightness);
  // Kept because the HD picture starts again from the palette before brightness.
  p.factor = screen_brightness_factor(brightness);
  p.ready = zooming;
}

// Returns 0 when there is nothing to enlarge from. picture must be the one intro_screen_draw made
// last, brightness included, since its pixels are copied wherever the zoom does not show.
int intro_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k) {
  const IntroHd& p = s_hd;
  if (!p.ready || k < 2) return 0;
  const int width = k_picture_width * k;
  const int64_t divisor = 256 * int64_t(k);
  // With k a power of two the division by 256k is a shift.
  int shift = -1;
  // k = 2, 4 and 8 give shifts of 9, 10 and 11; any other k from 3 up keeps -1 and divides.
  for (int s = 0; s < 4; s++)
    if (k == 1 << s) shift = 8 + s;
  // Both ways round down for negative numbers too, so the choice affects speed and not the
  // picture.
  auto scaled = [shift, divisor](int64_t n) { return shift >= 0 ? n >> shift : floor_div(n, divisor); };
  uint32_t colours[256];
  // Scaling the 256 colours once saves doing it for each HD pixel; copied plain pixels have it
  // already.
  for (int i = 0; i < 256; i++) colours[i] = screen_brightness_scale(p.palette[i], p.factor);
  for (int i = 0; i < k_picture_height * k; i++) {
    int r = i / k, o = i % k;
    uint32_t* out = hd + size_t(i) * size_t(width);
    const uint32_t* plain = picture + size_t(r) * k_picture_width;
    if (r >= k_zoom_lines) {
      // The text band is enlarged by repeating pixels.
      for (int x = 0; x < width; x++) out[x] = plain[x / k];
      continue;
    }
    // The formula of draw_zoom with everything times k, so o moves by 1/k of a line. At o = 0 the
    // k cancels and the row is the plain picture's own.
    int64_t py = k_zoom_centre_line + scaled(int64_t(p.f) * (int64_t(k) * r + o) - int64_t(k) * p.h * p.f);
    const uint8_t* front = p.front + size_t(r) * k_picture_width;
    for (int x = 0; x < k_picture_width; x++) {
      uint32_t* cell = out + size_t(x) * size_t(k);
      // Covered or cut-out pixels are taken over as whole blocks, so windows and stars keep their
      // plain edges.
      if (front[x] || (p.windows && !windows_show(p, r, x))) {
        for (int j = 0; j < k; j++) cell[j] = plain[x];
        continue;
      }
      for (int j = 0; j < k; j++) {
        int64_t px = k_zoom_centre_column + scaled(int64_t(p.f) * (int64_t(k) * x + j) - int64_t(k) * p.g * p.f);
        uint8_t c = zoom_pixel(py, px);
        // Where the finer position meets colour 0 the plain pixel stays.
        cell[j] = c != 0 ? colours[c] : plain[x];
      }
    }
  }
  return 1;
}

// The screen has a single record, number 0; -1 says the intro is not showing.
static int intro_screen_record_active(int) { return intro_screen_active() ? 0 : -1; }
static void intro_screen_picture(int, uint32_t* picture) { intro_screen_draw(picture); }

const ScreenRenderer k_intro_screen = {
    .name = "intro",
    .label = "the intro",
    .active = intro_screen_record_active,
    .draw = intro_screen_picture,
    .draw_hd = intro_screen_draw_hd,
    .hd_check_frames = 1200,
};
