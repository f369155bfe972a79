// The race frame's tables for the refresh work: each road layer's scroll list, written as
// an indirect line list (a count byte and a data address per entry) from the bottom of
// the screen upward, and the two roads' band lines merged into the one band list the
// raster work follows down the screen.
#include "game/race_frame.h"

#include <algorithm>

#include "cartridge/rom.h"
#include "game/coproc_ram.h"
#include "game/race_frame_ram.h"
#include "game/platform.h"
#include "game/title_ram.h"

using namespace race_frame_ram;

namespace {
constexpr uint16_t at(const RamWord& w) { return uint16_t(w.index); }
constexpr uint16_t at(uint32_t index) { return uint16_t(index); }
}  // namespace

const ScrollHalf k_halves0[2] = {
    {at(bg1_list), at(coproc_ram::road_offset), at(coproc_ram::row_counter), coproc_ram::band_lines,
     at(coproc_ram::line_offset), at(coproc_ram::line_table), at(bg1_backdrop), at(bg1_backdrop + 2)},
    {at(bg2_list), at(coproc_ram::road2_offset), at(coproc_ram::row_counter2), coproc_ram::band_lines2,
     at(coproc_ram::line_offset2), at(coproc_ram::line_table2), at(bg2_backdrop), at(bg2_backdrop + 2)},
};

const BandsView k_bands_views[2] = {
    {at(coproc_ram::row_counter), at(coproc_ram::row_counter2), coproc_ram::band_lines, coproc_ram::band_lines2,
     at(coproc_ram::buffer_parity), at(band_start), at(mode_heads), at(merged_lines), at(merged_masks)},
    {at(view2_row_counter), at(view2_row_counter2), view2_band_lines, view2_band_lines2, at(view2_buffer_parity),
     at(band_start2), at(view2_mode_heads), at(view2_merged_lines), at(view2_merged_masks)},
};

namespace {

inline constexpr int k_list_lines = 216;  // screen lines 4-219
inline constexpr int k_count_max = 127;   // lines one count byte holds
inline constexpr uint8_t k_repeat = 0x80; // the data advances 4 bytes a line
inline constexpr int k_run_step = 4;

// The per-line scroll tables of bank $83, and the lifted bottom's single value; the list
// holds their low words, read through bank $83.
inline constexpr uint32_t k_table_bank = 0x830000;
uint16_t table83(uint16_t offset) { return uint16_t(zorvek_rom(k_table_bank | offset)); }
inline constexpr uint16_t k_lifted = 0xA5D8;
inline constexpr uint16_t k_sky = 0xA5DC;
inline constexpr uint16_t k_sky_more = 0xA7D8;  // the sky's lines past the first 127
inline constexpr uint16_t k_below_backdrop = 0xA968;

void list_entry(uint16_t* pos, int count, uint16_t address) {
  *pos = uint16_t(*pos - 3);
  ram_wr8(*pos, uint8_t(count));
  ram_wr16(uint16_t(*pos + 1), address);
}

// A run whose data advances a line at a time. One count byte holds 127 lines, so a longer
// run continues in a second entry for its lower lines (written first, the list being
// built upward).
void list_run(uint16_t* pos, int lines, uint16_t address) {
  if (lines > k_count_max) {
    list_entry(pos, (lines - k_count_max) | k_repeat, uint16_t(address + k_count_max * k_run_step));
    lines = k_count_max;
  }
  list_entry(pos, lines | k_repeat, address);
}

}  // namespace

void build_half(const ScrollHalf& half) {
  uint16_t pos = ram_rd16(half.list);
  ram_wr16(pos, 0);  // the list's end
  int p = k_list_lines;  // lines still to fill above the entries written

  // Bottom: a lifted layer shows one value for its lowest lines.
  int16_t lift = int16_t(ram_rd16(half.lift));
  if (lift < 0) {
    int u = -lift;
    uint16_t value = table83(k_lifted);
    if (u >= k_list_lines) {
      list_entry(&pos, k_list_lines - k_count_max, value);
      list_entry(&pos, k_count_max, value);
      p = 0;
    } else {
      if (u > k_count_max) {
        list_entry(&pos, u - k_count_max, value);
        list_entry(&pos, k_count_max, value);
      } else {
        list_entry(&pos, u, value);
      }
      p = k_list_lines - u;
    }
  }

  // The road, from its first band line down, out of the projected line table.
  uint8_t t = ram_rd8(half.band_lines + ram_rd16(half.band_index));
  if (t != 0) {
    int first = std::max(int(t), 4);
    if (first - 4 < p) {
      uint16_t line = uint16_t(ram_rd16(half.line_offset) + half.line_table - 4 * 219 + 4 * first);
      list_run(&pos, p - first + 4, line);
      p = first - 4;
    }
  }

  // Above the road: the ground seen over the horizon, the backdrop band, then the sky,
  // placed by the camera's height.
  int c = int16_t(camera_height);
  int below = std::max(c + 176, 0);
  if (below < p) {
    list_run(&pos, p - below, uint16_t(table83(k_below_backdrop) + 4 * below));
    p = below;
  }
  int backdrop = std::max(c + 112, 0);
  if (backdrop < p) {
    list_entry(&pos, p - backdrop, uint16_t(half.backdrop_h + backdrop_offset));
    p = backdrop;
  }
  if (p != 0) {
    if (p <= k_count_max) {
      list_entry(&pos, p | k_repeat, table83(k_sky));
    } else {
      list_entry(&pos, (p - k_count_max) | k_repeat, table83(k_sky_more));
      list_entry(&pos, k_count_max | k_repeat, table83(k_sky));
    }
  }

  // The head covers the HUD's top four lines; its address's high byte is never read.
  pos = uint16_t(pos - 3);
  ram_wr16(pos, 4);
  ram_wr16(half.list, pos);
  ram_wr16(uint16_t(half.backdrop_v + backdrop_offset), uint16_t(75 - c));
}

