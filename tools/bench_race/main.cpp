// The race renderer against its budgets, on one core: a plain picture within 0.8 ms (5%
// of a 16.6 ms refresh), the HD picture at k = 4 within 4 ms. The capture is fed by the
// test cartridge's race load as the game sends it; game memory is a busy race frame:
// a band every 6 lines, road columns turning line by line, the windows following the
// road, and 60 sprites (large and small) over the road.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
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
#include "host/game_memory.h"
#include "screens/present.h"
#include "screens/race_screen.h"
#include "video/assets.h"
#include "video/video_events.h"

using namespace race_view_measured;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double k_plain_ms = 0.8;
constexpr double k_hd_ms = 4.0;
constexpr uint16_t k_dp = 0x0100;
constexpr uint32_t k_oam = 0x1576;
constexpr uint32_t k_colour_rows = 0x6A35;
constexpr uint32_t k_strip = 0x230C;
constexpr uint32_t k_drawing = 0x3F00;
constexpr uint16_t k_band_colours[2] = {0x2C6C, 0x2B8C};
constexpr int k_first_band = 120;

// Reads the first k_rom_size bytes and exits if the file is shorter. It looks for no copier
// header, so the image has to start at byte 0.
std::vector<uint8_t> load_image(const char* path) {
  std::vector<uint8_t> image(k_rom_size, 0);
  FILE* f = std::fopen(path, "rb");
  if (!f || std::fread(image.data(), 1, image.size(), f) != image.size()) {
    std::fprintf(stderr, "bench_race: cannot read the cartridge %s\n", path);
    std::exit(1);
  }
  std::fclose(f);
  return image;
}

// The race load's notes, then one refresh's.
void load_race() {
  // The order follows the game's own load: drawings and maps first, then the uploads of a single
  // refresh, whose source tables are written to game memory before the calls that name them.
  shared_ram::race_track = 0;
  track_tiles_load(k_dp);
  decompress_to_vram(k_dp, 0x8F, 0x85F5, uint16_t(k_hud_font_vram));
  decompress_to_vram(k_dp, 0x9D, 0x9F2A, 0x0000);
  track_backdrop_load(k_dp);
  video_upload_vram(k_hud_strip_vram[0], 0x7E0000 | k_strip, k_hud_strip_bytes);
  video_upload_vram(k_hud_strip_vram[1], 0x7E0000 | k_strip, k_hud_strip_bytes);
  video_upload_cgram(0, 0x8D8B70, 64);
  decompress_to_vram(k_dp, 0x87, 0x8B3D, uint16_t(k_hud_map_vram));
  video_note_hud_run(1, 0x7E0F);
  video_write_vram_word(0x7E0F, uint16_t(0x2000 | k_hud_left_over_tile));
  // Sixteen bytes are one whole tile. A fill covering only part of it would not make an unknown
  // tile known.
  video_fill_vram(k_left_first, 0, 16);
  // Installs the race's handler as the refresh interrupt: a long jump opcode followed by its
  // target.
  shared_ram::nmi_opcode = shared_ram::k_long_jump;
  shared_ram::nmi_target = k_race_nmi;
  std::mt19937 rng(5);
  for (uint32_t s = 0; s < 128; s++) {
    uint32_t e = k_oam + 4 * s;
    bool on = s < 60;
    ram_wr8(e, uint8_t(rng()));
    ram_wr8(e + 1, uint8_t(on ? 40 + rng() % 150 : 240));
    ram_wr8(e + 2, 0);
    // The low bit extends the tile number, which is 0 in the byte before, to 256. The palette
    // cycles with s, so sprite 3 gets 0x37.
    ram_wr8(e + 3, uint8_t(0x30 | (s % 4) << 1 | 1));
    // The table after the 512 entry bytes packs four sprites into a byte, two bits each, so the
    // other bits have to be kept. Odd sprites get the size bit: sprite 1 adds 0x08 and sprite 3
    // adds 0x80.
    if (s % 2) ram_wr8(k_oam + 512 + s / 4, uint8_t(ram_rd8(k_oam + 512 + s / 4) | 2 << (2 * (s & 3))));
  }
  // 127 colours are the 254 bytes uploaded from this table further down.
  for (uint32_t i = 0; i < 127; i++) ram_wr16(k_colour_rows + 2 * i, uint16_t(i * 259));
  for (uint32_t i = 0; i < 64; i++) ram_wr8(k_drawing + i, uint8_t(rng()));
  // A tile takes 16 words, so these go to word addresses 0x1000 and 0x1100. The 64 bytes hold two
  // tiles, which fills 256, 257, 272 and 273.
  for (uint32_t t : {256u, 272u}) video_upload_vram(16 * t, 0x7E0000 | k_drawing, 64);
  video_upload_oam(0, 0x7E0000 | k_oam, k_oam_bytes);
  video_upload_cgram(k_car_colours_first, 0x93801E, 30);
  video_upload_cgram(k_race_colours_first, 0x7E0000 | k_colour_rows, 254);
  video_set_color(0, 0x1234);
  video_upload_vram(k_hud_strip_vram[0], 0x7E0000 | k_strip, k_hud_strip_bytes);
}

