// The graphics catalogue's own blocks: the title card and password drawings, the VS
// screen, the results stars, the intro, the championship, shop and ticker screens, the
// race's HUD, track sets, backdrop and object sets, the VS race, the credits and the
// ending. (The menu's background and text drawings come with the menu and video areas;
// the packs with assets_packs.cpp.) Sizes are the catalogue's measured ones.
#include "assets_gen.h"
#include "video/assets_measured.h"
#include "video/race_view_measured.h"

namespace {

using namespace assets_gen;

size_t bytes_of(int row) { return k_asset_facts[row].bytes; }

// The race HUD frame's opaque tiles: the font's last eight (HUD tiles 488-495).
constexpr int k_hud_frame_tiles = 8;
constexpr int k_hud_frame_first = 344 + 152 - k_hud_frame_tiles;
int tiles_of(int row, int bpp) { return int(bytes_of(row) / size_t(8 * bpp)); }

void place(CartImage& cart, int row, const std::vector<uint8_t>& unpacked) {
  if (unpacked.size() != bytes_of(row))
    cart_fail("%s: made %zu bytes, the catalogue measures %zu", k_asset_facts[row].name, unpacked.size(),
              bytes_of(row));
  cart_place_packed(cart, k_asset_facts[row].name, k_asset_facts[row].address, unpacked);
}

// Motif tiles sized for the row.
void place_motifs(CartImage& cart, int row, int bpp, int motifs, int seed) {
  place(cart, row, motif_tiles(tiles_of(row, bpp), bpp, motifs, seed));
}

// The menu cursor's 97 video words begin with four 4bpp tiles: the cursor frame's
// corner, side and edge (the game mirrors them for the other side) and the password
// entry's caret, an arrow; the words after them are the title card's colour rows, which
// the video area places.
void place_cursor(CartImage& cart) {
  std::vector<uint8_t> tiles;
  for (int t = 0; t < 4; t++) {
    uint8_t px[64];
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++) {
        bool on = false;
        switch (t) {
          case 0: on = (x < 2 && y >= 3) || (y < 2 && x >= 3) || (x == 2 && y == 2); break;   // corner
          case 1: on = x < 2; break;                                                        // side
          case 2: on = y < 2; break;                                                        // top edge
          default: on = x >= std::abs(2 * y - 7) / 2 && x < 4 + std::abs(2 * y - 7) / 2; break;   // caret
        }
        px[y * 8 + x] = on ? uint8_t(1 + (x + y) % 3) : 0;
      }
    cart_append_tile(tiles, px, 4);
  }
  cart_place(cart, k_asset_facts[MENU_CURSOR_DRAWINGS].address, tiles);
}

void build_menus_and_intro(CartImage& cart) {
  place(cart, TITLE_TEXT_DRAWINGS, glyph_tiles(tiles_of(TITLE_TEXT_DRAWINGS, 4), 4, 39, 1));
  place(cart, TITLE_OBJ_DRAWINGS, sprite_tiles(bytes_of(TITLE_OBJ_DRAWINGS), 4, 16, 3));
  // Three copies of a 62-letter font in colours 1, then 2, then 1 again for the large
  // font's lower halves.
  {
    std::vector<uint8_t> font = glyph_tiles(62, 4, 62, 1);
    std::vector<uint8_t> b = glyph_tiles(62, 4, 62, 2);
    font.insert(font.end(), b.begin(), b.end());
    b = glyph_tiles(62, 4, 62, 1);
    font.insert(font.end(), b.begin(), b.end());
    place(cart, PASSWORD_TEXT_DRAWINGS, font);
  }
  place_cursor(cart);
  place_motifs(cart, VS_BG_DRAWINGS, 4, 24, 5);
  place(cart, RESULTS_STARS_DRAWINGS, [] {
    std::vector<uint8_t> block;
    for (int t = 0; t < 15; t++) {
      uint8_t px[64];
      int r = 1 + t % 4;   // stars of four sizes in palettes of four colours
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
          int dx = std::abs(2 * x - 7), dy = std::abs(2 * y - 7);
          bool on = (dx <= 1 && dy <= 2 * r) || (dy <= 1 && dx <= 2 * r) || (dx == dy && dx <= r);
          px[y * 8 + x] = on ? uint8_t(1 + (t / 4) * 4 + (dx + dy < 4 ? 2 : 0)) : 0;
        }
      cart_append_tile(block, px, 4);
    }
    block.resize(bytes_of(RESULTS_STARS_DRAWINGS));
    return block;
  }());
  // The intro's text: the typewriter's four shaded copies of a 76-tile font, a copy a
  // step of a character's trail (it ends on the fourth). In each copy tile 0 is the
  // space, 27-52 the letters, 53-62 the digits and 63 on the extra marks ('.', ',',
  // '!', '?', '\''); tile 0 of the second copy is the cursor, a solid block.
  {
    constexpr int k_copy_tiles = 76;
    auto glyph_at = [](int index) {
      if (index >= 27 && index <= 52) return 10 + (index - 27);
      if (index >= 53 && index <= 62) return index - 53;
      if (index == 63) return 36;   // '.'
      if (index == 65) return 38;   // '!'
      return k_glyph_count - 1;     // blank
    };
    std::vector<uint8_t> text;
    for (int copy = 0; copy < 4; copy++)
      for (int index = 0; index < k_copy_tiles; index++) {
        uint8_t px[64];
        int g = glyph_at(index);
        for (int y = 0; y < 8; y++)
          for (int x = 0; x < 8; x++)
            px[y * 8 + x] = copy == 1 && index == 0 ? 4 : glyph_on(g, x, y) ? uint8_t(4 - copy) : 0;
        cart_append_tile(text, px, 4);
      }
    if (text.size() != bytes_of(INTRO_TEXT_DRAWINGS)) cart_fail("intro text: 4 copies of 76 tiles, not the block's size");
    place(cart, INTRO_TEXT_DRAWINGS, text);
  }
  place(cart, INTRO_M7_DRAWINGS, m7_tiles(75, 25, 2, 64));
  place(cart, INTRO_M7_MAP, map_words(10, 8, [](int x, int y) { return uint16_t((x + 10 * y) % 75); }));
}

