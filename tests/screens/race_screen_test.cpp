// The one-view race: its capture fed by the notes a race load and its refresh work make
// (the real track loaders, the real upload calls), and its picture drawn from game
// memory prepared as the race frame leaves it (the real scroll lists and band merge).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "game/coproc_ram.h"
#include "game/interrupts.h"
#include "game/platform.h"
#include "game/race_frame.h"
#include "game/race_frame_ram.h"
#include "game/shared_ram.h"
#include "game/track.h"
#include "game/track_ram.h"
#include "screens/present.h"
#include "screens/race_screen.h"
#include "support/cartridge_fixture.h"
#include "video/asset_hooks.h"
#include "video/assets.h"
#include "video/convert.h"
#include "video/palette.h"
#include "video/video_events.h"

namespace {

using namespace race_view_measured;
using Picture = std::vector<uint32_t>;

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}
std::string fatal(const std::string& message) { return "FATAL \\(frame [0-9]+\\): " + escaped(message); }

// The HUD's colour at a picture pixel of the frame, from the captured map and font.
uint32_t hud_colour_of(int x, int y) {
  uint16_t w = assets_race()->hud_map[(y / 8) * 32 + x / 8];
  size_t size = 0;
  const uint8_t* font = asset_bytes(RACE_HUD_FONT, &size);
  uint8_t px[64];
  convert_tiles_2bpp(font + 16 * ((w & 0x3FF) - k_hud_font_first), 1, px);
  return convert_color(palette_get(4u * ((w >> 10) & 7) + px[(y % 8) * 8 + x % 8]));
}

constexpr uint16_t k_dp = 0x0100;
constexpr uint32_t k_oam = 0x1576;
constexpr uint32_t k_colour_rows = 0x6A35;
constexpr uint32_t k_strip = 0x230C;
constexpr uint16_t k_obj_tile = 256;           // a drawing of one colour the tests send
constexpr uint32_t k_obj_drawing = 0x3F00;     // where its bytes lie in game memory
constexpr uint16_t k_band_colours[2] = {0x2C6C, 0x2B8C};
constexpr uint8_t k_first_band = 150;

// A capture begun by real notes: the track's slices, the HUD font, the car set and the
// map dots, the road block, the strips and the race's colours, the HUD map and runs.
class RaceCapture : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    saved_release_ = g_rom_release;
    g_rom_release = k_release_usa;
    asset_hooks_log(false);
    assets_init();
    g_left_known = 0;
  }
  void TearDown() override {
    assets_clear_loaded();
    g_rom_release = saved_release_;
    CartridgeTest::TearDown();
  }

  static void load(uint16_t track) {
    shared_ram::race_track = track;
    track_tiles_load(k_dp);
    decompress_to_vram(k_dp, 0x8F, 0x85F5, uint16_t(k_hud_font_vram));
    decompress_to_vram(k_dp, 0x9D, 0x9F2A, 0x0000);
    decompress_to_vram(k_dp, 0x99, 0xB3D5, 0x0EE0);
    track_backdrop_load(k_dp);
    for (uint32_t i = 0; i < k_hud_strip_bytes; i++) ram_wr8(k_strip + i, uint8_t(0xF0 ^ i));
    video_upload_vram(k_hud_strip_vram[0], 0x7E0000 | k_strip, k_hud_strip_bytes);
    video_upload_vram(k_hud_strip_vram[1], 0x7E0000 | k_strip, k_hud_strip_bytes);
    video_upload_cgram(0, 0x8D8B70, 64);
    decompress_to_vram(k_dp, 0x87, 0x8B3D, uint16_t(k_hud_map_vram));
    // One HUD run: the word $1E94 at $7E0F, the blank left-over tile.
    video_note_hud_run(1, 0x7E0F);
    video_write_vram_word(0x7E0F, uint16_t(0x2000 | k_hud_left_over_tile));
  }

  static void in_race() {
    shared_ram::nmi_opcode = shared_ram::k_long_jump;
    shared_ram::nmi_target = k_race_nmi;
  }
  // What the refresh work sends every refresh, and the race's jump installed.
  static void refresh_notes() {
    in_race();
    for (uint32_t s = 0; s < 128; s++) ram_wr8(k_oam + 4 * s + 1, 240);
    for (uint32_t i = 0; i < 127; i++) ram_wr16(k_colour_rows + 2 * i, cart_colour(i));
    video_upload_oam(0, 0x7E0000 | k_oam, k_oam_bytes);
    video_upload_cgram(k_car_colours_first, 0x93801E, 30);
    video_upload_cgram(k_race_colours_first, 0x7E0000 | k_colour_rows, 254);
    video_set_color(0, 0x1234);
    video_upload_vram(k_hud_strip_vram[0], 0x7E0000 | k_strip, k_hud_strip_bytes);
    // A drawing of colour 5 as object tiles 256, 257, 272 and 273 (a 16x16 sprite's).
    for (uint32_t i = 0; i < 64; i++) ram_wr8(k_obj_drawing + i, i % 2 == 0 ? 0xFF : 0);
    video_upload_vram(16u * k_obj_tile, 0x7E0000 | k_obj_drawing, 64);
    video_upload_vram(16u * (k_obj_tile + 16), 0x7E0000 | k_obj_drawing, 64);
  }
  static uint16_t cart_colour(uint32_t i) { return uint16_t((i * 7) & 0x7FFF); }

  uint32_t saved_release_ = 0;
};