// A frame's tables as the race frame and the refresh work leave them.
void prepare_frame() {
  using namespace race_frame_ram;
  namespace cr = coproc_ram;
  shared_ram::race_fade.brightness() = 0x0C00;
  ram_wr8(0x01B0, 0xC2);
  ram_wr8(0x01B1, 0xB0);
  ram_wr8(0x01B2, 0xA1);
  int k = 0;
  // Bands start at 120, 126 and so on up to 216, which makes 17. k is then 17, and the zeros
  // written there end both lists.
  for (int line = k_first_band; line < 220; line += 6, k++) {
    ram_wr8(cr::band_lines + uint32_t(k), uint8_t(line));
    ram_wr8(cr::band_lines2 + uint32_t(k), uint8_t(line));
  }
  ram_wr8(cr::band_lines + uint32_t(k), 0);
  ram_wr8(cr::band_lines2 + uint32_t(k), 0);
  cr::buffer_parity = 0;
  // Runs after both band lists are ended and the buffer is chosen, as it merges what they hold at
  // that moment.
  race_bands_merge();
  // The offset of the last of 220 line entries, 4 bytes each: 876.
  cr::line_offset = 4 * 219;
  cr::line_offset2 = 4 * 219;
  for (uint32_t base : {cr::line_table, cr::line_table2})
    for (int y = 0; y < 220; y++) {
      ram_wr16(base + 4 * uint32_t(y), uint16_t(y * y / 7));
      ram_wr16(base + 4 * uint32_t(y) + 2, uint16_t(128 + (y - k_first_band) * 2 - y - 1));
    }
  shared_ram::player1.camera_height() = uint16_t(-80);
  // Has to follow the line tables and the camera height, from which the scroll lists are built.
  scroll_tables_build();
  ram_wr16(bg1_backdrop + backdrop_offset, 40);
  ram_wr16(bg2_backdrop + backdrop_offset, 40);
  bg1_list_taken = bg1_list;
  bg2_list_taken = bg2_list;
  // The flag is raised only around the take, and the lists it should see were assigned just
  // before.
  shared_ram::race_frame_flags = 1;
  race_screen_take_nmi(0x83CE);
  shared_ram::race_frame_flags = 0;
  // The tables above were built with parity 0; switching it now leaves them as the finished buffer
  // while the other one would be next.
  cr::buffer_parity = 1;
  band_start_shown = band_start;
  stream1_shown = k_band_colours[0];
  stream3_shown = k_band_colours[1];
  for (uint32_t layer = 0; layer < 2; layer++)
    for (uint32_t i = 0; i < 4 * 64; i++) ram_wr16(k_band_colours[layer] + 2 * i, uint16_t(0x0421 * (i % 31) + layer));
  track_ram::colour_above = 0x7C1F;
  for (uint32_t i = 0; i < 13; i++) ram_wr8(0x4CCC + i, rom_byte(race_view_measured::k_window_header + i));
  // Replaces the two table addresses inside the header just copied, at its bytes 4 and 7, so the
  // copy has to come first.
  ram_wr16(0x4CD0, k_window_tables[0]);
  ram_wr16(0x4CD3, uint16_t(k_window_tables[0] + race_view_measured::k_window_second));
  // The window widens down the picture, from 100 to 150 in the first row to 29 to 221 in the last.
  // Both left and right pairs get the same edges.
  for (uint32_t i = 0; i < 216; i++) {
    uint8_t left = uint8_t(100 - i / 3), right = uint8_t(150 + i / 3);
    const uint8_t w[4] = {left, right, left, right};
    for (uint32_t b = 0; b < 4; b++) ram_wr8(k_window_tables[0] + 4 * i + b, w[b]);
  }
}

// Returns the mean over count runs, which must be at least 1. It takes a plain function pointer,
// so the lambdas passed in can't capture and reach the pictures as globals.
double time_ms(int count, void (*run)()) {
  auto start = Clock::now();
  for (int i = 0; i < count; i++) run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / count;
}

std::vector<uint32_t> s_picture(k_picture_pixels);
// At k = 4 each picture pixel becomes 4 x 4, hence 16 times the size.
std::vector<uint32_t> s_hd(16 * size_t(k_picture_pixels));

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : ZORVEK_TEST_CARTRIDGE;
  int count = argc > 2 ? std::atoi(argv[2]) : 2000;
  if (count <= 0) count = 1;
  static std::vector<uint8_t> image = load_image(path);
  g_rom = image.data();
  g_rom_release = k_release_usa;
  // The cartridge must be in place before this, and the assets must be set up before load_race,
  // whose uploads feed the capture.
  assets_init();
  load_race();
  prepare_frame();
  // Stops here if the prepared state isn't accepted as a race, since the times would then say
  // nothing about drawing one.
  if (!race_screen_active()) {
    std::fprintf(stderr, "bench_race: the race's capture is not complete\n");
    return 1;
  }
  // One untimed picture first, so that work needed only once after loading stays out of the mean.
  race_screen_draw(s_picture.data());
  double plain = time_ms(count, [] { race_screen_draw(s_picture.data()); });
  std::printf("race picture: %.4f ms (budget %.1f ms): %s\n", plain, k_plain_ms, plain <= k_plain_ms ? "within" : "OVER");
  // The HD picture gets about a tenth of the runs, 201 for the default 2000; the + 1 keeps the
  // count above zero for small arguments.
  double hd = time_ms(count / 10 + 1, [] { race_screen_draw_hd(s_picture.data(), s_hd.data(), 4); });
  std::printf("race HD picture at 4x: %.4f ms (budget %.1f ms): %s\n", hd, k_hd_ms, hd <= k_hd_ms ? "within" : "OVER");
  // Going over either budget makes the exit status 1, so a script can tell without reading the
  // output.
  return plain <= k_plain_ms && hd <= k_hd_ms ? 0 : 1;
}
