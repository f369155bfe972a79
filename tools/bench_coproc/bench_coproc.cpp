// One race frame of road work, many times: the main and the second road projected over
// all their rows with the layers' scroll lists and the merged band list, the road window
// table, and 20 cars drawn as sprite parts. Prints the
// time per frame and its share of a display refresh.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/coproc_ram.h"
#include "game/track_ram.h"

using namespace coproc_ram;
using namespace track_ram;

// Stays zero except for the depth table that track_prepare writes.
static uint8_t s_image[k_rom_size];

// Builds the ROM table and the track rings that the road work reads, so it has to run once before
// the first frame.
static void track_prepare() {
  for (int step = 0; step <= 0x0E00; step += 2) {
    // Flat at 0x7FFF up to step 128, then falling as 1 / step: 16383 at step 256 and 1170 at
    // 0x0E00. The flat part also avoids dividing by zero.
    int z = step <= 128 ? 0x7FFF : 0x7FFF * 128 / step;
    s_image[rom_bus_offset(0x83ACEC + step)] = uint8_t(z);
    s_image[rom_bus_offset(0x83ACEC + step + 1)] = uint8_t(z >> 8);
  }
  g_rom = s_image;
  std::memset(g_ram, 0, k_ram_size);
  // Offsets are in bytes, so a ring gets 32 16-bit entries. Curves vary within -100 to 99 and
  // heights within -20 to 19, while the edges stay 400 apart.
  for (int i = 0; i < 64; i += 2) {
    ram_wr16(ring_curve + i, uint16_t((i * 37) % 200 - 100));
    ram_wr16(ring_height + i, uint16_t((i * 13) % 40 - 20));
    ram_wr16(ring_left + i, uint16_t(-200));
    ram_wr16(ring_right + i, 200);
    ram_wr16(ring_colour + i, uint16_t(8 * (i & 7)));
  }
  for (int i = 0; i < 512; i += 2) ram_wr16(colour_rows + i, uint16_t(i * 61));
}

// Needs the rows projected by race_road_frame in the same frame. The object calls depend on their
// order: list opened and sized, window given, cars added, list ended, then the high table taken.
static void cars_draw(int frame) {
  static const int16_t k_window[7] = {128, 0, 0, -64, 320, 4, 220};
  coproc_list_open();
  coproc_list_sizes();
  coproc_objects_begin(k_window);
  CoprocSprite out[2];
  for (int car = 0; car < 20; car++) {
    // Cars sit on rows 1 to 20, and the row behind each is read too, which gives pairs of y and x
    // values to place the car between.
    int k = 1 + car;
    CoprocCar c{int16_t(ram_rd16(rows_sy + 2 * k) + 168), 0x9000, 0, uint8_t(frame + car * 13),
                int16_t(ram_rd16(rows_y + 2 * k + 2)), int16_t(ram_rd16(rows_y + 2 * k)),
                int16_t(ram_rd16(rows_x + 2 * k + 2)), int16_t(ram_rd16(rows_x + 2 * k)),
                ram_rd16(rows_z + 2 * k), int16_t(car * 40 - 400)};
    coproc_objects_car(c);
    coproc_objects_car_tail(-20, 0x3000);
    // Six parts in two columns and three rows: p = 5 is at -32, 16. With the four below, a car
    // asks for 10 parts, or 200 a frame; out is overwritten since only the time matters.
    for (int p = 0; p < 6; p++) coproc_objects_part(uint16_t(2 * p), int16_t(-16 * (p / 2)), int16_t(16 * (p % 2)), out);
    coproc_objects_list_end();
    for (int p = 0; p < 4; p++) coproc_objects_part(uint16_t(40 + p), -40, int16_t(8 * p), out);
    coproc_objects_list_end();
  }
  coproc_objects_end();
  uint8_t high[32];
  coproc_high_table(high);
}

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 20000;
  if (frames <= 0) frames = 1;
  track_prepare();
  unsigned lines = 0;
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; f++) {
    buffer_parity = uint16_t(f & 1);
    player_row = uint16_t(f >> 3);
    // The 8-bit fraction wraps after eight frames, just as player_row steps on: frame 7 has 224,
    // frame 8 has 0 on the next row. The position therefore moves forward evenly.
    player_fraction = uint8_t(f * 32);
    race_road_frame();
    road_rows_stream();
    cars_draw(f);
    // Summed and printed so that two runs with the same frame count can be compared for equal
    // work.
    lines += projected_rows_x2;
  }
  auto end = std::chrono::steady_clock::now();
  double ns = std::chrono::duration<double, std::nano>(end - start).count() / frames;
  std::printf("%d frames, %.0f ns per race frame (%.3f%% of a 16.64 ms refresh; %u rows)\n", frames, ns,
              ns / 16.64e6 * 100.0, lines);
  return 0;
}
