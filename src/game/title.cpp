/*
 * Plays the opening screens: a title card, an intro whose pictures move to typed text, and a
 * turning title plane. Each loads its graphics while the fade state is black, then runs a loop
 * that waits a frame, sends the last pass's results to the video hardware and steps the scene. The
 * intro is driven by intro_phase, the turning title by scene_state with its step and wait counts.
 * Words such as frame_count, view_speed, pos_x and sub_phase are shared by the screens with
 * different meanings, so each loader or scene setup must reset them before its loop starts.
 */
#include "game/title.h"

#include <cstring>
#include <initializer_list>

#include "cartridge/rom.h"
#include "game/boot.h"
#include "game/frame.h"
#include "game/interrupts.h"
#include "game/menus_ram.h"
#include "game/platform.h"
#include "game/race_frame.h"
#include "game/sound.h"
#include "game/sprites_shadow.h"
#include "game/stars.h"
#include "game/text.h"
#include "game/text_ram.h"
#include "game/title_measured.h"
#include "game/title_ram.h"

using namespace title_ram;
using namespace title_measured;

namespace {

constexpr uint16_t k_dp = 0x0100;                 // the game's usual direct page
constexpr uint16_t k_confirm_buttons = 0xC0C0;    // B, Y, A, X
constexpr uint16_t k_sub_title = 0xFBD1;          // the title's part of the general handler
constexpr uint16_t k_sub_menus = 0xFC5F;
constexpr uint8_t k_bank_7e = 0x7E;
constexpr uint8_t k_bank_7f = 0x7F;
constexpr uint16_t k_identity = 0x0100;           // 1.0 in the matrix's 8.8
constexpr uint32_t k_screen_lines = 224;
constexpr uint32_t k_window_lines = 184;

uint8_t bank_of(uint32_t address) { return uint8_t(address >> 16); }
uint16_t offset_of(uint32_t address) { return uint16_t(address); }

void sub_target(uint16_t offset) { nmi_sub_target = uint16_t(zorvek_rom(k_general_bank | offset)); }

// Leaves the state that fade_black reports as true: brightness 0 and no fade running. The screen
// loaders call it before touching video memory, and fade_in_start must follow before a loop that
// ends on fade_black.
void fades_clear() {
  screen_fade.step() = 0;
  screen_fade.target() = 0;
  screen_fade.brightness() = 0;
}

// Unpacks a cartridge block into game memory (bank and offset there).
uint16_t unpack(uint32_t block, uint8_t dest_bank, uint16_t dest_offset) {
  uint32_t at = zorvek_rom(block);
  return decompress(k_dp, bank_of(at), offset_of(at), dest_bank, dest_offset, nullptr);
}

// Goes straight to video memory; vram is a word address, so a byte offset has to be halved before
// it is added.
void unpack_to_vram(uint32_t block, uint16_t vram) {
  uint32_t at = zorvek_rom(block);
  decompress_to_vram(k_dp, bank_of(at), offset_of(at), vram);
}

// The length is in bytes, two per colour: 64 bytes fill 32 colours. Only the low byte of first is
// used.
void colours_from_rom(uint32_t block, uint16_t first, uint16_t bytes) {
  uint32_t at = zorvek_rom(block);
  upload_cgram_now(uint8_t(first), bank_of(at), offset_of(at), bytes);
}

void fill_words(uint32_t at, uint16_t word, uint32_t count) {
  for (uint32_t k = 0; k < count; k++) ram_wr16(at + 2 * k, word);
}

// Y 224 is the first line below the 224-line picture. Clearing the high table also resets X bit 8
// and the size bit of every sprite, which sprite_put relies on because it never writes that table.
void hide_all_sprites() {
  for (uint32_t slot = 0; slot < text_ram::k_object_count; slot++) {
    g_ram[text_ram::k_oam_low + 4 * slot] = 0;
    g_ram[text_ram::k_oam_low + 4 * slot + 1] = text_ram::k_hidden;
    ram_wr16(text_ram::k_oam_low + 4 * slot + 2, 0);
  }
  std::memset(g_ram + text_ram::k_oam_high, 0, text_ram::k_oam_high_bytes);
}

// Y is unsigned, so a position above the screen wraps to a large value and is hidden like one
// below it. X keeps 8 bits, so callers must stay within 0 to 255. Tile bit 8 moves into attribute
// bit 0: tile 257 becomes tile byte 1 with that bit set.
void sprite_put(uint16_t slot, uint16_t x, uint16_t y, uint16_t tile, uint8_t attributes) {
  uint32_t entry = text_ram::k_oam_low + 4u * slot;
  g_ram[entry] = uint8_t(x);
  g_ram[entry + 1] = uint8_t(y < k_screen_lines ? y : text_ram::k_hidden);
  g_ram[entry + 2] = uint8_t(tile);
  g_ram[entry + 3] = uint8_t(attributes | (tile >> 8 & 1));
}

}  // namespace