void build_championship_and_shop(CartImage& cart) {
  // The object font: letters twice over, the second time in colour 3.
  {
    std::vector<uint8_t> font = glyph_tiles(40, 4, 40, 1);
    std::vector<uint8_t> b = glyph_tiles(40, 4, 40, 3);
    font.insert(font.end(), b.begin(), b.end());
    place(cart, CHAMP_OBJ_FONT, font);
  }
  // The bar: three tiles of solid rows, left end, middle, right end.
  place(cart, CHAMP_OBJ_BAR, [] {
    std::vector<uint8_t> bar;
    for (int t = 0; t < 3; t++) {
      uint8_t px[64];
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) px[y * 8 + x] = (y > 0 && y < 7 && !(t == 0 && x == 0) && !(t == 2 && x == 7)) ? 1 : 0;
      cart_append_tile(bar, px, 4);
    }
    return bar;
  }());
  place_motifs(cart, CHAMP_OBJ_GRAPHICS, 4, 10, 1);
  place_motifs(cart, CHAMP_BG_TILES_A, 4, 6, 2);
  place_motifs(cart, CHAMP_BG_OBJ_TILES_B, 4, 96, 3);
  place_motifs(cart, CHAMP_NAME_BG_TILES, 4, 40, 4);
  place_motifs(cart, CHAMP_CTRL_BG_TILES, 4, 100, 5);
  place_motifs(cart, CHAMP_GEARS_BG_TILES, 4, 40, 6);
  place_motifs(cart, CHAMP_GEARS_OBJ_TILES, 4, 8, 7);

  place_motifs(cart, SHOP_BG_TILES_B, 4, 30, 8);
  place_motifs(cart, SHOP_OBJ_ICONS, 4, 6, 9);
  // BG2's panel map: tiles 305-439 in rows, palette 0 or 1 (bits 11-12 clear).
  place(cart, SHOP_BG2_MAP, map_words(32, 14, [](int x, int y) {
          return uint16_t((305 + (x + 32 * y) % 135) | (y >= 7 ? 0x0400 : 0));
        }));
  // The item pictures: per list, nine levels of one figure growing level by level.
  for (int list = 0; list < k_shop_lists; list++) {
    int row = SHOP_LIST_PAINT + list;
    uint32_t pic = k_shop_picture_bytes[list];
    const int w = 32, h = int(pic) / 32 / 4 * 8;   // four tiles across
    std::vector<uint8_t> block;
    for (int level = 0; level < k_shop_levels; level++)
      append_picture(block, w, h, 4, [&](int x, int y) {
        int n = std::min(w, h);
        int ox = (w - n) / 2, oy = (h - n) / 2;
        if (x < ox || y < oy || x >= ox + n || y >= oy + n) return uint8_t(0);
        uint8_t s = shape_shade(list * 2 + (level > 4 ? 1 : 0), x - ox, y - oy, n);
        return s ? uint8_t(4 * (level % 4) + s) : uint8_t(0);
      });
    place(cart, row, block);
  }

  place(cart, TICKER_M7_TILES, [] {
    std::vector<uint8_t> block;
    // Digits and letters as mode-7 tiles (the ticker's numbers), then shapes.
    for (int t = 0; t < 101; t++)
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
          bool on = t < k_glyph_count ? glyph_on(t, x, y) : shape_shade(t % 12, x, y, 8) > 1;
          block.push_back(on ? uint8_t(16 + t % 8) : 0);
        }
    return block;
  }());
  place(cart, TICKER_M7_MAP, [] {
    std::vector<uint8_t> map;
    for (int r = 0; r < 7; r++)
      for (int c = 0; c < 17; c++) map.push_back(uint8_t((r * 17 + c) % 101));
    return map;
  }());
}