TEST_F(RaceCapture, LoadNotesFillTheCapture) {
  for (uint16_t track : {0, 1, 5, 11}) {
    uint32_t generation = g_race_generation;
    load(track);
    const ::RaceCapture& r = *assets_race();
    EXPECT_EQ(g_race_generation, generation + 1) << track;
    EXPECT_EQ(r.kind, 1u);
    EXPECT_TRUE(assets_race_loaded()) << track;
    EXPECT_EQ(r.track_set, uint32_t(RACE_TRACK_SET_0 + track % 9)) << track;
    EXPECT_EQ(r.track_tile_count, k_track_set_tiles);
    // Backdrops 0, 1, 2: 128 tiles from 0, 64 from 0, 64 from tile 64.
    const uint32_t counts[3] = {128, 64, 64}, offsets[3] = {0, 0, 0x800};
    EXPECT_EQ(r.road_tile_count, counts[track % 3]) << track;
    EXPECT_EQ(r.road_tile_offset, offsets[track % 3]) << track;
    // BG2's rows: BG1's with their attributes moved to the next palette, priority off.
    for (uint32_t i = 0; i < k_half_bytes / 2; i++) {
      ASSERT_EQ(r.rows[1][1][i], uint16_t((r.rows[0][1][i] & 0xDFFF) + 0x0400)) << i;
    }
    EXPECT_EQ(r.hud_map[0x20F], uint16_t(0x2000 | k_hud_left_over_tile));
    EXPECT_EQ(r.hud_tile_known[k_hud_strip_vram[1] / 8 - k_hud_tile_base / 8 - k_hud_image_first], 1);
  }
  // Loaded, with no race routine installed: another screen's upload to the road's
  // places is not the race's.
  EXPECT_EQ(video_upload_vram(k_road_tiles_vram, 0x7F0000, 0x200), 0);
  refresh_notes();
  EXPECT_TRUE(assets_race()->oam_sent);
  EXPECT_EQ(assets_race()->race_colour_count, 127u);
  EXPECT_TRUE(assets_race()->obj_tile_known[k_obj_tile]);
  EXPECT_EQ(assets_race()->car_colours[0], rom_word(0x93801E));
}