// ---- fades -------------------------------------------------------------------------

void fade_in_start() {
  screen_fade.step() = k_fade_in_step;
  screen_fade.target() = k_fade_full;
}

// The target goes to 0 with the step: with the full target left in place the fade
// would stop at once and snap back to full brightness.
void fade_out_start(uint16_t step) {
  screen_fade.step() = step;
  screen_fade.target() = 0;
}

// Call it after fade_out_start. It returns at once when the brightness is already 0, and otherwise
// keeps waiting until a running fade gets there.
void fade_out_wait() {
  while (screen_fade.brightness() != 0) wait_one_frame();
}

// The step has to be checked too: just after fade_in_start the brightness is still 0, and a loop
// that ends on black would otherwise stop in its first pass.
bool fade_black() { return screen_fade.brightness() == 0 && screen_fade.step() == 0; }

bool confirm_pressed() { return ((pad1.pressed | pad2.pressed) & k_confirm_buttons) != 0; }

// Clears the confirm bits of all four pads, though confirm_pressed reads only two, so the same
// press is not seen again by a later check. Other buttons keep their pressed bits.
void confirm_take() {
  for (const PadSlot& pad : {pad1, pad2, pad3, pad4}) pad.pressed = uint16_t(pad.pressed & ~k_confirm_buttons);
}

// ---- the title card ----------------------------------------------------------------

void title_card_show() {
  using namespace text_ram;
  clear_dp_scratch();
  // The four object arrays lie one after another, 256 bytes each, from $0500 to $08FF, so one
  // clear of 1024 bytes empties them all.
  std::memset(g_ram + k_object_shown, 0, 2 * k_object_count * 4);
  hide_all_sprites();
  fades_clear();
  video_load_screen(zorvek_rom(k_menu_setup));
  clear_vram();
  menu_gfx_load(k_dp);
  unpack_to_vram(k_card_text_drawings, k_card_text_vram);
  unpack_to_vram(k_card_obj_drawings, k_card_obj_vram);
  colours_from_rom(k_card_text_colours, k_card_text_first_colour, 64);
  colours_from_rom(k_card_obj_colours, k_card_obj_first_colour, 32);
  // The whole map is blanked first so that cells outside the card's lines show nothing.
  fill_words(k_text_map, menus_ram::k_blank_entry, k_text_map_cells);
  title_card_text();
  uint16_t slot = 0;
  for (const CardSprite& s : k_card_emblem) {
    ram_wr16(k_object_shown + 2 * slot, menus_ram::k_used_large);
    ram_wr16(k_object_x + 2 * slot, s.x);
    ram_wr16(k_object_y + 2 * slot, s.y);
    ram_wr16(k_object_tile + 2 * slot, s.tile_word);
    slot++;
  }
  // The sub-handler is chosen before refresh_on is set, and the fade-in starts last, once the map
  // and the emblem's objects are complete.
  sub_target(k_sub_menus);
  menus_ram::refresh_on = 1;
  fade_in_start();
  while (screen_fade.step() != 0) wait_one_frame();
  // The card takes no presses: it always lasts its hold and its fades.
  wait_frames(k_card_hold);
  fade_out_start(k_fade_out_slow);
  fade_out_wait();
  // Switched off only after fade_out_wait, so the card is refreshed until it is black.
  menus_ram::refresh_on = 0;
}

// ---- the plane's helpers -----------------------------------------------------------

void mode7_view(uint16_t record) {
  uint16_t v = ram_rd16(uint32_t(record) + k_record_scroll_v);
  uint16_t h = ram_rd16(uint32_t(record) + k_record_scroll_h);
  auto table = [](uint32_t at, uint16_t value, uint16_t band) {
    const uint8_t counts[4] = {1, 0x7F, 0x28, 1};
    for (uint32_t k = 0; k < 4; k++) {
      g_ram[at + 3 * k] = counts[k];
      ram_wr16(at + 3 * k + 1, k < 3 ? value : band);
    }
    g_ram[at + 12] = 0;
  };
  table(k_m7_vofs_table, v, k_horizon_band_w);
  table(k_m7_hofs_table, h, uint16_t(h / 4));
  video_set_m7a(matrix_a);
  video_set_m7b(matrix_b);
  video_set_m7c(matrix_c);
  video_set_m7d(matrix_d);
  video_set_m7x(128);
  video_set_m7y(64);
}