// Track set s: the 16 map pieces the layouts name (8 rows of 32 words each, naming the
// set's own tiles from 766 in palette 7, the horizon's), then its tiles in the game's
// packed 4bpp (two pixels a byte, left one high). Each set names its tiles from its own
// first one, so every slice tells the sets apart; the tiles keep see-through pixels.
std::vector<uint8_t> track_set(int s) {
  using namespace race_view_measured;
  std::vector<uint8_t> block;
  for (uint32_t piece = 0; piece < k_track_set_pieces; piece++)
    for (uint32_t i = 0; i < k_slice_bytes / 2; i++) {
      uint32_t tile = (i % 16 + 16 * (i / 32 % 2) + 11 * uint32_t(s)) % k_track_set_tiles;
      cart_append_word(block, uint16_t(7 << 10 | (k_track_first_tile + tile)));
    }
  for (uint32_t t = 0; t < k_track_set_tiles; t++) {
    int shape = int(t + 3 * uint32_t(s)) % k_shapes;
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x += 2) {
        uint8_t a = shape_shade(shape, x, y, 8), b = shape_shade(shape, x + 1, y, 8);
        uint8_t hi = a ? uint8_t(1 + (a + 4 * (t / 32)) % 15) : 0;
        uint8_t lo = b ? uint8_t(1 + (b + 4 * (t / 32)) % 15) : 0;
        block.push_back(uint8_t(hi << 4 | lo));
      }
  }
  return block;
}

