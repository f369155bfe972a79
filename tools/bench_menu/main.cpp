// The menu renderer against its budget, on one core: a picture within 2% of a 16.6 ms
// refresh. Game memory and the captured blocks are filled as the busiest refresh of each
// screen leaves them: text in every cell of the map, every band glowing and the odd ones
// moved, the cursor frame in all its slots, a dimmed picture.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "cartridge/rom.h"
#include "game/shared_ram.h"
#include "host/game_memory.h"
#include "screens/menu_screen.h"
#include "screens/menu_screen_ram.h"
#include "screens/present.h"
#include "video/assets.h"
#include "video/palette.h"

using namespace menu_screen_ram;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double k_refresh_ms = 16.6;
constexpr double k_share = 2;

// The fixed seed gives the same screens on each run. All the cases draw from this one sequence, so
// reordering or adding a case changes the data of those after it.
std::mt19937 s_rng(7);
// Owns the bytes that g_assets points to. Resizing a block later may move it, so its pointer and
// size must then be set again.
std::vector<uint8_t> s_blocks[k_asset_count];

// Fills a block with random bytes and publishes it as a captured asset. The pointer is taken after
// assign, which may reallocate, and the generation is raised to mark the content as new.
void use_block(int row, size_t size) {
  s_blocks[row].assign(size, 0);
  for (uint8_t& b : s_blocks[row]) b = uint8_t(s_rng());
  g_assets[row].data = s_blocks[row].data();
  g_assets[row].size = uint32_t(size);
  g_assets[row].generation++;
}

// Sets up the memory for one screen; the VS screen, n = 6, has its row outside the table. The row
// must allow at least one palette from 0 to 7, because the search below runs down from 7 until it
// finds one, and text_count must not be 0.
void prepare(int n) {
  const MenuScreenRow& row = n == 6 ? menu_screen_vs_row : menu_screen_table[n];
  for (uint32_t i = 0; i < 256; i++) palette_set(i, uint16_t(s_rng() & 0x7FFF));
  shared_ram::screen_fade.brightness() = 0x0C00;
  // Every cell holds a character of the row's font, in its last allowed palette.
  uint32_t palette = 7;
  while (!(row.text_palettes >> palette & 1)) palette--;
  for (uint32_t i = 0; i < 32 * 32; i++) {
    uint32_t tile = row.text_first + s_rng() % row.text_count;
    // The palette sits in bits 10 to 12 above the tile number: palette 7 with tile 5 gives 0x3C05.
    // A tile number of 1024 or more would spill into the palette.
    ram_wr16(k_text_map + 2 * i, uint16_t(0x2000 | palette << 10 | tile));
  }
  // Both tables hold a line count followed by a value, and the first band has a height of its own.
  // Odd bands are moved by 4, even ones by 0, so neighbouring bands differ.
  for (uint32_t k = 0; k < k_bands; k++) {
    ram_wr8(k_centring_table + k_centring_entry_bytes * k, k == 0 ? k_first_band_lines : k_band_lines);
    ram_wr16(k_centring_table + k_centring_entry_bytes * k + 1, uint16_t(k & 1 ? 4 : 0));
    ram_wr8(k_glow_table + k_glow_entry_bytes * k, k == 0 ? k_first_band_lines : k_band_lines);
    ram_wr8(k_glow_table + k_glow_entry_bytes * k + 1, uint8_t(0xE0 | k));
  }
  // A line count of 0 ends each table after its last band.
  ram_wr8(k_centring_table + k_centring_entry_bytes * k_bands, 0);
  ram_wr8(k_glow_table + k_glow_entry_bytes * k_bands, 0);
  // The objects: every measured slot in use, spread over the picture.
  for (uint32_t s = 0; s < k_object_count; s++) ram_wr16(k_object_used + 2 * s, 0);
  // A negative block means that this screen has no objects; the cleared slots are then already
  // right.
  if (row.obj_block < 0) return;
  // The top bit of obj_used tells the two object kinds apart. Small ones take random tiles and the
  // flips, large ones step through the even tiles 0 to 10 without flips.
  bool small = row.obj_used & 0x8000;
  for (uint32_t s = row.obj_slot_first; s < row.obj_slot_end; s++) {
    ram_wr16(k_object_used + 2 * s, row.obj_used);
    ram_wr16(k_object_x + 2 * s, uint16_t(s_rng() % 512));
    ram_wr16(k_object_y + 2 * s, uint16_t(s_rng() % 224));
    uint32_t tile = small ? s_rng() % row.obj_count : 2 * (s % 6);
    // The slot's low two bits become bits 14 and 15, so four successive slots show the four flip
    // combinations: slot 1 gives 0x4000 and slot 3 gives 0xC000.
    uint16_t flips = small ? uint16_t((s & 3) << 14) : 0;
    ram_wr16(k_object_attr + 2 * s, uint16_t(flips | row.obj_priority << 12 | tile));
  }
}

