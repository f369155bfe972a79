// The title and intro renderers against their budgets, on one core: a plain picture
// within 5% of a 16.6 ms refresh, the HD picture at k = 4 within 25%. Game memory and
// the captured blocks are filled as a busy refresh of each screen leaves them: a turned
// plane under 40 large sprites with the horizon band, the zoom cut by its windows, and
// the mode-1 title with the text band and stars.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "cartridge/rom.h"
#include "game/title_ram.h"
#include "host/game_memory.h"
#include "screens/intro_screen.h"
#include "screens/present.h"
#include "screens/title_screen.h"
#include "video/assets.h"
#include "video/palette.h"

// The image the renderers read as the cartridge: all zeros but what a case sets.
static std::vector<uint8_t> s_image(k_rom_size, 0);

namespace {

using Clock = std::chrono::steady_clock;
constexpr double k_refresh_ms = 16.6;

// The fixed seed gives the same contents on each run. All the fills draw from this one generator,
// so reordering them changes the data of every later one.
std::mt19937 s_rng(11);
std::vector<uint8_t> s_blocks[k_asset_count];

// Fills a block with values under `below`, or with whole random bytes. In the second case `below`
// is not used, which is why callers may pass 0 without dividing by it. s_blocks owns the bytes
// that g_assets points to, so the pointer is set again after each refill.
void use_block(int row, size_t size, bool random_pixels, uint8_t below) {
  s_blocks[row].assign(size, 0);
  for (uint8_t& b : s_blocks[row]) b = random_pixels ? uint8_t(s_rng() % below) : uint8_t(s_rng());
  g_assets[row].data = s_blocks[row].data();
  g_assets[row].size = uint32_t(size);
  g_assets[row].generation++;
}

void scroll_list(uint32_t at, uint16_t v, uint16_t w) {
  // Each entry is a line count and a 16-bit value, and a zero count ends the list: v holds for 1 +
  // 127 + 40 = 168 lines, then w takes over.
  const uint8_t b[13] = {1, uint8_t(v), uint8_t(v >> 8), 0x7F, uint8_t(v), uint8_t(v >> 8), 0x28, uint8_t(v),
                         uint8_t(v >> 8), 1, uint8_t(w), uint8_t(w >> 8), 0};
  for (uint32_t i = 0; i < 13; i++) ram_wr8(at + i, b[i]);
}

void sprites(int count, uint16_t first_tile, uint8_t attr, bool large) {
  // All 128 entries first go to y = 240, below the 224-line picture; the loop after it brings back
  // the first `count`.
  for (uint32_t s = 0; s < 128; s++) ram_wr8(0x0900 + 4 * s + 1, 0xF0);
  for (int s = 0; s < count; s++) {
    uint32_t e = 0x0900 + 4 * uint32_t(s);
    ram_wr8(e, uint8_t(s_rng()));
    ram_wr8(e + 1, uint8_t(s_rng() % 200));
    ram_wr8(e + 2, uint8_t(first_tile + s % 8));
    // The tile's ninth bit goes into attribute bit 0: tile 320 is stored as 0x40 with that bit
    // set. Odd sprites get a higher priority.
    ram_wr8(e + 3, uint8_t(attr | (first_tile >> 8) | (s & 1 ? 0x20 : 0)));
    // Four sprites share a byte, two bits each, the upper one being the size. Sprite 5 sets 2 << 2
    // = 8 in byte 0x0B01. The OR relies on the caller having zeroed memory.
    if (large) ram_wr8(0x0B00 + uint32_t(s) / 4, uint8_t(ram_rd8(0x0B00 + uint32_t(s) / 4) | 2 << (2 * (s & 3))));
  }
}

void prepare_title() {
  std::memset(g_ram, 0, k_ram_size);
  use_block(TITLE_M7_TILES_A, 4608, true, 16);
  use_block(TITLE_M7_TILES_B, 1728, true, 16);
  // Map values stay under 99 because the two tile blocks hold 4608 / 64 = 72 and 1728 / 64 = 27
  // drawings.
  use_block(TITLE_M7_MAP, 90, true, 99);
  use_block(TITLE_OBJ_0, 4672, false, 0);
  use_block(TITLE_OBJ_1, 1984, false, 0);
  use_block(TITLE_OBJ_2, 2688, false, 0);
  use_block(TITLE_OBJ_3, 2048, false, 0);
  for (uint32_t i = 0; i < 0x200; i++) ram_wr8(0x8000 + i, uint8_t(s_rng()));
  // Runs after the random fill to bring the low bytes of the first 75 words under 99; their high
  // bytes stay random.
  for (uint32_t i = 0; i < 5 * 15; i++) ram_wr8(0x8000 + 2 * i, uint8_t(s_rng() % 99));
  const uint8_t sky[7] = {0xFF, 0x00, 0x20, 0xFF, 0x00, 0x22, 0x00};
  for (uint32_t i = 0; i < 7; i++) ram_wr8(0x2C00 + i, sky[i]);
  for (uint32_t line = 0; line < 224; line++) {
    uint32_t at = line < 127 ? 0x2000 + 4 * line : 0x2200 + 4 * (line - 127);
    ram_wr16(at, 0);
    ram_wr16(at + 2, uint16_t(line * 37));
  }
  scroll_list(0x0D20, 300, 40);
  scroll_list(0x0D00, 20, uint16_t(20 * 8 - 169));
  // Equal diagonal terms and opposite cross terms make a rotation, here about 17 degrees (70
  // against 230).
  ram_wr16(0x0114, 230);
  ram_wr16(0x0116, 70);
  ram_wr16(0x0118, uint16_t(-70));
  ram_wr16(0x011A, 230);
  ram_wr16(0x0142, 1);
  ram_wr8(0x019B, 0x0C);
  sprites(40, 0, 0x00, true);
  // A horizon band as the capture keeps it.
  TitleHorizon& h = g_title_horizon;
  h.tile_bytes = 4096;
  h.pieces = 3;
  h.colours = 1;
  h.generation++;
  for (uint32_t i = 0; i < h.tile_bytes; i++) h.tiles[i] = uint8_t(s_rng());
  // 4096 bytes are 128 tiles of 32 bytes, so the entries run from 766 to 893 and stay inside the
  // ten tile bits.
  for (uint16_t& e : h.map) e = uint16_t(0x3C00 | (766 + s_rng() % 128));
  s_image[rom_bus_offset(0x8A9351)] = 0x02;   // the track has a horizon band
}

void prepare_intro(int phase) {
  std::memset(g_ram, 0, k_ram_size);
  use_block(INTRO_M7_DRAWINGS, 4800, false, 0);
  use_block(INTRO_M7_MAP, 160, true, 75);
  // Clears the high byte of each map word, leaving values 0 to 74, one for each of the 4800 / 64 =
  // 75 drawings.
  for (size_t i = 1; i < 160; i += 2) s_blocks[INTRO_M7_MAP][i] = 0;
  use_block(INTRO_TEXT_DRAWINGS, 9728, false, 0);
  use_block(RESULTS_STARS_DRAWINGS, 480, false, 0);
  for (uint32_t i = 0; i < 512; i++) ram_wr8(0x0500 + i, uint8_t(s_rng()));
  for (uint32_t i = 0; i < 1024; i++) ram_wr16(0x10000 + 2 * i, uint16_t(0x0800 | (s_rng() % 300) | (i & 1) << 13));
  ram_wr16(0x013E, uint16_t(phase));
  ram_wr16(0x017A, 180);
  // A line count and two window edges per entry, ended by a zero: 90 lines from 60 to 200, then 94
  // lines from 40 to 220.
  const uint8_t w1[7] = {90, 60, 200, 94, 40, 220, 0}, w2[4] = {120, 100, 120, 0};
  for (uint32_t i = 0; i < 7; i++) ram_wr8(0x0D00 + i, w1[i]);
  for (uint32_t i = 0; i < 4; i++) ram_wr8(0x0D40 + i, w2[i]);
  ram_wr8(title_ram::k_curve_window_1, 0);
  ram_wr8(title_ram::k_curve_window_2, 0);
  for (uint32_t i = 0; i < sizeof g_intro_vram; i++) g_intro_vram[i] = uint8_t(s_rng());
  for (uint32_t row = 0; row < 32; row++)
    for (uint32_t c = 0; c < 32; c++) {
      // The map address counts words, hence the doubling. This must follow the random fill, which
      // would otherwise overwrite the map.
      uint32_t at = 2 * (k_intro_bg1_map_vram + row * 32 + c);
      g_intro_vram[at] = uint8_t(s_rng() % 90);
      g_intro_vram[at + 1] = 0x04;
    }
  g_intro_vram_generation++;
  ram_wr8(0x019B, 0x0F);
  sprites(60, 320, 0x00, false);
}

// Repeats until `budget` seconds of measured drawing have built up, then compares the mean with
// `share`, a percentage of a refresh. At least one picture is drawn, so the division is sound.
double time_case(const char* name, double budget, double share, void (*draw)(uint32_t*),
                 int (*draw_hd)(const uint32_t*, uint32_t*, int), int k) {
  static std::vector<uint32_t> picture(k_picture_pixels), hd(size_t(64) * k_picture_pixels);
  size_t pictures = 0;
  double spent = 0;   // the plain drawing, or the HD drawing alone
  do {
    Clock::time_point start = Clock::now();
    draw(picture.data());
    Clock::time_point plain_done = Clock::now();
    // The HD renderer takes the plain picture as input, so that is redrawn each round but left out
    // of the HD time.
    if (draw_hd && !draw_hd(picture.data(), hd.data(), k)) {
      std::printf("%-22s no HD picture\n", name);
      return 0;
    }
    spent += std::chrono::duration<double>(draw_hd ? Clock::now() - plain_done : plain_done - start).count();
    pictures++;
  } while (spent < budget);
  double ms = spent * 1e3 / double(pictures);
  double percent = 100.0 * ms / k_refresh_ms;
  std::printf("%-22s %7.3f ms a picture, %5.1f%% of a refresh (budget %.0f%%): %s\n", name, ms, percent, share,
              percent <= share ? "within" : "OVER");
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and falls back to one second per case.
  double budget = argc > 1 ? std::atof(argv[1]) : 1.0;
  if (budget <= 0) budget = 1.0;
  g_rom = s_image.data();
  g_rom_release = k_release_usa;
  prepare_title();
  time_case("title", budget, 5, title_screen_draw, nullptr, 0);
  time_case("title HD 4x", budget, 25, title_screen_draw, title_screen_draw_hd, 4);
  // Wipes game memory, so the title cases have to be finished by now. The two intro cases differ
  // in the phase passed here.
  prepare_intro(2);
  time_case("intro zoom", budget, 5, intro_screen_draw, nullptr, 0);
  time_case("intro zoom HD 4x", budget, 25, intro_screen_draw, intro_screen_draw_hd, 4);
  prepare_intro(10);
  time_case("intro mode-1 title", budget, 5, intro_screen_draw, nullptr, 0);
  return 0;
}
