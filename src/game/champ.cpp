#include "game/champ.h"

#include <initializer_list>

#include "cartridge/rom.h"
#include "game/champ_measured.h"
#include "game/frame.h"
#include "game/interrupts.h"
#include "game/nmi_ram.h"
#include "game/platform.h"
#include "game/text_ram.h"

using namespace champ_measured;
using namespace nmi_ram;

namespace {

constexpr uint16_t k_sub_two_task = 0xB97B;      // the two-task screens' refresh routine
constexpr uint32_t k_second_half_irq = 0x80BC9B;
constexpr uint32_t k_half_fade = 0x96;           // a half's fade, then its shadow registers
constexpr uint8_t k_half_absent = 0x20;

void half_sprites_hide(uint16_t table) {
  for (uint32_t n = 0; n < text_ram::k_oam_low_bytes; n += 4) {
    g_ram[table + n] = text_ram::k_hidden;
    g_ram[table + n + 1] = text_ram::k_hidden;
  }
  for (uint32_t k = 0; k < text_ram::k_oam_low_bytes; k++) g_ram[table + text_ram::k_oam_wide_gap + k] = 0;
}

}  // namespace

// Both halves take the same layout, then their own places: sprite table, upload ring,
// frame hook. A game with no second player leaves the lower half out.
void split_screen_setup(uint32_t layout, uint16_t hook) {
  uint32_t at = zorvek_rom(layout);
  for (uint32_t h = 0; h < 2; h++) {
    TaskHalf half{first_half.base + 0x100 * h};
    for (uint32_t k = 0; k < k_layout_bytes; k++) g_ram[half.base + k_half_fade + k] = rom_byte(at + k);
    half.fade().step() = 0;
    half.fade().target() = 0;
    half.fade().brightness() = 0;
    half.wait_flags() = 0;
    half.frame_hook() = uint16_t(zorvek_rom(k_general_bank | hook));
    half.sprite_shadow() = k_half_sprites[h];
    half.ring_write() = k_half_ring[h];
    half.ring_read() = k_half_ring[h];
    half.slot_count() = 0;
    text_ram::SpriteContext c{half.base};
    c.table() = k_half_sprites[h];
    c.used_last() = 0;
    c.next_free() = 0;
    half_sprites_hide(k_half_sprites[h]);
  }
  uint16_t mode = game_mode;
  if ((mode & 0x000F) == 0 || (mode & k_mode_players) == 0x10)
    second_half.wait_flags() = uint8_t(second_half.wait_flags() | k_half_absent);
  wait_one_frame();
  platform_set_irq_v(k_split_line);
  platform_set_irq_h(k_split_column);
  platform_set_interrupts(k_split_interrupts);
  irq_offset = uint16_t(zorvek_rom(k_second_half_irq));
}

// The split's refresh routine is named only while the split runs: the host runs the
// halves' own sequence then, and the general handler stops on it anywhere else.
void split_screen_begin() { nmi_sub_target = uint16_t(zorvek_rom(k_general_bank | k_sub_two_task)); }

void split_screen_end() {
  nmi_sub_target = uint16_t(zorvek_rom(k_general_bank | k_sub_tail));
  platform_set_irq_v(0);
}

// Not converted yet: reaching one of these ends the run with a message naming it.

void champ_screen(unsigned) { platform_unported("champ_screen"); }
uint16_t menu_bar_lines(uint16_t) { platform_unported("menu_bar_lines"); }
void menu_bar_lines_end(uint16_t) { platform_unported("menu_bar_lines_end"); }
void menu_bar_open_step(uint16_t) { platform_unported("menu_bar_open_step"); }
void menu_bar_close_step(uint16_t) { platform_unported("menu_bar_close_step"); }
void menu_bar_open_colours_step(uint16_t) { platform_unported("menu_bar_open_colours_step"); }
void menu_bar_open_controls_step(uint16_t) { platform_unported("menu_bar_open_controls_step"); }
void menu_bar_open_panel_step(uint16_t) { platform_unported("menu_bar_open_panel_step"); }