// Bits 4 to 12 of the angle choose one of 512 table words, so 16 units make one entry and the
// lookup repeats every 8192. Angle 32 gives byte offset 4, the third word. The mask also keeps the
// offset even. Putting the sine in B and its negative in C makes the matrix a pure rotation.
void rotation_from_angle() {
  uint32_t o = (angle >> 3) & 0x3FE;
  uint16_t cosine = rom_word(k_cosine + o);
  uint16_t sine = rom_word(k_sine + o);
  matrix_a = cosine;
  matrix_d = cosine;
  matrix_b = sine;
  matrix_c = uint16_t(-sine);
}

// The intro's picture shows inside a disc whose radius is view_speed: the first window
// is the disc, the second the whole width, so the picture shows where both cover it.
// The tables alternate between two buffers so the refresh never reads a half-built one.
void zoom_line_tables_build() {
  // Here pos_x is the offset of the buffer in use, 0 or $0100, and it flips on each build. The
  // turning title uses the same word as a position.
  pos_x = uint16_t(pos_x ? 0 : 0x0100);
  uint32_t w1 = k_window_1 + pos_x, w2 = k_window_2 + pos_x;
  constexpr uint32_t k_entry_lines = 12;
  int32_t radius = int16_t(uint16_t(view_speed));
  uint32_t n = 0;
  for (uint32_t line = 0; line < k_window_lines; line += k_entry_lines, n++) {
    uint32_t count = line + k_entry_lines <= k_window_lines ? k_entry_lines : k_window_lines - line;
    int32_t dy = int32_t(line + count / 2) - int32_t(k_window_lines / 2);
    int32_t half = 0;
    while (half <= radius && half * half + dy * dy <= radius * radius) half++;
    // Left greater than right is an empty window, kept when the radius does not reach this entry,
    // as with radius 0 or a negative one.
    uint8_t left = 255, right = 0;
    if (half > 0) {
      left = uint8_t(128 - half > 0 ? 128 - half : 0);
      right = uint8_t(128 + half - 1 < 255 ? 128 + half - 1 : 255);
    }
    g_ram[w1 + 3 * n] = uint8_t(count);
    g_ram[w1 + 3 * n + 1] = left;
    g_ram[w1 + 3 * n + 2] = right;
  }
  g_ram[w1 + 3 * n] = 0;
  // A line count holds seven bits, so the full-width window needs two entries, 127 and 57 lines.
  const uint8_t whole[7] = {0x7F, 0, 255, uint8_t(k_window_lines - 0x7F), 0, 255, 0};
  std::memcpy(g_ram + w2, whole, sizeof whole);
}

// The mode-1 title's windows open as a curve over the top lines, one line an entry in
// the repeat form; the last edges hold for the lines below.
void window_curve_build() {
  constexpr uint32_t k_curve_lines = 20;
  uint32_t open = frame_count < 128 ? frame_count : 128;
  for (uint32_t at : {k_curve_window_1, k_curve_window_2}) {
    g_ram[at] = uint8_t(0x80 | k_curve_lines);
    for (uint32_t line = 0; line < k_curve_lines; line++) {
      uint32_t half = open * (line + 1) / k_curve_lines;
      g_ram[at + 1 + 2 * line] = uint8_t(128 - half);
      g_ram[at + 2 + 2 * line] = uint8_t(127 + half);
    }
    g_ram[at + 1 + 2 * k_curve_lines] = 0;
  }
}

// Reads the copy that intro_screen_load puts in game memory, so the phase steps need that load
// first. Negative moves work through 16-bit wrap-around in the callers' sums.
uint16_t move_word(uint32_t table, uint32_t k) { return ram_rd16(k_moves + table * k_intro_move_bytes + 2 * k); }

void mode7_zoom_view() {
  video_set_m7a(matrix_a);
  video_set_m7d(matrix_d);
  video_set_m7x(128);
  video_set_m7y(112);
}

// Runs in two parts: frame_count climbs to its end first, and only then does the scale fall. The
// fall stops at 0 because an unsigned subtraction below it would wrap to a huge scale.
void mode7_zoom_step() {
  if (frame_count < k_zoom_count_end) {
    frame_count = uint16_t(frame_count + k_zoom_count_step);
  } else {
    zoom_scale = uint16_t(zoom_scale > k_zoom_fall ? zoom_scale - k_zoom_fall : 0);
  }
  inverse_scale(k_dp);
  zoom_line_tables_build();
}

void title_stars_spread() {
  view_speed = uint16_t(view_speed + move_word(5, 0));
  // At radius 160 every entry of the line tables already spans 0 to 255, so a larger disc would
  // show no more.
  if (int16_t(uint16_t(view_speed)) > 160) view_speed = 160;
  zoom_line_tables_build();
}