void scroll_tables_build() {
  // The frame writes the half of each double-buffered table the refresh work is not
  // showing. The pairs' words trade places from one frame to the next; they are written
  // from the buffer parity, which flips with every frame taken, so they agree with the
  // road's own tables from a race's first frame on.
  int half = coproc_ram::buffer_parity != 0;
  bg1_list_end = k_bg1_list_end[half];
  bg1_list_end_shown = k_bg1_list_end[!half];
  bg2_list_end = k_bg2_list_end[half];
  bg2_list_end_shown = k_bg2_list_end[!half];
  backdrop_offset = k_backdrop_half[half];
  backdrop_offset_shown = k_backdrop_half[!half];
  bg1_list = bg1_list_end;
  bg2_list = bg2_list_end;
  build_half(k_halves0[0]);
  build_half(k_halves0[1]);
}

void bands_merge(const BandsView& view) {
  bool odd = ram_rd16(view.parity) != 0;
  int out = odd ? 2 : 52;
  uint16_t head = uint16_t(view.heads + (odd ? 2 : 0));
  ram_wr16(view.list_start, uint16_t(out));

  uint32_t a = view.lines1 + ram_rd16(view.start1);
  uint32_t b = view.lines2 + ram_rd16(view.start2);
  uint8_t m = ram_rd8(a), s = ram_rd8(b);
  // The screen mode switches each layer to its road tiles at its first band.
  if (m != s) {
    ram_wr8(head, m < s ? 25 : 41);
    ram_wr8(uint16_t(head + 1), 0x39);
  } else {
    ram_wr8(head, 0x39);
  }

  // Each road's first band also starts its colour streams: its pending bit goes with it.
  uint8_t pending_main = 0x80, pending_second = 0x80;
  // Each road has at most 34 band lines; the bound keeps a list without its end inside
  // the band tables.
  const int last = 135;
  for (;; out++) {
    m = ram_rd8(a);
    s = ram_rd8(b);
    if (out == last) m = s = 0;
    if (m == s) {
      ram_wr8(uint32_t(view.lines + out), m);
      if (m == 0) break;
      ram_wr8(uint32_t(view.masks + out), uint8_t(0x0E | pending_main | pending_second));
      pending_main = pending_second = 0;
      a++;
      b++;
    } else if (s == 0 || (m != 0 && m < s)) {
      ram_wr8(uint32_t(view.lines + out), m);
      ram_wr8(uint32_t(view.masks + out), uint8_t(0x02 | pending_main));
      pending_main = 0;
      a++;
    } else {
      ram_wr8(uint32_t(view.lines + out), s);
      ram_wr8(uint32_t(view.masks + out), uint8_t(0x0C | pending_second));
      pending_second = 0;
      b++;
    }
  }
}

void race_bands_merge() { bands_merge(k_bands_views[0]); }
void race_bands_merge2() { bands_merge(k_bands_views[1]); }

// q = 65536 / scale by restoring division, kept to 8 bits: a scale of 256 or less
// (the zoom factor reaches 0) gives 256, the plane at its natural size.
void inverse_scale(uint16_t record) {
  uint32_t scale = ram_rd16(uint32_t(record) + title_ram::k_record_scale);
  uint32_t q = 256;
  if (scale > 256) {
    uint32_t remainder = 0x10000;
    q = 0;
    for (int bit = 8; bit >= 0; bit--) {
      if (remainder >= (scale << bit)) {
        remainder -= scale << bit;
        q |= 1u << bit;
      }
    }
  }
  ram_wr16(uint32_t(record) + title_ram::k_record_inverse, uint16_t(q));
  ram_wr16(uint32_t(record) + title_ram::k_record_inverse_42, uint16_t(q * 42));
}
