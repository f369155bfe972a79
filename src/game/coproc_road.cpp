// The race's side of the road coprocessor (player 1's view): each frame it projects the
// road's rows ahead of the car, writes the line tables the scroll lists are built from,
// the band lines and colours of the raster work, the projected rows the sprites stand
// on, and the road window table.
#include <algorithm>

#include "cartridge/rom.h"
#include "game/coproc.h"
#include "game/coproc_ram.h"
#include "game/track_ram.h"
#include "game/race_frame.h"
#include "game/race_frame_ram.h"
#include "game/platform.h"

using namespace coproc_ram;
using namespace track_ram;

namespace {

inline constexpr uint32_t k_row_scales = 0x83ACEC;  // scale by step: $7FFF is one
inline constexpr int k_step_row = 128;               // steps per road row
inline constexpr int k_step_end = 0x0E00;            // 28 rows at most
inline constexpr int k_camera_height = 51;           // screen line of the road under the camera
inline constexpr int k_lowest_line = -165;           // the road reaches up to screen line 4
inline constexpr int k_screen_line_0 = 168;          // screen line of road line 0
inline constexpr int k_window_lines = 216;           // screen lines 4-219
// The colour cycle pointer's two stops, 17 bytes apart in bank $83; the pointer is kept
// as the loaded release's address, so both stops go through the release map.
inline constexpr uint32_t k_colour_cycle_first = 0x83A411;
inline constexpr uint32_t k_colour_cycle_last = 0x83A422;
inline constexpr uint16_t k_colour_cycle_step = 17;

// Buffers by the parity of $00B4: the raster work reads one half while the frame
// writes the other.
struct RoadBuffers {
  uint16_t line_offset;  // line table offset of the bottom line
  int band_count;        // entries of the band-line list; its end mark sits there
  uint16_t colours1;     // top of the main road's colour table
  uint16_t colours2;     // and of the second road's
};
const RoadBuffers k_buffers[2] = {
    {0x06BC, 34, 0x2C6C, 0x2B8C},  // $00B4 clear
    {0x0D7C, 68, 0x2E2C, 0x2D4C},  // $00B4 set
};
// The second road's lines lie 864 bytes below the main road's: the four tables fill
// $0796-$1515 (second road and main road of one half, then of the other).
inline constexpr uint16_t k_road2_line_shift = 0x0A20;

const RoadBuffers& buffers() { return k_buffers[buffer_parity != 0]; }

inline int16_t ram_s16(uint32_t index) { return int16_t(ram_rd16(index)); }
inline void ram_ws16(uint32_t index, int32_t v) { ram_wr16(index, uint16_t(v)); }

inline uint16_t ring_entry(uint16_t row) { return uint16_t(row * 2) & ring_index_mask; }

// The lateral word's high half, one unit nearer the road's middle.
int16_t toward_zero(int16_t v) { return int16_t(v - (v > 0) + (v < 0)); }

// The start block words both roads share: the road's line offset under the camera, the
// screen's limits, the car's lateral position and where the road's lines go.
void road_block(int16_t block[11], int16_t offset, uint16_t line_offset_at) {
  const int16_t words[11] = {0,   int16_t(offset + k_camera_height), k_camera_height, k_lowest_line,
                             191, 220, int16_t(player_lateral_lo), toward_zero(int16_t(player_lateral_hi)),
                             384, int16_t(line_offset_at), 192};
  std::copy(words, words + 11, block);
}

// Screen line of the highest line a row emits (the start of its colour band).
uint8_t band_line(int16_t sy) { return uint8_t(k_screen_line_0 + std::max(int(sy), k_lowest_line) + 1); }

// The row's colours go just below the colour pointer: faded by distance, or as they are
// while the track asks for unfaded colours.
void road_colours(uint16_t row_colour, int step) {
  if (int16_t(track_setting) < 0) {
    uint16_t ptr = uint16_t(colour_ptr - 8);
    for (int i = 0; i < 4; i++) ram_wr16(ptr + 2 * i, ram_rd16(uint16_t(colour_rows + row_colour + 2 * i)));
    colour_ptr = ptr;
  } else {
    road_colour_object_at(uint16_t(colour_rows), row_colour, k_row_scales + uint32_t(step));
  }
}

// Copies a row's lines into a line table (horizontal scroll, then vertical) and gives
// the row its band line and colours.
void road_row_out(uint32_t table, const CoprocLine* lines, int n, int16_t sy, uint32_t bands, int* counter,
                  uint16_t row_colour, int step) {
  int written = std::min(n, k_coproc_line_cap);
  for (int j = 0; j < written; j++) {
    uint16_t at = uint16_t(table + lines[j].ptr);
    ram_wr16(at, uint16_t(lines[j].hscroll));
    ram_wr16(uint16_t(at + 2), uint16_t(lines[j].vscroll));
  }
  *counter -= 1;
  ram_wr8(bands + uint32_t(*counter), band_line(sy));
  road_colours(row_colour, step);
}

}  // namespace