// A map slice of none of the sets, a set left ambiguous, and pieces not as unpacked.
TEST_F(RaceCapture, PiecesNotAsMeasured) {
  struct Case {
    const char* name;
    void (*run)();
    const char* message;
  };
  const Case k_cases[] = {
      {"slice of no set",
       [] {
         ram_wr16(0x10000, 0xFFFF);
         video_upload_vram(k_slice_vram[0], 0x7F0000, k_slice_bytes);
       },
       "race: the track's map rows match no candidate tile set: $7F (0x0)"},
      {"slice of a wrong size",
       [] {
         shared_ram::race_track = 0;
         track_tiles_load(k_dp);
         video_upload_vram(k_slice_vram[1], 0x7F0000, 256);
       },
       "race: the track's map rows not sent as measured: $7F upload of size (0x100)"},
      {"BG2's rows not rewritten",
       [] {
         load(0);
         in_race();
         decompress(k_dp, 0x98, 0x9FEB, 0x7F, 0, nullptr);
         video_upload_vram(k_bg2_screens[0], 0x7F1000, k_half_bytes);
       },
       "race: BG2's road map rows differ from BG1's rewritten at $7F (0x1001)"},
      {"road tiles changed",
       [] {
         shared_ram::race_track = 0;
         track_tiles_load(k_dp);
         decompress(k_dp, 0x98, 0x9FEB, 0x7F, 0, nullptr);
         ram_wr8(0x10010, uint8_t(ram_rd8(0x10010) ^ 1));
         video_upload_vram(k_road_tiles_vram, 0x7F0000, 0x1000);
       },
       "race: the road's tiles not sent as unpacked: size (0x1000)"},
      {"HUD font short",
       [] {
         load(0);
         in_race();
         video_upload_vram(k_hud_font_vram, 0x7F0000, 2400);
       },
       "race: the HUD font $8F:85F5 not sent as unpacked: size (0x960)"},
      {"HUD map changed",
       [] {
         load(0);
         in_race();
         decompress(k_dp, 0x87, 0x8B3D, 0x7F, 0, nullptr);
         ram_wr16(0x10000 + 2 * 100, 0x2000 | 400);
         video_upload_vram(k_hud_map_vram, 0x7F0000, k_hud_map_bytes);
       },
       "race: the HUD map sent differs from $87:8B3D at word (0x64)"},
      {"HUD run outside the HUD",
       [] {
         load(0);
         video_note_hud_run(3, 0x6000);
         video_write_vram_word(0x6000, 1);
       },
       "race: a run of video words not measured in the race: words (0x6000)"},
  };
  for (const Case& c : k_cases) EXPECT_EXIT(c.run(), testing::ExitedWithCode(1), fatal(c.message)) << c.name;
}

// Two sets that agree on the first slices stay candidates until a slice differs; nine
// that agree on all four leave the set undecided.
TEST_F(RaceCapture, SlicesNarrowTheSet) {
  shared_ram::race_track = 2;
  track_tiles_load(k_dp);
  EXPECT_EQ(assets_race()->track_set, uint32_t(RACE_TRACK_SET_2));
  EXPECT_EXIT(
      {
        // Every set made alike in its first four pieces.
        for (int s = 0; s < 9; s++) std::memcpy(const_cast<uint8_t*>(g_assets[RACE_TRACK_SET_0 + s].data), g_assets[RACE_TRACK_SET_0].data, 2048);
        shared_ram::race_track = 0;
        track_tiles_load(k_dp);
      },
      testing::ExitedWithCode(1),
      fatal("race: the track's tile set still not one after its map slices: candidates (0x1FF)"));
}

// ---- the picture ----

class RacePicture : public RaceCapture {
 protected:
  void SetUp() override {
    RaceCapture::SetUp();
    load(0);
    refresh_notes();
    video_fill_vram(k_left_first, 0, 16);   // the left-over tile blank, as a VRAM clear leaves it
    prepare_frame(-60, k_first_band, 0, 0);
  }

