#include "game/ending.h"

#include "cartridge/rom.h"
#include "game/frame.h"
#include "game/interrupts.h"
#include "game/platform.h"
#include "game/sound.h"
#include "game/stars.h"
#include "game/text_ram.h"
#include "game/title.h"
#include "game/title_measured.h"
#include "game/title_ram.h"

using namespace title_ram;
using namespace title_measured;

namespace {

constexpr uint16_t k_dp = 0x0100;
constexpr uint16_t k_sub_text = 0xFCAD;      // the ending's three parts of the general handler
constexpr uint16_t k_sub_scene1 = 0xFCCB;
constexpr uint16_t k_sub_scene2 = 0xFCE9;
constexpr uint32_t k_map_columns = 32;

uint8_t bank_of(uint32_t address) { return uint8_t(address >> 16); }
uint16_t offset_of(uint32_t address) { return uint16_t(address); }

void sub_target(uint16_t offset) { nmi_sub_target = uint16_t(zorvek_rom(k_general_bank | offset)); }

void unpack_to_vram(uint32_t block, uint16_t vram) {
  uint32_t at = zorvek_rom(block);
  decompress_to_vram(k_dp, bank_of(at), offset_of(at), vram);
}

void map_fill(uint16_t word) {
  for (uint32_t k = 0; k < k_text_map_cells; k++) ram_wr16(text_ram::k_text_map + 2 * k, word);
}

// A cell of the text map at $7F:0000; rows and columns wrap inside the map.
void cell_put(uint16_t column, uint16_t row, uint16_t word) {
  uint32_t at = text_ram::k_text_map + ((row % k_map_columns) * k_map_columns + column % k_map_columns) * 2;
  ram_wr16(at, word);
}

// The scripts end with a command; one that runs on past its room stops here.
void script_read(uint16_t bytes) {
  if (script_left < bytes) port_fatal("the ending's script runs past its room without reaching its end");
  script_left = uint16_t(script_left - bytes);
}

uint16_t text_blank() { return uint16_t(k_ending_text_base | ' '); }

// The end of every script: the picture fades, the credits play with their own music,
// and the menu music comes back.
void ending_finish() {
  fade_out_start(k_fade_out_slow);
  fade_out_wait();
  sound_load_waiting(2);
  ending_credits();
  sound_load_waiting(0);
  script_done = 1;
}

void ending_command(uint16_t handler) {
  switch (handler) {
    case k_ending_cmd_scene1: ending_scene1(); return;
    case k_ending_cmd_scene2: ending_scene2(); return;
    case k_ending_cmd_wait:
      ending_wait_button();
      ending_finish();
      return;
    case k_ending_cmd_end: ending_finish(); return;
    default: port_fatal("$8A:D5C6: the ending's script, a jump past its commands");
  }
}

// A picture scene between two fades: its drawings, then its part of the refresh
// handler runs the scene's steps until the scene has had its length.
void picture_scene(uint16_t sub, const EndingBlock* blocks, unsigned count) {
  fade_out_start(k_fade_out_slow);
  fade_out_wait();
  for (unsigned k = 0; k < count; k++) unpack_to_vram(blocks[k].block, blocks[k].vram);
  map_fill(text_blank());
  scene_state_step = 0;
  scene_delay = 0;
  sub_target(sub);
  fade_in_start();
  while (scene_state_step < k_ending_scene_steps) wait_one_frame();
  fade_out_start(k_fade_out_slow);
  fade_out_wait();
  sub_target(k_sub_text);
  text_column = k_ending_text_first_column;
  text_row = k_ending_text_first_row;
  fade_in_start();
}

// The refresh work the three parts share.
void frame_common(bool third) {
  video_set_bg1_hofs(third ? 0 : uint16_t(intro_phase / 16));
  video_set_fixed_color(third ? uint16_t(fade_level / 4) : uint16_t(fixed_colour));
  upload_7f_to_3000();
  band_counter = uint16_t(band_counter + 1);
  if ((band_counter & 7) == 0) {
    band_step = uint16_t(band_step + 1);
    band_clear = 0;
  }
  if (scene_delay != 0) {
    scene_delay = uint16_t(scene_delay - 1);
  } else {
    scene_state_step = uint16_t(scene_state_step + 1);
    scene_delay = k_ending_scene_step_refreshes;
  }
}

}  // namespace

uint16_t ending_difficulty() { return uint16_t((game_mode & k_mode_level) / k_mode_level_one); }

void ending_script_choose() {
  uint16_t level = ending_difficulty() & 3;
  uint32_t script = k_ending_scripts[level];
  script_at = script ? offset_of(script) : 0;
  script_left = script ? k_ending_script_room[level] : 0;
  script_wait = 0;
  script_done = 0;
  text_column = k_ending_text_first_column;
  text_row = k_ending_text_first_row;
}