void road_colour_object_at(uint16_t source, uint16_t offset, uint32_t table) {
  uint16_t t = rom_word(table);
  uint16_t ptr = uint16_t(colour_ptr - 8);
  for (int i = 0; i < 4; i++) {
    uint16_t far_colour = ram_rd16(uint16_t(source + offset + 2 * i));
    uint16_t near_colour = ram_rd16(uint16_t(source + offset + 256 + 2 * i));
    ram_wr16(uint16_t(ptr + 2 * i), coproc_colour_blend(far_colour, t, near_colour));
  }
  colour_ptr = ptr;
}

void road_edge_send(CoprocRoad* state, uint16_t z, int ring_index) {
  uint16_t next = uint16_t(ring_index + 2) & ring_index_mask;
  int16_t change = int16_t(ram_s16(ring_shift + next) - ram_s16(ring_shift + uint32_t(ring_index)));
  coproc_road_edge(state, CoprocRoadEdge{z, change, 0});
}

void road_rows_project() {
  if (int16_t(road_offset) < 0)
    platform_unported("$85:B54B: the road with $0242 negative (never run; the native road unmeasured there)");
  const RoadBuffers& buf = buffers();
  uint32_t mark = band_lines + uint32_t(buf.band_count);
  int counter = buf.band_count;
  ram_wr16(mark, 220);  // a band line past the screen: the list ends here while it is built
  colour_ptr = buf.colours1;

  // The camera stands a fraction of a row into the player's row: g steps of 128.
  uint16_t row = player_row;
  uint16_t e0 = ring_entry(row);
  int32_t curve = ram_s16(ring_curve + e0);
  int32_t height = ram_s16(ring_height + e0);
  horizon_drift = uint16_t((curve * -1024 + 0x8000) >> 16);
  int32_t g = (player_fraction >> 1) & 0x7E;
  int16_t rise = int16_t(int16_t(edge_slope) - ((height * g * 128) >> 14));
  camera_rise = uint16_t(rise);
  // The curve already passed in the player's row, and the first row's nearer distance.
  int32_t dx0 = -(curve * g * 2);
  int32_t dy0 = int32_t(rise) * 256;
  int32_t x_first = int32_t((int64_t(dx0) * (k_step_row - g)) >> 7);
  int16_t first[3] = {int16_t((int32_t(rise) * (k_step_row - g)) >> 7), int16_t(x_first),
                      int16_t(x_first >> 16)};
  int16_t block[15];
  road_block(block, int16_t(road_offset), buf.line_offset);
  block[11] = int16_t(dy0);
  block[12] = int16_t(dy0 >> 16);
  block[13] = int16_t(dx0);
  block[14] = int16_t(dx0 >> 16);
  CoprocRoad road;
  coproc_road_start(&road, block);

  CoprocLine lines[k_coproc_line_cap];
  int k = 1;
  for (int step = k_step_row - g; step < k_step_end; step += k_step_row, k++) {
    uint16_t z = rom_word(k_row_scales + uint32_t(step));
    uint16_t cur = ring_entry(uint16_t(row + k - 1));
    uint16_t next = ring_entry(uint16_t(row + k));
    CoprocRoadRow r{ram_s16(ring_height + next), ram_s16(ring_curve + next), ram_s16(ring_width + cur)};
    int16_t out[4];
    int n = coproc_road_row(&road, z, k == 1 ? first : nullptr, r, out, lines, k_coproc_line_cap);
    ram_ws16(rows_x + 2 * k, out[0]);
    ram_ws16(rows_sx + 2 * k, out[1]);
    ram_ws16(rows_y + 2 * k, out[2]);
    ram_ws16(rows_sy + 2 * k, out[3]);
    ram_wr16(rows_z + 2 * k, z);
    ram_ws16(rows_step + 2 * k, step);
    if (n > 0)
      road_row_out(line_table, lines, n, out[3], band_lines, &counter, ram_rd16(ring_colour + cur), step);
    if (ram_rd16(ring_flags + next) & 0x8000) road_edge_send(&road, z, next);
  }

  ram_wr16(mark, 0);
  projected_rows_x2 = uint16_t((k - 1) * 2);
  row_counter = uint16_t(counter);
  colours_start = colour_ptr;
  line_offset = buf.line_offset;
}