  // Game memory as the race frame and the refresh work leave it: the band lists merged,
  // the two scroll lists built, the window table closed, the colour streams.
  static void prepare_frame(int camera, uint8_t first_band, int16_t lift1, int16_t lift2) {
    using namespace race_frame_ram;
    namespace cr = coproc_ram;
    shared_ram::race_fade.brightness() = 0x0F00;
    ram_wr8(0x01B0, 0xC2);
    ram_wr8(0x01B1, 0xB0);
    ram_wr8(0x01B2, 0xA1);
    // Band lists: first band, then every 20 lines.
    cr::row_counter = 0;
    cr::row_counter2 = 0;
    int k = 0;
    for (int line = first_band; line < 220; line += 20, k++) {
      ram_wr8(cr::band_lines + uint32_t(k), uint8_t(line));
      ram_wr8(cr::band_lines2 + uint32_t(k), uint8_t(line));
    }
    ram_wr8(cr::band_lines + uint32_t(k), 0);
    ram_wr8(cr::band_lines2 + uint32_t(k), 0);
    cr::buffer_parity = 0;
    race_bands_merge();
    // The projected line tables: line y's entry at base + 4y, a column of y and the road
    // block's rows 128 + (y - band) % 200.
    cr::line_offset = 4 * 219;
    cr::line_offset2 = 4 * 219;
    for (uint32_t base : {cr::line_table, cr::line_table2})
      for (int y = 0; y < 220; y++) {
        ram_wr16(base + 4 * uint32_t(y), uint16_t(3 * y));
        ram_wr16(base + 4 * uint32_t(y) + 2, uint16_t(128 + (y + 200 - first_band) % 200 - y - 1));
      }
    shared_ram::player1.camera_height() = uint16_t(camera);
    cr::road_offset = uint16_t(lift1);
    ram_wr16(0x1EF2, uint16_t(lift2));
    scroll_tables_build();
    ram_wr16(bg1_backdrop + backdrop_offset, 40);
    ram_wr16(bg2_backdrop + backdrop_offset, 40);
    // The refresh work takes the frame.
    bg1_list_taken = bg1_list;
    bg2_list_taken = bg2_list;
    shared_ram::race_frame_flags = 1;
    race_screen_take_nmi(0x83CE);
    shared_ram::race_frame_flags = 0;
    cr::buffer_parity = 1;
    band_start_shown = band_start;
    stream1_shown = k_band_colours[0];
    stream3_shown = k_band_colours[1];
    for (uint32_t layer = 0; layer < 2; layer++)
      for (uint32_t i = 0; i < 4 * 64; i++) ram_wr16(k_band_colours[layer] + 2 * i, uint16_t(0x0421 * (i % 31) + layer));
    track_ram::colour_above = 0x7C1F;
    // The window table: the header the load copied, this frame's table closed.
    for (uint32_t i = 0; i < 13; i++) ram_wr8(0x4CCC + i, rom_byte(race_view_measured::k_window_header + i));
    ram_wr16(0x4CD0, k_window_tables[0]);
    ram_wr16(0x4CD3, uint16_t(k_window_tables[0] + race_view_measured::k_window_second));
    for (uint32_t i = 0; i < 216; i++) {
      ram_wr16(k_window_tables[0] + 4 * i, k_window1_closed);
      ram_wr16(k_window_tables[0] + 4 * i + 2, k_window2_open);
    }
  }

  static void put_sprite(int s, int x, int y, bool large, uint8_t attr) {
    uint32_t e = k_oam + 4 * uint32_t(s);
    ram_wr8(e, uint8_t(x));
    ram_wr8(e + 1, uint8_t(y));
    ram_wr8(e + 2, uint8_t(k_obj_tile));
    ram_wr8(e + 3, uint8_t(attr | (k_obj_tile >> 8)));
    uint32_t h = k_oam + 512 + uint32_t(s) / 4;
    uint8_t bits = uint8_t(((x >> 8) & 1) | (large ? 2 : 0));
    ram_wr8(h, uint8_t((ram_rd8(h) & ~(3 << (2 * (s & 3)))) | bits << (2 * (s & 3))));
  }
  static void send_sprites() { video_upload_oam(0, 0x7E0000 | k_oam, k_oam_bytes); }

  static Picture draw() {
    Picture p(k_picture_pixels, 0);
    race_screen_draw(p.data());
    return p;
  }
  static uint32_t obj_colour() { return convert_color(cart_colour(128 + 5 - 113)); }
};

TEST_F(RacePicture, LitPictureFromTheFrame) {
  EXPECT_TRUE(race_screen_active());
  Picture p = draw();
  const uint8_t* drawn = race_screen_drawn_mask();
  for (int i = 0; i < k_picture_pixels; i++) ASSERT_EQ(drawn[i], 1) << i;
  // The frame rows show the HUD's opaque tiles; the sky the colour above the road; the
  // horizon band the track's tiles over the backdrop; the road its band's colours.
  EXPECT_EQ(p[10], hud_colour_of(0, 10));
  EXPECT_EQ(p[200 * 256 + 77], hud_colour_of(77, 200));
  EXPECT_EQ(p[40 * 256 + 50], convert_color(0x7C1F));
  bool horizon_tile = false, backdrop = false;
  for (int x = 0; x < 256; x++) {
    uint32_t c = p[80 * 256 + x];
    backdrop |= c == convert_color(0x1234);
    for (uint32_t n = 1; n < 16; n++) horizon_tile |= c == convert_color(cart_colour(n - 1));
  }
  EXPECT_TRUE(horizon_tile);
  EXPECT_TRUE(backdrop);
  const RaceHdRow& road = g_hd_rows[k_first_band + 5];
  EXPECT_EQ(road.band, 0);
  EXPECT_TRUE(road.large[0]);
  EXPECT_EQ(road.row[0], 133);
  EXPECT_EQ(road.column[0], 3 * (k_first_band + 5));
  EXPECT_EQ(g_hd_rows[30].band, -1);
  EXPECT_FALSE(g_hd_rows[30].large[0]);
  EXPECT_EQ(g_hd_rows[2].road, 0);
  EXPECT_FALSE(race_screen_gpu_facts(nullptr));
  EXPECT_STREQ(race_screen_gpu_declined(), "a road row above the first band");
}