void build_race(CartImage& cart) {
  // The HUD font: 152 tiles 2bpp; tile 0 stays blank (the HUD's see-through cell).
  {
    std::vector<uint8_t> font;
    std::vector<uint8_t> blank(16, 0);
    font.insert(font.end(), blank.begin(), blank.end());
    std::vector<uint8_t> letters = glyph_tiles(k_glyph_count, 2, k_glyph_count, 3);
    font.insert(font.end(), letters.begin(), letters.end());
    std::vector<uint8_t> shapes = motif_tiles(151 - k_glyph_count - k_hud_frame_tiles, 2, 24, 0);
    font.insert(font.end(), shapes.begin(), shapes.end());
    // The frame's tiles, last: every pixel drawn, so the frame rows are opaque.
    for (int t = 0; t < k_hud_frame_tiles; t++) {
      uint8_t px[64];
      for (int i = 0; i < 64; i++) px[i] = uint8_t(1 + (i / 8 + i % 8 + t) % 3);
      cart_append_tile(font, px, 2);
    }
    place(cart, RACE_HUD_FONT, font);
  }
  // The HUD map: a frame band of four rows at the top and at the bottom (the frame's
  // tiles, priority set), the blank cell between.
  auto hud_map = [](int top_rows, int bottom_rows, int first) {
    return map_words(32, 28, [=](int x, int y) {
      bool band = y < top_rows || y >= 28 - bottom_rows;
      return uint16_t(band ? (0x2000 | (first + (x + y) % k_hud_frame_tiles)) : 344);
    });
  };
  place(cart, RACE_HUD_MAP, hud_map(4, 4, k_hud_frame_first));
  place(cart, RACE_HUD_MAP_M1, hud_map(2, 2, k_hud_frame_first));
  const int k_track_rows[9] = {RACE_TRACK_SET_0, RACE_TRACK_SET_1, RACE_TRACK_SET_2, RACE_TRACK_SET_3, RACE_TRACK_SET_4,
                               RACE_TRACK_SET_5, RACE_TRACK_SET_6, RACE_TRACK_SET_7, RACE_TRACK_SET_8};
  for (int s = 0; s < 9; s++) place(cart, k_track_rows[s], track_set(s));
  // The road block: 128 road tiles of colours 1-4 (no see-through pixel; tiles 0 and 64,
  // the sky's, all colour 1, the colour above the road), then two BG1 map row blocks of
  // 1536 bytes in palette 2: rows 0-7 the sky (tile 128), rows 8-23 the road's 16x16
  // tiles. Every backdrop sends at least the tiles from 128 to 191.
  {
    std::vector<uint8_t> road;
    for (int t = 0; t < 128; t++) {
      uint8_t px[64];
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
          px[y * 8 + x] = t % 64 == 0 ? 1 : uint8_t(1 + (shape_shade(t % 8, x, y, 8) + t / 32) % 4);
      cart_append_tile(road, px, 4);
    }
    for (int half = 0; half < 2; half++) {
      std::vector<uint8_t> rows = map_words(32, 24, [=](int x, int y) {
        if (y < int(race_view_measured::k_sky_rows / 8)) return uint16_t(0x0800 | 128);
        return uint16_t(0x2800 | (130 + 2 * ((x + half) % 6) + 32 * (y % 2)));
      });
      road.insert(road.end(), rows.begin(), rows.end());
    }
    place(cart, RACE_BACKDROP, road);
  }
  // The car sets: eight views of a 32x32 car a set, and the object dots.
  place(cart, RACE_OBJ_TILES, sprite_tiles(bytes_of(RACE_OBJ_TILES), 4, 32, 0));
  place(cart, RACE_OBJ_TILES_B, sprite_tiles(bytes_of(RACE_OBJ_TILES_B), 4, 32, 4));
  place(cart, RACE_OBJ_TILES_C, sprite_tiles(bytes_of(RACE_OBJ_TILES_C), 4, 32, 8));
  place(cart, RACE_OBJ_DOTS, sprite_tiles(bytes_of(RACE_OBJ_DOTS), 4, 8, 0));

  place(cart, VS_OBJ_TILES, sprite_tiles(bytes_of(VS_OBJ_TILES), 4, 32, 2));
  place(cart, VS_OBJ_TILES_B, sprite_tiles(bytes_of(VS_OBJ_TILES_B), 4, 16, 6));
  place(cart, VS_HUD_MAP, hud_map(3, 3, 300));
  place(cart, VS_HUD_TILES, motif_tiles(tiles_of(VS_HUD_TILES, 2), 2, 25, 3));
}

void build_credits_and_ending(CartImage& cart) {
  // The galaxy: one 64x64 picture of 256 colours, a spiral of rings, cut into 64 tiles.
  place(cart, CREDITS_BG1_TILES, [] {
    std::vector<uint8_t> block;
    append_picture(block, 64, 64, 8, [](int x, int y) {
      int dx = x - 32, dy = y - 32;
      int r = (dx * dx + dy * dy) / 16;
      return uint8_t(r > 63 ? 0 : 1 + (r + (dx > 0 ? 8 : 0) + (dy > 0 ? 16 : 0)) % 255);
    });
    return block;
  }());
  place(cart, CREDITS_BG1_MAP, map_words(32, 28, [](int x, int y) { return uint16_t(x % 8 + 8 * (y % 8)); }));
  place(cart, ENDING_TILES_A, sprite_tiles(bytes_of(ENDING_TILES_A), 4, 32, 1));
  place(cart, ENDING_MAP_A, map_words(32, 28, [](int x, int y) { return uint16_t(x % 8 + 8 * (y % 4)); }));
  place(cart, ENDING_BEAM, sprite_tiles(bytes_of(ENDING_BEAM), 4, 16, 10));
  place(cart, ENDING_TILES_B, sprite_tiles(bytes_of(ENDING_TILES_B), 4, 16, 5));
  place(cart, ENDING_OBJ_B, sprite_tiles(bytes_of(ENDING_OBJ_B), 4, 16, 7));
  place(cart, ENDING_SHIP_BG, sprite_tiles(bytes_of(ENDING_SHIP_BG), 4, 32, 11));
  place(cart, ENDING_SHIP_OBJ, sprite_tiles(bytes_of(ENDING_SHIP_OBJ), 4, 32, 9));
}

void build_assets_catalogue(CartImage& cart) {
  build_menus_and_intro(cart);
  build_championship_and_shop(cart);
  build_race(cart);
  build_credits_and_ending(cart);
}

}  // namespace

ZV_CART_AREA("asset catalogue", 50, build_assets_catalogue);