void road_rows_project2() {
  // The second road lies off the main one by the fork's second value under the car.
  uint16_t row = player_row;
  uint16_t e0 = ring_entry(row);
  uint16_t e1 = uint16_t(e0 + 2) & ring_index_mask;
  int32_t f = (int32_t(player_fraction) << 7) & 0x7F80;
  int32_t v0 = ram_s16(ring_second + e0);
  int32_t v1 = ram_s16(ring_second + e1);
  int16_t offset = int16_t(road_offset);
  int16_t offset2 = int16_t(offset + v0 + (((v1 - v0) * 2 * f) >> 16));
  road2_offset = uint16_t(offset2);
  if (offset2 < 0)
    platform_unported("$85:B96F: the second road with $1EF2 negative (never run; the native road unmeasured there)");

  const RoadBuffers& buf = buffers();
  uint32_t mark = band_lines2 + uint32_t(buf.band_count);
  int counter = buf.band_count;
  ram_wr16(mark, 220);
  colour_ptr = buf.colours2;
  uint16_t line_offset_2 = uint16_t(buf.line_offset - k_road2_line_shift);
  int16_t block[11];
  road_block(block, offset2, line_offset_2);
  CoprocRoad road;
  coproc_road2_start(&road, block);

  // Entry 0 holds the second road's offsets from the main one; the sprite walk adds the
  // main road's entry 0 to them.
  ram_wr16(rows2_x, 0);
  ram_ws16(rows2_y, int32_t(offset2) - offset);
  CoprocLine lines[k_coproc_line_cap];
  int rows = projected_rows_x2 / 2;
  for (int k = 1; k <= rows; k++) {
    uint16_t cur = ring_entry(uint16_t(row + k - 1));
    int16_t y1 = int16_t(ram_s16(rows_y + 2 * k) - offset + offset2);
    int16_t x1 = ram_s16(rows_x + 2 * k);
    CoprocRoad2Row r{ram_rd16(rows_z + 2 * k), 0, y1, 0, x1, ram_s16(ring_width + cur)};
    int16_t out[2];
    int n = coproc_road2_row(&road, r, out, lines, k_coproc_line_cap);
    ram_ws16(rows2_x + 2 * k, x1);
    ram_ws16(rows2_sx + 2 * k, out[0]);
    ram_ws16(rows2_y + 2 * k, y1);
    ram_ws16(rows2_sy + 2 * k, out[1]);
    if (n > 0)
      road_row_out(line_table2, lines, n, out[1], band_lines2, &counter, ram_rd16(ring_colour + cur),
                   ram_s16(rows_step + 2 * k));
  }

  ram_wr16(mark, 0);
  row_counter2 = uint16_t(counter);
  colours_start2 = colour_ptr;
  line_offset2 = line_offset_2;
}

void road_window_row(CoprocWindow* window, int k) {
  uint16_t e = ring_entry(uint16_t(player_row + k));
  int16_t row[k_wrow_words] = {};
  // Both windows follow the road under the car (see road_rows_stream).
  row[k_wrow_line1] = ram_s16(rows_sy + 2 * uint32_t(k));
  row[k_wrow_line2] = row[k_wrow_line1];
  row[k_wrow_z] = ram_s16(rows_z + 2 * uint32_t(k));
  row[k_wrow_shift] = ram_s16(ring_shift + e);
  row[k_wrow_step] = ram_s16(rows_step + 2 * uint32_t(k));
  row[k_wrow_left] = ram_s16(ring_left + e);
  row[k_wrow_right] = ram_s16(ring_right + e);
  CoprocWindowLine lines[2][k_window_lines];
  CoprocWindowLine* buffers[2] = {lines[0], lines[1]};
  int counts[2];
  coproc_window_row(window, row, buffers, counts, k_window_lines);
  uint16_t table = window_table;
  for (int i = 0; i < 2; i++) {
    for (int j = 0; j < std::min(counts[i], k_window_lines); j++) {
      uint16_t at = lines[i][j].ptr;
      if (uint16_t(at - table) >= 4 * k_window_lines) continue;  // only inside this frame's table
      ram_wr8(at, uint8_t(lines[i][j].pair >> 8));  // left edge, then right
      ram_wr8(uint16_t(at + 1), uint8_t(lines[i][j].pair));
    }
  }
}