TEST_F(RacePicture, DarkPictureIsBlackAndDrawn) {
  shared_ram::race_fade.brightness() = 0x0000;
  Picture p = draw();
  for (int i = 0; i < k_picture_pixels; i++) {
    ASSERT_EQ(p[size_t(i)], 0xFF000000u) << i;
    ASSERT_EQ(race_screen_drawn_mask()[i], 1) << i;
  }
  EXPECT_EQ(race_screen_draw_hd(p.data(), p.data(), 2), 0);
}

// Sprites: 32 a line at most; a 33rd on the line is not drawn; X from 256 on is left of
// the screen; a priority-3 sprite covers the road.
TEST_F(RacePicture, SpritesOnALine) {
  for (int s = 0; s < 33; s++) put_sprite(s, s < 32 ? 7 * s : 240, 100, false, 0x30);
  put_sprite(40, 500, 180, true, 0x30);
  send_sprites();
  Picture p = draw();
  EXPECT_EQ(p[100 * 256 + 0], obj_colour());
  EXPECT_EQ(p[100 * 256 + 224], obj_colour());
  EXPECT_NE(p[100 * 256 + 244], obj_colour());
  EXPECT_EQ(p[180 * 256 + 3], obj_colour());
  EXPECT_NE(p[180 * 256 + 4], obj_colour());
  EXPECT_EQ(race_screen_road_mask()[180 * 256 + 3], 0);
  EXPECT_EQ(race_screen_road_mask()[180 * 256 + 4], 1);
}

TEST_F(RacePicture, ChecksOfALitPicture) {
  struct Case {
    const char* name;
    void (*change)();
    const char* message;
  };
  const Case k_cases[] = {
      {"first band 220", [] { ram_wr8(0x0486 + race_frame_ram::band_start_shown, 220); },
       "race: the road's first band line outside 1..219, where the rows above take mode $09 (request M) (0xDC)"},
      {"35 slivers",
       [] {
         for (int s = 0; s < 18; s++) put_sprite(s, 10 * s, 120, true, 0x30);
         send_sprites();
       },
       "race: more than 34 eight-pixel slivers on a line: not measured (0x78)"},
      {"brightness bits", [] { shared_ram::race_fade.brightness() = 0x1F00; }, "race: unexpected brightness byte $014B (0x1F)"},
      {"another routine", [] { race_screen_take_nmi(0x838A); }, "race: a lit picture after a race NMI other than $83CE (0x838A)"},
      {"settings", [] { ram_wr8(0x01B1, 0); }, "race: window or colour-maths settings not measured: $01B0 (0xA100C2)"},
      {"window table", [] { ram_wr16(0x4CD0, 0x3000); }, "race: the windows' table header not measured at $7E:4CCC + (0x7)"},
      {"colour 0", [] { video_upload_cgram(0, 0x8D8B70, 64); }, "race: colour 0 not set by the NMI (0xB)"},
      {"frame row 343 unknown",
       [] {
         g_left_known = 0;
         g_race.hud_map[0] = uint16_t(0x2000 | k_hud_left_over_tile);
       },
       "race: the HUD's frame not opaque on rows 0-3 or 220-223 at y*256+x (0x0)"},
      {"HUD tile never sent", [] { g_race.hud_map[32 * 10 + 4] = 0x2000 | 200; }, "race: a HUD tile never sent in the race (0xC8)"},
      {"window 1", [] { ram_wr16(k_window_tables[0] + 4 * 10, 0x4020); },
       "race: window 1 on a row not measured: row, W1, W2 (0xE4020)"},
  };
  for (const Case& c : k_cases) {
    EXPECT_EXIT(
        {
          c.change();
          draw();
        },
        testing::ExitedWithCode(1), fatal(c.message))
        << c.name;
  }
}