// Each axis stops on its own once its high byte reaches the end value, so the final scroll can
// pass that point by less than one step.
void title_zoom_pan() {
  if (scroll_h.hi() < k_pan_end_h) scroll_h = uint16_t(scroll_h + move_word(0, 0));
  if (scroll_v.hi() < k_pan_end_v) scroll_v = uint16_t(scroll_v + move_word(0, 1));
  zoom_line_tables_build();
}

// The scale swings around 256, which is 1.0, by eight offsets in turn, picked by the low three
// bits of frame_count.
void title_zoom_cycle() {
  frame_count = uint16_t(frame_count + 1);
  zoom_scale = uint16_t(256 + move_word(1, frame_count & 7));
  inverse_scale(k_dp);
  zoom_line_tables_build();
}

// Lands on exactly 256 whatever the step: with a step of 16, a scale of 270 is within one step and
// goes straight to 256.
void title_zoom_settle() {
  uint16_t step = move_word(2, 0);
  if (zoom_scale > 256 + step) {
    zoom_scale = uint16_t(zoom_scale - step);
  } else {
    zoom_scale = 256;
  }
  inverse_scale(k_dp);
  zoom_line_tables_build();
}

void title_zoom_drop() {
  if (zoom_scale < 0x4000) zoom_scale = uint16_t(zoom_scale + move_word(3, 0));
  inverse_scale(k_dp);
  window_curve_build();
}

void title_zoom_count() {
  frame_count = uint16_t(frame_count + move_word(4, 0));
  window_curve_build();
}

// Phase 7 waits for the text, so this runs every frame of it and holds the curve shut with
// frame_count at 0. Later phases open it from there.
void title_mode7_setup() {
  matrix_a = k_identity;
  matrix_b = 0;
  matrix_c = 0;
  matrix_d = k_identity;
  frame_count = 0;
  window_curve_build();
}

// Waits out the delay set in phase 27, then counts frame_count up from 0 by twos and uploads one
// quarter of the picture at each listed count. A listed count must be even, or the comparison
// never matches and that quarter is not sent. Past the end count it passes the intro on to the
// next phase.
void title_frame_step() {
  if (delay != 0) {
    delay = uint16_t(delay - 1);
    return;
  }
  if (frame_count >= k_frame_step_end) {
    intro_phase = uint16_t(intro_phase + 1);
    return;
  }
  frame_count = uint16_t(frame_count + 2);
  for (uint32_t k = 0; k < 4; k++) {
    if (frame_count != k_quarter_counts[k]) continue;
    // Unpacked past the typed text's map, which the text band keeps showing.
    unpack(k_phase28_list[k], k_bank_7f, uint16_t(k_picture_buffer));
    upload_vram_now(uint16_t(k_mode1_bg1_map_vram + k * k_phase28_quarter_bytes / 2), k_bank_7f,
                    uint16_t(k_picture_buffer), uint16_t(k_phase28_quarter_bytes));
  }
}

// Levels are in 64ths, so 64 leaves colours unchanged. Steps 1 to 31 rise from 64 to 79, steps 32
// to 62 hold half brightness, and from step 63 the level climbs again from 32, reaching 64 at step
// 126.
uint16_t title_fade_level(uint16_t s) {
  if (s < 32) return uint16_t(s / 2 + 64);
  if (s < 63) return 32;
  return uint16_t(s / 2 + 1);
}

// Scales each colour part by zoom_step / 64 and caps it at 31 so it cannot spill into the next
// part: at level 79, 24 becomes 29 and 31 stays 31. The flag asks for the buffer to be uploaded.
void palette_fade_60() {
  auto level = [](uint32_t table, uint32_t i) {
    uint32_t c = (rom_word(table + 2 * i) & 31) * uint32_t(zoom_step) / 64;
    return c > 31 ? 31u : c;
  };
  for (uint32_t i = 0; i < 16; i++) {
    uint32_t r = level(k_intro_fade_red, i), g = level(k_intro_fade_green, i), b = level(k_intro_fade_blue, i);
    ram_wr16(k_colour_buffer + 2 * i, uint16_t(r | g << 5 | b << 10));
  }
  work_flags = uint16_t(work_flags | k_upload_colours);
}