// Draws the prepared screen until the time budget is spent and prints the mean. The loop body runs
// at least once, so even a budget of 0, which atof also returns for text that isn't a number,
// leaves a valid average.
void time_case(const char* name, int n) {
  static std::vector<uint32_t> picture(k_picture_pixels);
  double budget = 1.0;
  if (const char* s = std::getenv("ZORVEK_BENCH_SECONDS")) budget = std::atof(s);
  size_t pictures = 0;
  double spent = 0;
  do {
    Clock::time_point start = Clock::now();
    menu_screen_draw(n, picture.data());
    // Adds up only the drawing itself, leaving the loop's own work out of the mean.
    spent += std::chrono::duration<double>(Clock::now() - start).count();
    pictures++;
  } while (spent < budget);
  double ms = spent * 1e3 / double(pictures);
  // The 2% share of 16.6 ms comes to 0.332 ms a picture.
  double percent = 100.0 * ms / k_refresh_ms;
  std::printf("%-16s %7.3f ms a picture, %5.2f%% of a refresh (budget %.0f%%): %s\n", name, ms, percent, k_share,
              percent <= k_share ? "within" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  // Replaces a value already in the environment, so the argument wins when time_case reads the
  // variable.
  if (argc > 1) setenv("ZORVEK_BENCH_SECONDS", argv[1], 1);
  // No cartridge is loaded: the image is zeros, and the drawings come from the blocks filled
  // below. It is static so that g_rom stays valid.
  static std::vector<uint8_t> image(k_rom_size, 0);
  g_rom = image.data();
  g_rom_release = k_release_usa;
  use_block(MENU_BG_DRAWINGS, 13120);
  std::vector<uint8_t>& arrangement = s_blocks[MENU_BG_ARRANGEMENT];
  arrangement.assign(1728, 0);
  // Filled by hand instead of through use_block, whose random bytes would give indexes that are
  // too large. Entries take two bytes; the low one stays below 205 and the high one stays 0.
  for (size_t i = 0; i < arrangement.size(); i += 2) arrangement[i] = uint8_t(s_rng() % 205);
  g_assets[MENU_BG_ARRANGEMENT].data = arrangement.data();
  g_assets[MENU_BG_ARRANGEMENT].size = uint32_t(arrangement.size());
  g_assets[MENU_BG_ARRANGEMENT].generation++;
  for (int row : {TITLE_TEXT_DRAWINGS, TITLE_OBJ_DRAWINGS, PASSWORD_TEXT_DRAWINGS, MENU_TEXT_A, MENU_TEXT_B,
                  MENU_CURSOR_DRAWINGS, VS_BG_DRAWINGS})
    use_block(row, k_asset_facts[row].bytes);
  std::vector<uint8_t>& panels = s_blocks[VS_PANELS_ARRANGEMENT];
  panels.assign(1792, 0);
  for (size_t i = 0; i < panels.size(); i += 2) {
    panels[i] = uint8_t(s_rng() % 134);
    // The high byte becomes 0, 4, 8 or 12, which puts a value from 0 to 3 into bits 10 and 11 of
    // the entry.
    panels[i + 1] = uint8_t((s_rng() % 4) << 2);
  }
  g_assets[VS_PANELS_ARRANGEMENT].data = panels.data();
  g_assets[VS_PANELS_ARRANGEMENT].size = uint32_t(panels.size());
  g_assets[VS_PANELS_ARRANGEMENT].generation++;
  const struct {
    const char* name;
    int n;
  } cases[] = {{"options", 3}, {"password entry", 5}, {"title card", 0}, {"vs", 6}};
  // Preparing comes right before timing, because the next prepare overwrites the palette, maps and
  // objects of the screen before it.
  for (const auto& c : cases) {
    prepare(c.n);
    time_case(c.name, c.n);
  }
  return 0;
}
