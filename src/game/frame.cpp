// The game's refresh-interrupt handlers: the general handler's start and end and its
// screens' sub-handlers, the races' handlers, and the waits built on the refresh.
#include "game/frame.h"

#include "game/nmi_ram.h"
#include "game/ending.h"
#include "game/menus.h"
#include "game/pads.h"
#include "game/results.h"
#include "game/title.h"
#include "game/sound.h"
#include "game/platform.h"

using namespace nmi_ram;

// A fade ends when the brightness reaches or passes its target: the sign of
// step XOR (result - target) stops being negative, or they are equal.
void fade_step(uint32_t at) {
  Fade f{at};
  uint16_t step = f.step();
  if (step == 0) return;
  uint16_t result = uint16_t(f.brightness() + step);
  uint16_t diff = uint16_t(result - f.target());
  if (diff == 0 || int16_t(step ^ diff) >= 0) {
    f.brightness() = f.target();
    f.step() = 0;
  } else {
    f.brightness() = result;
  }
}

// The display register takes the brightness's high byte; 0 means forced blank.
static void set_display_from(RamWord brightness) {
  uint8_t level = brightness.hi();
  video_set_display(level ? level : 0x80);
}

void nmi_prologue() {
  upload_budget = 4096;
  fade_step(screen_fade.at);
  set_display_from(screen_fade.brightness());
  // A shadow upload takes a fixed share of the budget, whatever its size.
  if (work_flags & k_upload_colours) {
    work_flags = uint16_t(work_flags & ~k_upload_colours);
    video_upload_cgram(0, k_colour_shadow, 512);
    upload_budget = uint16_t(upload_budget - 640);
  }
  if (work_flags & k_upload_sprites) {
    work_flags = uint16_t(work_flags & ~k_upload_sprites);
    video_upload_oam(0, k_sprite_shadow, 544);
    upload_budget = uint16_t(upload_budget - 640);
  }
  vram_queue_drain();
}

void nmi_tail() {
  if (!(work_flags & k_skip_pads)) pads_read_long();
  sfx_queue_send();
  sound_frame();
  frame_counter = uint16_t(frame_counter + 1);
}

static void ask_sprite_upload() { work_flags = uint16_t(work_flags | k_upload_sprites); }

void nmi_target_80FBD1() {
  title_nmi_none();
  nmi_tail();
}

void nmi_target_80FC14() {
  ask_sprite_upload();
  results_nmi_none();
  nmi_tail();
}

void nmi_target_80FC5F() {
  ask_sprite_upload();
  menu_vblank();
  nmi_tail();
}

void nmi_target_80FCAD() {
  ask_sprite_upload();
  ending_frame_a();
  nmi_tail();
}

void nmi_target_80FCCB() {
  ask_sprite_upload();
  ending_frame_b();
  nmi_tail();
}

void nmi_target_80FCE9() {
  ask_sprite_upload();
  ending_frame_c();
  nmi_tail();
}

void nmi_race_prologue() {}
void nmi_vs_prologue() {}
void nmi_mode1_prologue() {}

void nmi_race_tail() {
  fade_step(race_fade.at);
  set_display_from(race_fade.brightness());
  sound_frame();
  pads_read_long_2();
  frame_counter = uint16_t(frame_counter + 1);
  race_refresh_counter = uint16_t(race_refresh_counter + 1);
}

// The VS and split races end their refreshes the same way as the one-player race.
void nmi_vs_tail() { nmi_race_tail(); }
void nmi_mode1_tail() { nmi_race_tail(); }

void nmi_race_wrapper() {
  sound_frame();
  pads_read();
  frame_counter = uint16_t(frame_counter + 1);
  race_refresh_counter = uint16_t(race_refresh_counter + 1);
}

// ---- the game's waits -------------------------------------------------------------

// Only the refresh handlers move the counter: with the refresh interrupt off, a wait
// for one or more refreshes never ends.
void wait_frames(uint16_t n) {
  uint16_t until = uint16_t(frame_counter + n);
  while (frame_counter != until) platform_wait_vblank();
}

void wait_one_frame() { wait_frames(1); }

// Bit 4 says this half waits; the two-task screen's tail releases both halves at once
// with bit 3 (nmi_menu_frame_tail).
uint16_t wait_flag_76(uint16_t base) {
  RamByte flags{uint32_t(base) + 0x76};
  flags = uint8_t(flags | 0x10);
  while (!(flags & 0x08)) platform_wait_vblank();
  return RamWord{uint32_t(base) + 0x76};
}

void wait_03e0() {
  while (music_fade != 0) platform_wait_vblank();
}