// zoom_step also selects the backdrop colour in intro_screen_show, so the backdrop follows this
// fade.
void title_fade_step() {
  sub_phase = uint16_t(sub_phase + 1);
  zoom_step = title_fade_level(sub_phase);
  palette_fade_60();
  if (sub_phase == k_fade_sub_reload) {
    // The title's own colours for the rest of the intro.
    for (uint32_t i = 0; i < 16; i++) ram_wr16(k_colour_buffer + 2 * (i + 1), rom_word(k_intro_title_colours + 2 * i));
  }
  if (sub_phase >= k_fade_sub_end) intro_phase = uint16_t(intro_phase + 1);
}

// ---- the intro ---------------------------------------------------------------------

void intro_screen_load() {
  fades_clear();
  video_load_screen(zorvek_rom(k_intro_setup));
  sub_target(k_sub_tail);
  clear_vram();
  unpack_to_vram(k_intro_m7_drawings, k_intro_m7_vram);
  unpack_to_vram(k_intro_m7_map, k_intro_m7_vram);
  unpack_to_vram(k_intro_text_drawings, k_intro_text_vram);
  unpack_to_vram(k_intro_star_drawings, k_intro_star_vram);
  fill_words(text_ram::k_text_map, k_intro_text_blank, k_text_map_cells);
  for (uint32_t i = 0; i < k_intro_move_tables * k_intro_move_bytes; i++) g_ram[k_moves + i] = rom_byte(k_intro_moves + i);
  for (uint32_t i = 0; i < k_intro_colour_count; i++) ram_wr16(k_colour_buffer + 2 * i, rom_word(k_intro_colours + 2 * i));
  work_flags = uint16_t(work_flags | k_upload_colours);
  // unpack returns the number of bytes it wrote. Both blocks must have exactly the measured size,
  // and the load stops here when either differs.
  if (unpack(k_intro_halves_block, k_bank_7e, uint16_t(k_intro_halves)) != k_intro_halves_bytes ||
      unpack(k_intro_slices_block, k_bank_7e, uint16_t(k_intro_slices)) != k_intro_slices_bytes)
    port_fatal("the intro's picture blocks unpack to another size than measured");
  hide_all_sprites();
  star_layers_init();
  uint32_t script = zorvek_rom(k_intro_script);
  type_text_start(bank_of(script), offset_of(script), k_intro_text_box);
  matrix_a = k_identity;
  matrix_b = 0;
  matrix_c = 0;
  matrix_d = k_identity;
  intro_phase = 0;
  sub_phase = 0;
  frame_count = 0;
  zoom_step = 0;
  view_speed = 0;
  pos_x = 0;
  scroll_h = 0;
  scroll_v = 0;
  // The scale must be set before inverse_scale. view_speed is already 0, so the first line tables
  // are closed and the picture starts out hidden.
  zoom_scale = k_zoom_start_scale;
  inverse_scale(k_dp);
  zoom_line_tables_build();
}

namespace {

// Phases the picture moves through on its own: the upload helpers advance these, and
// the steps of 27-29 and 31 pass on when they are done. The others wait for the text.
bool phase_paced_by_text(uint16_t phase) {
  if (phase == 5 || phase == 6 || (phase >= 8 && phase <= 23)) return false;
  if (phase == 27 || phase == 28 || phase == 29 || phase >= 31) return false;
  return true;
}

}  // namespace

void intro_phase_step() {
  // The step works from the phase as it was at the start, while the text check below reads
  // intro_phase again. If phase 29 ends in this pass and the full flag is already waiting, phase
  // 30 is passed at once.
  uint16_t phase = intro_phase;
  switch (phase) {
    case 0: mode7_zoom_step(); break;
    case 1: title_stars_spread(); break;
    case 2: title_zoom_pan(); break;
    case 3: title_zoom_cycle(); break;
    case 4: title_zoom_settle(); break;
    case 5: intro_upload_part_a(); break;
    case 6: intro_upload_part_b(); break;
    case 7: title_mode7_setup(); break;
    case 24: title_zoom_drop(); break;
    case 26: title_zoom_count(); break;
    case 27:
      frame_count = 0;
      delay = k_phase27_timer;
      intro_phase = 28;
      break;
    case 28: title_frame_step(); break;
    case 29: title_fade_step(); break;
    case 31:
      fade_out_start(k_fade_out_slow);
      // Phase 32 does nothing, so the fade-out is started once and not again each frame; the show
      // loop then ends on black.
      intro_phase = 32;
      break;
    default:
      if (phase >= 8 && phase <= 23) upload_slice(uint16_t(phase - 8));
      break;
  }
  if (phase != 27 && phase != 28 && phase != 29) stars_draw(256, 0);
  work_flags = uint16_t(work_flags | k_upload_sprites);
  // The text's full flag moves the pictures on; while the picture is busy with a phase
  // of its own the flag waits, so no phase is skipped.
  text_type_step(k_dp);
  text_ram::TypeBox box{k_dp};
  if ((box.flags() & text_ram::k_box_full) && phase_paced_by_text(intro_phase)) {
    box.flags() = uint8_t(box.flags() & ~text_ram::k_box_full);
    intro_phase = uint16_t(intro_phase + 1);
  }
}

