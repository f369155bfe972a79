// The pre-race screen's refresh handlers: the shutter and the bar animation, written as
// raster line lists that the raster channels (and the pre-race renderer) read.
//
// A list is a run of entries, each a line-count byte and data: a count n below $80 holds
// one item for n lines, $80 + n gives n items, one a line, and 0 ends the list. Items
// are 16-bit in the BG2 vertical offset list at $1B00 and two bytes in the others.
#include <initializer_list>

#include "cartridge/rom.h"
#include "game/frame.h"
#include "game/nmi_ram.h"
#include "game/platform.h"

using namespace nmi_ram;

namespace {
// The raster handler that splits the opening shutter's picture.
constexpr uint32_t k_shutter_irq = 0x80E3F7;
// The closed shutter's fixed line list, 7 bytes.
constexpr uint32_t k_closed_shutter_list = 0x81C207;
}  // namespace

namespace {

struct ListWriter {
  uint32_t at;
  void byte(int v) { ram_wr8(at++, uint8_t(v)); }
  void word(int v) {
    ram_wr16(at, uint16_t(v));
    at += 2;
  }
  // [n: v] with a word item.
  void hold(int lines, int v) {
    byte(lines);
    word(v);
  }
  // [n: a, b] with a two-byte item.
  void hold2(int lines, int a, int b) {
    byte(lines);
    byte(a);
    byte(b);
  }
  // [$80 + n: v1 ... vn], word items.
  void each(std::initializer_list<int> values) {
    byte(0x80 + int(values.size()));
    for (int v : values) word(v);
  }
  // The end, stored as a zero word as the handlers do.
  void end() { word(0); }
};

}  // namespace

// P runs 8, 12, ..., 48, then 52, 56 and 58, where the animation stops (F = 1).
void prerace_bar_step() {
  if (bar_done != 0) return;
  int p = bar_position;
  ListWriter l{k_list_bg2_vofs};
  if (p < 52) {
    l.hold(p + 56, -33 - p);
    l.hold(52 - p, 31);
    l.each({-21, -22, -23, -24, -25, -26, -27, -28});
    l.hold(56 - p, -149);
    l.hold(1, p - 85);
    l.end();
    bar_position = uint16_t(p + 4);
  } else if (p == 52) {
    l.hold(108, -85);
    l.each({-21, -22, -23, -24, -25, -26, -27, -28});
    l.hold(4, -149);
    l.hold(1, -33);
    l.end();
    bar_position = 56;
  } else if (p == 56) {
    l.hold(112, -89);
    l.each({-25, -26, -27, -28});
    l.hold(1, -29);
    l.end();
    bar_glow = 0;
    bar_position = 58;
  } else {
    // 58, and anything past it: the bar's last picture, and the animation is over.
    l.hold(114, -91);
    l.hold(1, -27);
    l.end();
    bar_glow = uint16_t(-2);
    bar_done = 1;
  }
}

// S runs 114 (set by the screen), 110, 106, ..., 6, 2 and then stays 0.
void prerace_opening_shutter_step() {
  int d = int16_t(shutter_left) - 4;
  shutter_left = uint16_t(d < 0 ? 0 : d);
  // The screen starts the shutter at 114; a larger start would need line counts that
  // the list form cannot hold, so the picture is drawn as from the widest opening.
  if (d > 110) d = 110;
  ListWriter vofs{k_list_bg2_vofs}, mode{k_list_mode}, masks{k_list_masks}, hofs{k_list_bg2_hofs};
  if (d >= 5) {
    vofs.hold(d, -1 - d);
    vofs.hold(114 - d, -1);
    vofs.hold(114 - d, -1);
    vofs.hold(1, d - 5);
    mode.hold2(d, 1, 0);
    mode.hold2(114 - d, 9, 0);
    mode.hold2(114 - d, 9, 0);
    mode.hold2(1, 1, 0);
    masks.hold2(d, 0, 0);
    masks.hold2(114 - d, 23, 0);
    masks.hold2(114 - d, 23, 0);
    masks.hold2(1, 0, 0);
  } else if (d >= 1) {
    vofs.hold(d, -1 - d);
    vofs.hold(114 - d, -1);
    mode.hold2(d, 1, 0);
    mode.hold2(114 - d, 9, 0);
    masks.hold2(d, 0, 0);
    masks.hold2(114 - d, 23, 0);
  } else {
    vofs.hold(114, -1);
    mode.hold2(114, 9, 0);
    masks.hold2(114, 23, 0);
  }
  vofs.end();
  mode.end();
  masks.end();
  int e = d > 0 ? d : 0;
  hofs.hold2(114, 0, 0);
  hofs.hold2(114 - e, 0, 0);
  hofs.hold2(1, 0, 0);
  hofs.end();
  // The refresh interrupt stays on, and the raster interrupt splits the picture at
  // line 126.
  platform_set_interrupts(0xB1);
  platform_set_irq_v(126);
  irq_offset = uint16_t(zorvek_rom(k_shutter_irq));
  irq_bank = uint8_t(k_shutter_irq >> 16);
  video_set_color(0, 0x1BE6);
}

// The closed shutter: a fixed line list from the cartridge, the shutter's maps, and
// colour 2 black.
void prerace_closed_shutter_step() {
  for (uint32_t i = 0; i < 7; i++) ram_wr8(k_list_bg2_vofs + i, rom_byte(k_closed_shutter_list + i));
  video_upload_vram(0x0000, ram_bus_address(k_unpack_buffer), 2048);
  video_upload_vram(0x0800, ram_bus_address(k_unpack_buffer + 0x0800), 2048);
  video_set_color(2, 0);
}

void nmi_target_80D784() {
  prerace_closed_shutter_step();
  nmi_tail();
}

void nmi_target_80E175() {
  prerace_bar_step();
  nmi_tail();
}

void nmi_target_80E28C() {
  prerace_opening_shutter_step();
  nmi_tail();
}
