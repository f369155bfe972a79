#include "game/champ.h"

#include <initializer_list>

#include "cartridge/rom.h"
#include "game/champ_measured.h"
#include "game/champ_ram.h"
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

// ---- the panels' menus -------------------------------------------------------------

namespace {

using champ_ram::ChampPanel;
using champ_ram::k_actions;
using champ_ram::k_default_name;

unsigned panel_index(uint32_t ctx) { return ctx == second_half.base ? 1 : 0; }

uint32_t name_length(const ChampPanel& p) {
  uint32_t n = 0;
  while (n < k_name_letters && g_ram[p.name() + n] != 0 && g_ram[p.name() + n] != k_name_cursor) n++;
  return n;
}

void name_set_end(const ChampPanel& p, uint32_t length, bool cursor) {
  g_ram[p.name() + length] = cursor ? k_name_cursor : 0;
  g_ram[p.name() + length + 1] = 0;
}

// Only these take a race action: a direction would trap the list.
constexpr uint16_t k_assignable = 0x8000 | 0x4000 | 0x0080 | 0x0040 | 0x0020 | 0x0010;
constexpr uint16_t k_confirm = 0xC0C0;
constexpr uint16_t k_up = 0x0800, k_down = 0x0400;

}  // namespace

void champ_passes_init(uint32_t ctx) {
  ChampPanel p{ctx};
  p.passes_acc() = k_pacing[panel_index(ctx)].acc_start;
  p.passes_left() = k_first_passes;
}

// One pass of the menu done: true when the panel waits for a refresh now, with the
// next count worked out from the carried fraction.
bool champ_passes_step(uint32_t ctx) {
  ChampPanel p{ctx};
  if (p.passes_left() > 1) {
    p.passes_left() = uint16_t(p.passes_left() - 1);
    return false;
  }
  const Pacing& pace = k_pacing[panel_index(ctx)];
  uint32_t acc = uint32_t(p.passes_acc()) + pace.n;
  p.passes_left() = uint16_t(acc / pace.d);
  p.passes_acc() = uint16_t(acc % pace.d);
  return true;
}

// One press on the letter grid: true when the entry ends.
bool name_entry_key(uint32_t ctx) {
  ChampPanel p{ctx};
  uint16_t cell = p.item();
  if (cell >= k_grid_cells) port_fatalf("$81:C16C: a name entry cell %u past the grid", cell);
  uint32_t length = name_length(p);
  if (cell >= k_grid_end) {
    p.sound() = k_sound_confirm;
    name_set_end(p, length, false);
    return true;
  }
  if (cell >= k_grid_delete) {
    if (length == 0) {
      p.sound() = k_sound_error;
      return false;
    }
    p.sound() = k_sound_click;
    name_set_end(p, length - 1, true);
    return false;
  }
  // The first letter typed replaces the default name.
  if (p.name_flags() & k_default_name) {
    p.name_flags() = uint8_t(p.name_flags() & ~k_default_name);
    length = 0;
  }
  if (length >= k_name_letters) {
    p.sound() = k_sound_error;
    return false;
  }
  g_ram[p.name() + length] = rom_byte(zorvek_rom(k_name_grid) + cell);
  name_set_end(p, length + 1, true);
  p.sound() = k_sound_click;
  return false;
}

// A single newly pressed face or shoulder button becomes the action's; an action that
// had it takes the action's old button, so the five stay five different buttons.
void menu_button_assign(uint32_t ctx, uint16_t button) {
  ChampPanel p{ctx};
  uint16_t action = p.item();
  if (action >= k_actions || button == 0 || (button & ~k_assignable) || (button & (button - 1))) return;
  uint16_t old = p.control(action);
  for (uint32_t other = 0; other < k_actions; other++)
    if (other != action && p.control(other) == button) p.control(other) = old;
  p.control(action) = button;
  p.sound() = k_sound_click;
}

// Down chooses the second gearbox, Up the first; a face button ends the choice.
bool menu_gears_frame(uint32_t ctx) {
  ChampPanel p{ctx};
  uint16_t pressed = p.pressed();
  if (pressed & k_down) {
    p.gearbox() = 1;
    p.sound() = k_sound_click;
  } else if (pressed & k_up) {
    p.gearbox() = 0;
    p.sound() = k_sound_click;
  }
  if (pressed & k_confirm) {
    p.sound() = k_sound_confirm;
    return true;
  }
  return false;
}