uint16_t intro_screen_show() {
  fade_in_start();
  bool leaving = false;
  do {
    wait_one_frame();
    upload_7f_to_3000();
    // The backdrop is set on its own from the cartridge's list, a colour a step.
    video_set_color(0, rom_word(k_intro_colour0 + 2u * (zoom_step & 0xFF)));
    mode7_zoom_view();
    intro_phase_step();
    // The intro keeps stepping while it fades out. leaving stops a second press from restarting
    // the fade or repeating the sound.
    if (!leaving && confirm_pressed()) {
      confirm_take();
      sfx_confirm();
      fade_out_start(k_fade_out_step);
      leaving = true;
    }
  } while (!fade_black());
  // Hands the skip bits back to the caller and clears them, so they are reported once.
  uint16_t skipped = uint16_t(work_flags & k_skip_pads);
  work_flags = uint16_t(work_flags & ~k_skip_pads);
  return skipped;
}

uint16_t intro_screen() {
  intro_screen_load();
  return intro_screen_show();
}

// ---- the turning title -------------------------------------------------------------

namespace {

uint8_t track_flags() { return rom_byte(k_title_flags + k_title_flag_stride * title_track); }

// The flag byte holds the on bit and, in its upper bits, the number of the horizon record. The
// record has two three-byte cartridge addresses, tiles then map, and a word that points to 16
// colours in bank $7E, not in the cartridge. Tracks without the flag load nothing.
void horizon_load() {
  uint8_t flags = track_flags();
  if (!(flags & k_title_flag_horizon)) return;
  uint32_t record = k_horizon_table + k_horizon_record * (flags >> k_horizon_flag_shift);
  uint32_t tiles = zorvek_rom(rom_long(record)), map = zorvek_rom(rom_long(record + 3));
  decompress_to_vram(k_dp, bank_of(tiles), offset_of(tiles), k_horizon_tiles_vram);
  decompress(k_dp, bank_of(map), offset_of(map), k_bank_7f, 0, nullptr);
  for (uint16_t k = 0; k < 2; k++)
    upload_vram_now(uint16_t(k_horizon_map_vram + 32 * k_horizon_piece_rows[k]), k_bank_7f,
                    uint16_t(k * k_horizon_piece_bytes), k_horizon_piece_bytes);
  upload_cgram_now(uint8_t(k_horizon_first_colour), k_bank_7e, rom_word(record + k_horizon_record_colours), 32);
}

// The sky: the first 127 lines from P, the rest from P + 512, a colour word a line
// blended from the top colour to the bottom one.
void sky_build() {
  g_ram[k_sky_table] = 0xFF;
  ram_wr16(k_sky_table + 1, uint16_t(k_sky_lines));
  g_ram[k_sky_table + 3] = 0xFF;
  ram_wr16(k_sky_table + 4, uint16_t(k_sky_lines + 512));
  g_ram[k_sky_table + 6] = 0;
  for (uint32_t line = 0; line < k_screen_lines; line++) {
    uint32_t at = line < 127 ? k_sky_lines + 4 * line : k_sky_lines + 512 + 4 * (line - 127);
    uint16_t colour = 0;
    for (uint32_t shift = 0; shift < 15; shift += 5) {
      uint32_t top = k_sky_top >> shift & 31, bottom = k_sky_bottom >> shift & 31;
      colour = uint16_t(colour | ((top * (k_screen_lines - 1 - line) + bottom * line) / (k_screen_lines - 1)) << shift);
    }
    ram_wr16(at, 0);
    ram_wr16(at + 2, colour);
  }
}

void title_sprites() {
  using namespace title_measured;
  constexpr uint8_t k_front = 0x30;   // priority 3
  // The table is rebuilt each frame, so a sprite that its state no longer draws disappears without
  // being removed.
  hide_all_sprites();
  uint16_t state = scene_state;
  if (state != k_state_glide && state != k_state_slow) sprite_put(0, sprite_x, 40, 0, k_front);
  if (anim_index != 0) sprite_put(1, 128, 40, uint16_t(160 + anim_index / 2), uint8_t(k_front | 1 << 1));
  bool objects_on = state == k_state_band || state == k_state_climb || state == k_state_drift || state == k_state_end;
  if (objects_on && (track_flags() & k_title_flag_objects)) {
    for (uint16_t k = 0; k < 4; k++) {
      // During the climb the four objects shake by one line, changing every two frames.
      uint16_t jitter = state == k_state_climb ? uint16_t(frame_count >> 1 & 1) : 0;
      sprite_put(uint16_t(2 + k), uint16_t(48 + 48 * k), uint16_t(120 + band_position + jitter), uint16_t(256 + k),
                 uint8_t(0x20 | 2 << 1));
    }
  }
}

// The scene's states: what each moves a step, and the state, steps and wait after it.
struct SceneState {
  uint16_t state;
  void (*move)();
  uint16_t next, next_steps, wait;
};

void glide() {
  angle = uint16_t(angle + view_speed);
  scroll_v = uint16_t(scroll_v - 1);
}
void slow_down() {
  // The count runs from 64 down to 1 and has 32 odd values, so a view_speed of 32 reaches 0 on the
  // last step. Changing either number breaks that match.
  if ((scene_steps & 1) && view_speed != 0) view_speed = uint16_t(view_speed - 1);
  angle = uint16_t(angle + view_speed);
}
void sprite_in() {
  // From 0 in steps of 2, the sprite is at 106 after 53 steps, and the 54th is cut short to land
  // on 107.
  if (sprite_x < 107) sprite_x = uint16_t(sprite_x + 2 < 107 ? sprite_x + 2 : 107);
}
void sprite_steps() { anim_index = uint16_t(anim_index + 2); }
void picture_steps() {
  // The state lasts 14 steps; at count 8 this asks for piece 8 / 8 % 3 + 1 = 2, which
  // title_further_upload sends right after the next frame wait.
  if ((scene_steps & 7) == 0) upload_request = uint16_t(scene_steps / 8 % 3 + 1);
  sub_phase = 1;
}
void rise() {
  // Over 90 steps the speed rises at counts 80, 64, 48, 32 and 16, so the movement gathers pace.
  if ((scene_steps & 15) == 0) rise_speed = uint16_t(rise_speed + 1);
  pos_y = uint16_t(pos_y - rise_speed);
}
void band() {
  if ((scene_steps & 3) == 0) band_position = uint16_t(band_position + 1);
}
void climb() {
  bob_on = 1;
  if ((scene_steps & 3) == 0) pos_y = uint16_t(pos_y - 1);
  // The plane's colours brighten a step every 110 steps.
  if (scene_steps % 110 == 0) {
    // Only the blue part is raised, at eight of the 880 steps. The test against 31 keeps it from
    // carrying into bit 15.
    for (uint32_t i = 0; i < 15; i++) {
      uint32_t at = k_title_plane_colours + 2 * i;
      uint16_t c = ram_rd16(at);
      if ((c >> 10 & 31) < 31) ram_wr16(at, uint16_t(c + (1 << 10)));
    }
  }
}
void drift() {
  angle = uint16_t(angle + 4);
  scroll_h = uint16_t(scroll_h + 1);
  // Count 51 is the 20th of 70 steps, so the plane is still turning while the screen fades.
  if (scene_steps == 51) fade_out_start(k_fade_out_slow);
}
void scene_over() { scene_ended = uint16_t(scene_ended + 1); }

const SceneState k_scene[] = {
    {k_state_glide, glide, k_state_slow, 64, 0},
    {k_state_slow, slow_down, k_state_sprite_in, 54, 8},
    {k_state_sprite_in, sprite_in, k_state_sprite_steps, 0, 8},
    {k_state_sprite_steps, sprite_steps, k_state_picture, 14, 32},
    {k_state_picture, picture_steps, k_state_rise, 90, 0},
    {k_state_rise, rise, k_state_band, 16, 0},
    {k_state_band, band, k_state_climb, 880, 6},
    {k_state_climb, climb, k_state_drift, 70, 0},
    {k_state_drift, drift, k_state_end, 0, 0},
    {k_state_end, scene_over, k_state_end, 0, 0},
};
// anim_index grows by 2 a step, so this state ends after 17 steps. scene_step tests the index and
// ignores the step count, which is why its row is entered with 0.
constexpr uint16_t k_sprite_steps_end = 34;

// Sends one 512-byte piece, 16 tiles, per request. The request is cleared first so the piece goes
// out once; piece / 2 turns bytes into video memory words.
void title_further_upload() {
  uint16_t n = upload_request;
  if (n < 1 || n > 3) return;
  upload_request = 0;
  uint16_t piece = uint16_t((n - 1) * 512);
  upload_vram_now(uint16_t(k_title_obj_vram + 16 * k_title_objects_plain.first_tile + piece / 2), k_bank_7e,
                  uint16_t(k_title_objects_plain.pack_offset + piece), 512);
}

// Once climb has set bob_on, takes a new offset every eighth frame. The end mark is not used as an
// offset: it sends the reading back to the first word. The check at the end stops a list without a
// mark from being read on past its length.
void title_bob() {
  if (!bob_on || (frame_count & 7) != 0) return;
  uint16_t word = rom_word(k_bob_list + bob_index);
  if (word == k_bob_end) {
    bob_index = 0;
    word = rom_word(k_bob_list);
  }
  bob_offset = word;
  bob_index = uint16_t(bob_index + 2);
  if (bob_index > 2 * k_bob_list_max) port_fatal("the title's bob list: no end mark within its words");
}

}  // namespace