void ending_text_step() {
  if (script_wait != 0) {
    script_wait = uint16_t(script_wait - 1);
    return;
  }
  // Level 3 has no script: the ending holds until a face button, then ends as the
  // scripts do.
  if (script_at == 0) {
    if (confirm_pressed()) {
      confirm_take();
      ending_finish();
    }
    return;
  }
  script_read(1);
  uint8_t byte = rom_byte(k_ending_script_bank | script_at);
  script_at = uint16_t(script_at + 1);
  switch (byte) {
    case '#':
      cell_put(text_column, text_row, k_ending_cursor_word);
      script_wait = k_ending_cursor_wait;
      return;
    case '%':
      map_fill(text_blank());
      text_column = k_ending_text_first_column;
      text_row = k_ending_text_first_row;
      return;
    case '^':
      text_column = k_ending_text_first_column;
      text_row = uint16_t((text_row + 1) % k_ending_text_rows);
      return;
    case '$': {
      script_read(2);
      uint16_t handler = rom_word(k_ending_script_bank | script_at);
      script_at = uint16_t(script_at + 2);
      ending_command(handler);
      return;
    }
    default:
      cell_put(text_column, text_row, uint16_t(k_ending_text_base | byte));
      text_column = uint16_t(text_column + 1);
      return;
  }
}

void ending_scene1() { picture_scene(k_sub_scene1, k_ending_scene1_blocks, 3); }
void ending_scene2() { picture_scene(k_sub_scene2, k_ending_scene2_blocks, 2); }

void ending_wait_button() {
  while (!confirm_pressed()) wait_one_frame();
  confirm_take();
}

void ending_text_line() {
  // The band of two rows under the visible ones is cleared, then the line goes in its
  // first row, centred.
  for (uint16_t r = 0; r < 2; r++)
    for (uint16_t c = 0; c < k_map_columns; c++) cell_put(c, uint16_t(credits_row + r), k_credits_blank);
  uint32_t at = k_ending_script_bank | credits_line_at;
  uint32_t length = 0;
  while (rom_byte(at + length) != 0) {
    if (++length > k_credits_line_max) port_fatal("the credits text: a line longer than the screen");
  }
  uint16_t column = uint16_t((k_map_columns - length) / 2);
  for (uint32_t i = 0; i < length; i++) {
    uint8_t ch = rom_byte(at + i);
    if (ch >= 'a' && ch <= 'z') ch = uint8_t(ch - 'a' + 'A');
    cell_put(uint16_t(column + i), credits_row, uint16_t(uint8_t(ch - k_credits_first_char) & 63));
  }
  credits_line_at = uint16_t(credits_line_at + length + 1);
  credits_row = uint16_t((credits_row + 2) % k_map_columns);
}

void ending_credits() {
  screen_fade.step() = 0;
  screen_fade.target() = 0;
  screen_fade.brightness() = 0;
  sub_target(k_sub_tail);
  video_load_screen(zorvek_rom(k_credits_setup));
  clear_vram();
  unpack_to_vram(k_credits_tiles, 0);
  unpack_to_vram(k_credits_map, k_credits_map_vram);
  uint32_t colours = zorvek_rom(k_credits_colours);
  upload_cgram_now(0, bank_of(colours), offset_of(colours), k_credits_colour_bytes);
  map_fill(k_credits_blank);
  credits_line_at = offset_of(k_credits_text);
  credits_scroll = 0;
  credits_row = 28;
  confirm_taken = 0;
  screen_fade.step() = k_credits_fade_step;
  screen_fade.target() = k_fade_full;
  bool ending = false;
  uint32_t lines = 0;
  do {
    wait_one_frame();
    upload_7f_to_3000();
    if (ending || (frame_counter & 1)) continue;
    credits_scroll = uint16_t(credits_scroll + 1);
    video_set_bg1_vofs(credits_scroll);
    if (credits_scroll % k_credits_line_pixels != 0) continue;
    if (rom_byte(k_ending_script_bank | credits_line_at) == k_credits_end) {
      ending = true;
      fade_out_start(k_fade_out_slow);
      continue;
    }
    if (++lines > k_credits_lines_max) port_fatal("the credits text: no end mark within its lines");
    ending_text_line();
  } while (!(ending && fade_black()));
}

void ending_run(unsigned credits_only) {
  if (credits_only) {
    ending_credits();
    return;
  }
  screen_fade.step() = 0;
  screen_fade.target() = 0;
  screen_fade.brightness() = 0;
  sub_target(k_sub_text);
  video_load_screen(zorvek_rom(k_ending_setup));
  clear_vram();
  unpack_to_vram(k_ending_tiles, k_ending_tiles_vram);
  unpack_to_vram(k_ending_map, k_ending_map_vram);
  star_layers_init();
  map_fill(text_blank());
  video_fill_vram(k_ending_clear_vram, 0, k_ending_clear_bytes);
  fade_in_start();
  ending_script_choose();
  step_counter = 0;
  while (script_done == 0) {
    wait_one_frame();
    step_counter = uint16_t(step_counter + 1);
    if (step_counter & 1) ending_text_step();
  }
}

// The text scene: its colours and stars; the text itself is the map uploaded above.
void ending_frame_a() {
  frame_common(false);
  video_upload_cgram(32, k_ending_colour_rows, 32);
  stars_draw(256, 0);
}

// The first picture scene: colours, stars and the beam's sprites.
void ending_frame_b() {
  frame_common(false);
  video_upload_cgram(32, k_ending_colour_rows, 32);
  stars_draw(256, 0);
}

// The ship scene: the fixed colour follows the fade.
void ending_frame_c() {
  frame_common(true);
  fade_level = uint16_t(screen_fade.brightness() >> 6);
}