void road_rows_stream() {
  uint16_t table = buffer_parity != 0 ? window_table_a : window_table_b;
  for (int i = 0; i < k_window_lines; i++) {
    // Closed: window 1 from 255 to 0 (nothing), window 2 from 0 to 255.
    ram_wr16(uint16_t(table + 4 * i), 0x00FF);
    ram_wr16(uint16_t(table + 4 * i + 2), 0xFF00);
  }
  window_table = table;

  static const int16_t k_fixed7[20] = {255, 255, 255, 255, 0,   0,   0,   0,   166, 166,
                                       166, 166, 165, 165, 167, 167, 129, 127, 129, 127};
  uint16_t e = ring_entry(player_row);
  int16_t block[k_win_block_words] = {};
  std::copy(k_fixed7, k_fixed7 + 20, block);
  block[k_win_base1] = 127;
  block[k_win_base2] = 127;
  uint16_t bottom = uint16_t(table + 4 * (k_window_lines - 1));
  block[k_win_ptr1] = int16_t(bottom);
  block[k_win_ptr2] = int16_t(bottom + 2);
  block[k_win_floor1] = k_lowest_line;
  block[k_win_floor2] = k_lowest_line;
  // The windows are the road under the car, on both of the command's roads: while a
  // fork shows the second road ($1EF2 off $0242 by the second segment value) the window
  // still takes the main road's offset and lines, as the command was only ever given
  // one road.
  block[k_win_road1] = int16_t(road_offset);
  block[k_win_road2] = int16_t(road_offset);
  block[k_win_lateral] = int16_t(player_lateral_hi);
  block[k_win_line1] = k_camera_height;
  block[k_win_shift] = int16_t(shift_under_car);
  block[k_win_line2] = k_camera_height;
  block[k_win_right1] = ram_s16(ring_right + e);
  block[k_win_left1] = ram_s16(ring_left + e);
  block[k_win_right2] = ram_s16(ring_right + e);
  block[k_win_left2] = ram_s16(ring_left + e);
  CoprocWindow window;
  coproc_window_begin(&window, block);

  int rows = projected_rows_x2 / 2;
  for (int k = 1; k <= rows; k++) {
    road_window_row(&window, k);
    if (ram_rd16(ring_flags + ring_entry(uint16_t(player_row + k))) & 1) road_window_row(&window, k);
  }

  // Above the farthest row the windows keep that row's edges up to the top of the road.
  for (int i = 0; i < 2; i++) {
    uint16_t start = uint16_t(bottom + 2 * i);
    uint16_t last = uint16_t(window.edge[i].ptr + 4);
    if (last == uint16_t(start + 4) || uint16_t(last - table) >= 4 * k_window_lines) continue;  // nothing written
    uint8_t left = ram_rd8(last), right = ram_rd8(uint16_t(last + 1));
    for (uint16_t at = uint16_t(table + 2 * i); at != last; at = uint16_t(at + 4)) {
      ram_wr8(at, left);
      ram_wr8(uint16_t(at + 1), right);
    }
  }

  if (coproc_window_end(&window) != 0) {
    window_settings_a = 0xB0C8;
    window_settings_b = 0x2021;
    window_settings_c = 0x8242;
  } else {
    window_settings_a = 0xB0C2;
    window_settings_b.lo() = 0xA1;
    window_settings_b.hi() = uint8_t(window_colour_1);
    window_settings_c.lo() = uint8_t(window_colour_2);
    window_settings_c.hi() = uint8_t(window_colour_3);
  }

  uint16_t cycle = colour_cycle;
  uint16_t first = uint16_t(zorvek_rom(k_colour_cycle_first));
  uint16_t last = uint16_t(zorvek_rom(k_colour_cycle_last));
  colour_cycle = uint16_t(cycle >= last ? first : cycle + k_colour_cycle_step);
}

namespace {

// What the refresh work takes from a finished frame.
void road_frame_hand_over() {
  using namespace race_frame_ram;
  bg1_list_taken = bg1_list;
  bg2_list_taken = bg2_list;
  stream1_taken = colours_start;
  stream3_taken = colours_start2;
  backdrop_offset_taken = backdrop_offset;
}

}  // namespace

void race_road_frame() {
  road_rows_project();
  road_rows_project2();
  scroll_tables_build();
  road_frame_hand_over();
  race_bands_merge();
}

void race_road_frame_alt() {
  // A race's first frame: the refresh work has taken nothing yet, so its own copies get
  // this frame's values as well and show a whole road from the first refresh.
  using namespace race_frame_ram;
  race_road_frame();
  stream1_shown = stream1_taken;
  stream3_shown = stream3_taken;
  backdrop_offset_shown = backdrop_offset_taken;
  band_start_shown = band_start;
}