// The move runs before the count drops, so the moves see counts from the full number down to 1. A
// count of 0 is not lowered, which would wrap to 65535, and finishes the state after one move. The
// end state returns early and stays put.
void scene_step() {
  uint16_t state = scene_state;
  for (const SceneState& s : k_scene) {
    if (s.state != state) continue;
    s.move();
    bool done;
    if (state == k_state_end) {
      return;
    } else if (state == k_state_sprite_steps) {
      done = anim_index >= k_sprite_steps_end;
    } else {
      if (scene_steps != 0) scene_steps = uint16_t(scene_steps - 1);
      done = scene_steps == 0;
    }
    if (done) {
      scene_state = s.next;
      scene_steps = s.next_steps;
      scene_wait = s.wait;
    }
    return;
  }
  port_fatal("the title scene in a state past its table");
}

void title_screen_load() {
  fades_clear();
  // The pack is unpacked first because the plane's tiles and the object drawings below are read
  // from it in bank $7E.
  uint32_t pack = zorvek_rom(k_title_pack);
  decompress(k_dp, bank_of(pack), offset_of(pack), k_bank_7e, uint16_t(k_pack_dest), nullptr);
  video_load_screen(zorvek_rom(k_title_setup));
  sub_target(k_sub_title);
  clear_dp_scratch();
  clear_vram();
  upload_vram_now(k_title_m7_vram, k_bank_7e, k_title_m7_tiles, k_title_m7_tiles_bytes);
  for (const TitleObjects& o : k_title_objects)
    decompress_to_vram(k_dp, k_bank_7e, o.pack_offset, uint16_t(k_title_obj_vram + 16 * o.first_tile));
  // This set lies in the pack uncompressed, so it is copied as it is while the others are
  // decompressed.
  upload_vram_now(uint16_t(k_title_obj_vram + 16 * k_title_objects_plain.first_tile), k_bank_7e,
                  k_title_objects_plain.pack_offset, k_title_objects_plain.bytes);
  horizon_load();
  sky_build();
  hide_all_sprites();
}