// The left-over tile unknown on a road line: its cell is black and not marked drawn;
// known and blank, the road shows through.
TEST_F(RacePicture, LeftOverTileOnTheRoad) {
  g_left_known = 0;
  g_race.hud_map[32 * 20 + 5] = uint16_t(0x2000 | k_hud_left_over_tile);
  Picture p = draw();
  EXPECT_EQ(p[164 * 256 + 44], 0xFF000000u);
  EXPECT_EQ(race_screen_drawn_mask()[164 * 256 + 44], 0);
  EXPECT_EQ(race_screen_drawn_mask()[164 * 256 + 48], 1);
  video_fill_vram(k_left_first, 0, 16);
  p = draw();
  EXPECT_EQ(race_screen_drawn_mask()[164 * 256 + 44], 1);
  EXPECT_EQ(race_screen_road_mask()[164 * 256 + 44], 1);
}

// The lists build_half writes, over camera heights, first bands and lifted bottoms, all
// decode to 216 lines in at most seven runs.
TEST_F(RacePicture, ScrollListsAsTheFrameBuildsThem) {
  struct Case { int camera; uint8_t band; int16_t lift; int runs; };
  const Case k_cases[] = {
      {-60, 150, 0, 4},   {30, 180, 0, 3},    {-170, 20, 0, 3},  {-60, 150, -40, 5},
      {-60, 150, -150, 3}, {-60, 150, -216, 1}, {-200, 5, 0, 2},  {0, 219, 0, 4},
  };
  for (const Case& c : k_cases) {
    prepare_frame(c.camera, c.band, c.lift, c.lift);
    for (uint16_t list : {uint16_t(race_frame_ram::bg1_list), uint16_t(race_frame_ram::bg2_list)}) {
      RaceTable t{};
      race_table("BG1", list, c.band, &t);
      int lines = 0;
      for (int r = 0; r < t.count; r++) {
        EXPECT_EQ(t.runs[r].first, 4 + lines) << c.camera << " " << int(c.band);
        lines += t.runs[r].lines;
      }
      EXPECT_EQ(lines, 216) << c.camera << " " << int(c.band) << " " << c.lift;
      EXPECT_EQ(t.count, c.runs) << c.camera << " " << int(c.band) << " " << c.lift;
    }
  }
  EXPECT_EXIT(
      {
        ram_wr8(race_frame_ram::bg1_list + 3, 0x85);
        RaceTable t{};
        race_table("BG1", race_frame_ram::bg1_list, 150, &t);
      },
      testing::ExitedWithCode(1), "BG1 scroll table in a layout not measured: 04 00");
}

// HD at 2 gives the picture back at its even pixels; a line between two lines whose
// column offsets cross the wrap takes the short way.
TEST_F(RacePicture, HdGivesThePictureBack) {
  Picture p = draw();
  for (int k : {2, 3}) {
    Picture hd(size_t(k * k) * k_picture_pixels, 0);
    ASSERT_EQ(race_screen_draw_hd(p.data(), hd.data(), k), 1);
    for (int y = 0; y < 224; y++)
      for (int x = 0; x < 256; x++) ASSERT_EQ(hd[size_t(k * y) * size_t(256 * k) + size_t(k * x)], p[size_t(y * 256 + x)]) << k << " " << x << "," << y;
  }
  // Lines 170 and 171 at columns 1020 and 4 (1028) on one row; line 172 at column 0.
  for (uint32_t base : {coproc_ram::line_table, coproc_ram::line_table2}) {
    const int y[3] = {170, 171, 172};
    const uint16_t col[3] = {1020, 4, 0};
    for (int i = 0; i < 3; i++) {
      ram_wr16(base + 4 * uint32_t(y[i]), col[i]);
      ram_wr16(base + 4 * uint32_t(y[i]) + 2, uint16_t(200 - y[i] - 1));
    }
  }
  p = draw();
  Picture hd(4 * size_t(k_picture_pixels), 0);
  ASSERT_EQ(race_screen_draw_hd(p.data(), hd.data(), 2), 1);
  for (int x = 0; x < 256; x++) ASSERT_EQ(hd[size_t(2 * 170 + 1) * 512 + size_t(2 * x)], p[172 * 256 + size_t(x)]) << x;
}

}  // namespace