void title_screen_scene() {
  scene_state = k_state_glide;
  scene_steps = 135;
  scene_wait = 0;
  scene_ended = 0;
  view_speed = 32;
  angle = 0;
  pos_x = 0;
  pos_y = 0;
  scroll_h = 0;
  scroll_v = 0;
  sprite_x = 0;
  anim_index = 0;
  bob_on = 0;
  bob_index = 0;
  bob_offset = 0;
  frame_count = 0;
  sub_phase = 0;
  // Prepares the matrix and sprites before the loop, so the first frame of the fade-in has them.
  rotation_from_angle();
  title_sprites();
}

void title_screen_show() {
  fade_in_start();
  confirm_taken = 0;
  do {
    wait_one_frame();
    mode7_view(k_dp);
    title_further_upload();
    frame_count = uint16_t(frame_count + 1);
    // A wait holds back only the scene's moves; the bob, rotation and sprites are still updated.
    if (scene_wait != 0) {
      scene_wait = uint16_t(scene_wait - 1);
    } else {
      scene_step();
    }
    plane_centre_x = uint16_t(pos_x / 4 + 264);
    plane_centre_y = uint16_t(bob_offset + pos_y / 4 - 73);
    title_bob();
    rotation_from_angle();
    title_sprites();
    // The scene goes on during the fade, and confirm_taken keeps another press from starting it
    // again. The loop ends on whichever comes first, black or the end state.
    if (!confirm_taken && confirm_pressed()) {
      confirm_take();
      confirm_taken = 1;
      fade_out_start(k_fade_out_step);
    }
  } while (scene_ended == 0 && !fade_black());
  wait_frames(k_title_end_wait);
}

void title_screen_run(unsigned track) {
  // Must be set before the load, since horizon_load and title_sprites look up the track's flags
  // through it.
  title_track = uint16_t(track);
  title_screen_load();
  title_screen_scene();
  title_screen_show();
}

void title_nmi_none() {}
