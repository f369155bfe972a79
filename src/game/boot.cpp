/*
 * Starts the console, recovers the saved block, then repeats one pass of options screen and chosen
 * activity without end. Each pass begins from fresh championship records, and the mode word left
 * by the options decides between a demo race, a VS series and a championship. The steps hand
 * results to each other through shared game memory, mainly game_mode, current_track, race_track
 * and cheat_bits, so their order matters. The persistent block is sealed at set points, which lets
 * the next boot tell good contents from damaged ones.
 */
#include "game/boot.h"

#include <cstring>
#include <initializer_list>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "game/boot_ram.h"
#include "game/frame.h"
#include "game/interrupts.h"
#include "game/money.h"
#include "game/nmi_ram.h"
#include "game/rng.h"
#include "game/sound.h"
#include "game/sound_ram.h"
#include "game/text_ram.h"
#include "game/champ.h"
#include "game/ending.h"
#include "game/menus.h"
#include "game/password.h"
#include "game/race.h"
#include "game/results.h"
#include "game/shop.h"
#include "game/title.h"
#include "game/track.h"
#include "game/platform.h"

using namespace boot_ram;

namespace {

constexpr uint32_t k_default_block = 0x8385A9;          // the sealed block's cold-start contents
constexpr uint32_t k_championship_defaults = 0x8385AB;
constexpr uint32_t k_player1_start = 0x8385D1;
constexpr uint32_t k_player2_start = 0x838600;
constexpr uint32_t k_track_systems = 0x84A240;          // the system of each track number
constexpr uint32_t k_boot_video_setup = 0x8080A0;
constexpr unsigned k_dp = 0x0100;                       // the game's usual direct page

// Both ends are inclusive, so callers pass the last address to clear and not the one after it.
void clear_ram(uint32_t first, uint32_t last) { std::memset(g_ram + first, 0, last - first + 1); }

void copy_from_rom(uint32_t rom, uint32_t ram, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) g_ram[ram + i] = rom_byte(rom + i);
}

void install_interrupt_handlers() {
  using namespace nmi_ram;
  nmi_opcode = k_long_jump;
  nmi_target = k_general_nmi;
  irq_opcode = k_long_jump;
  irq_offset = uint16_t(k_general_irq);
  irq_bank = uint8_t(k_general_irq >> 16);
  nmi_sub_target = uint16_t(zorvek_rom(k_general_bank | k_sub_tail));
}

// Every sound message carries these: full volumes and the first song of the set.
void sound_levels_default() {
  sound_ram::master_volume = 0x7F;
  sound_ram::music_volume = 0x7F;
  sound_ram::effects_volume = 0x7F;
  sound_ram::song_request = 0x01;
}

void load_boot_sound() {
  sound_load_set(k_dp, 0);
  sound_levels_default();
}

void clear_after_screen() {
  clear_dp_scratch();
  clear_screen_work();
}

// The menu music is brought back even after an abandoned race, because callers test for that only
// once this has returned.
void race_with_menu_music_after() {
  sound_ram::music_fade = uint16_t(-1);
  race_wrapper();
  wait_03e0();
  sound_load_menu(256, 1);
  sound_ram::music_fade = 1;
}

bool race_abandoned() { return car_order_first == 0xFFFF; }

// A championship ends when player 1 finished out of the places (in the two-player
// championship, when both did), unless the cheat keeps it going.
bool championship_failed() {
  if (cheat_bits & k_cheat_never_fail) return false;
  bool out = champ1.place() & k_place_out;
  if (((game_mode >> 4) & 0xF) == 3) out = out && (champ2.place() & k_place_out);
  return out;
}

// Races from current_track through track 7, so eight races when it starts at 0. The last race gets
// the closing screen in place of the ordinary results screen.
void vs_series() {
  player_in_top5();
  for (;;) {
    race_track = current_track;
    race_with_menu_music_after();
    if (race_abandoned()) return;
    if (current_track == 7) {
      current_track = 0;
      two_player_last_screen();
      player_in_top5();
      return;
    }
    results_screen_run();
    current_track = uint16_t(current_track + 1);
  }
}

// The championship's races, from the first visit of the championship screen until
// the championship ends one way or another.
void championship() {
  champ_screen(1);
  save_data_seal();
  player_in_top5();
  unsigned skipped = 0;
  track_snap(&skipped);
  // A championship restored by a password replays the shop's progress of the tracks
  // before it.
  for (unsigned n = 0, restored = current_track; n < restored; n++) {
    result_tally_at(n);
    result_slot_step_at(n);
  }
  for (;;) {
    result_tally();
    shop_screen();
    result_slot_step();
    race_track = current_track;
    race_with_menu_music_after();
    if (race_abandoned()) return;
    ticker_screen();
    // Tested before the prize money, so a failed championship ends with no award and no results
    // screen.
    if (championship_failed()) return;
    prize_money_award(0, nullptr);
    results_screen_run();
    title_screen_run(race_track);
    // The title sequence is given race_track, the track just raced. track_next comes before
    // top_after_title because that function decides by current_track.
    track_next();
    if (top_after_title() != k_after_title_next_race) return;
  }
}

// One pass of the loop: a fresh championship, the options screen, and what it chose.
void game_loop_pass() {
  results_init();
  video_hdma_enable(0);
  options_screens(0);
  clear_after_screen();
  video_hdma_enable(0);
  // Sealed before any race starts, so what the options screen left in the persistent block can be
  // recovered if the console is reset during the race.
  save_data_seal();
  switch (top_after_options()) {
    case k_after_options_restart: return;
    case k_after_options_demo:
      demo_race = 0xFF;
      demo_track_pick();
      race_wrapper();
      return;
    default: break;
  }
  demo_race = 0;
  if ((game_mode & k_mode_series) == 2)
    vs_series();
  else
    championship();
}

}  // namespace

// The sum wraps at 16 bits: 258 bytes of 0xFF add up to 65790, which is kept as 254.
uint16_t save_data_sum(uint32_t first, uint32_t count) {
  uint16_t sum = 0;
  for (uint32_t i = 0; i < count; i++) sum = uint16_t(sum + g_ram[first + i]);
  return sum;
}

// Tries the backup first, then the block itself, and falls back to the cartridge's defaults only
// when both sums disagree with their check words. It must run after boot_console_start, which
// leaves both copies in place, and before cold_boot is read.
void save_data_check() {
  cheat_bits = 0;
  bool cold = false;
  // The backup copies the sealed block whole, check word first, so its data begins 2 bytes in.
  scratch_word = save_data_sum(k_backup_block + 2, k_persistent_block_size);
  if (uint16_t(scratch_word ^ k_check_key) == backup_check_word) {
    std::memmove(g_ram + k_persistent_block, g_ram + k_backup_block + 2, k_persistent_block_size);
  } else {
    scratch_word = save_data_sum(k_persistent_block, k_persistent_block_size);
    if (uint16_t(scratch_word ^ k_check_key) != check_word) {
      copy_from_rom(k_default_block, k_sealed_block, k_sealed_block_size);
      save_data_seal();
      cold = true;
    }
  }
  cold_boot = cold ? 0xFF : 0x00;
}

void save_data_seal() {
  // The check word is written before the copy so that the backup carries the new one; in the other
  // order the backup would pair new data with an old sum and fail at the next boot.
  check_word = uint16_t(save_data_sum(k_persistent_block, k_persistent_block_size) ^ k_check_key);
  std::memmove(g_ram + k_backup_block, g_ram + k_sealed_block, k_sealed_block_size);
}

void results_init() {
  current_track = 0;
  copy_from_rom(k_championship_defaults, k_championship_start, k_championship_start_size);
  copy_from_rom(k_player1_start, champ1.base, k_player_record_size);
  copy_from_rom(k_player2_start, champ2.base, k_player_record_size);
  for (uint32_t i = 0; i < k_car_count; i++) g_ram[k_car_order + i] = uint8_t(i);
  shop_cursor = 0;
  // Applied after the player records are copied from the cartridge, since the copies would
  // overwrite the part levels set here.
  if (cheat_bits & k_cheat_shop_parts) {
    for (const ChampPlayer& p : {champ1, champ2})
      for (uint32_t k : k_cheat_part_levels) p.part_level(k) = 1;
  }
}

void boot_console_start() {
  platform_set_interrupts(0);
  platform_wait_vblank_start();
  video_hdma_enable(0);
  video_set_display(0x80);
  platform_wait_vblank_start();
  // A console reset finds the persistent block, its backup and the memory above it as
  // they were; everything else starts from zero.
  clear_ram(k_ram_bank_7f, k_ram_size - 1);
  clear_ram(0x0000, k_sealed_block - 1);
  clear_ram(k_sealed_block + k_sealed_block_size, k_backup_block - 2);
  video_load_screen(zorvek_rom(k_boot_video_setup));
  sound_boot(k_dp);
  // The jumps must be in place before interrupts are enabled on the next line, and after the
  // memory clears above.
  install_interrupt_handlers();
  platform_set_interrupts(0x81);
}

void game_boot() {
  boot_console_start();
  save_data_check();
  platform_wait_coproc_start();
  // Only a start from the default block shows the opening screens; a reset with good saved data
  // loads the sound and goes straight to the loop.
  if (cold_boot == 0xFF) {
    if (rom_release_current() == k_release_europe) {
      europe_boot_screen_load();
      europe_boot_screen_show();
    }
    options_screens(2);
    clear_after_screen();
    load_boot_sound();
    intro_screen();
  } else {
    load_boot_sound();
  }
}

void game_main() {
  game_boot();
  for (;;) game_loop_pass();
}

// Any value other than 0, 2 or 3 shows the password; top_after_title passes 1 for it. Work memory
// is cleared here beforehand, and callers clear it again afterwards.
void options_screens(unsigned which) {
  clear_screen_work();
  switch (which) {
    case 0: options_screen(); break;
    case 2: title_card_show(); break;
    case 3: qualify_failed_screen(); break;
    default: password_show(); break;
  }
}

void options_entry(unsigned which) {
  video_hdma_enable(0);
  options_screens(which);
  clear_after_screen();
  video_hdma_enable(0);
}

unsigned top_after_options() {
  // With a later system or a password chosen, the records are left as they stand, because a reset
  // here would put current_track back to 0.
  if (!(game_mode & (k_mode_later_system | k_mode_password))) results_init();
  if (game_mode & k_mode_credits) {
    game_mode = uint16_t(game_mode & ~k_mode_credits);
    sound_load_waiting(2);
    video_hdma_enable(0);
    ending_run(1);
    clear_dp_scratch();
    video_hdma_enable(0);
    sound_load_waiting(0);
    return k_after_options_restart;
  }
  // The password bit is dropped only after the test at the top has used it, so it does not stop a
  // later pass from starting afresh.
  game_mode = uint16_t(game_mode & ~(k_mode_password | k_mode_credits));
  return (game_mode & k_mode_demo) ? k_after_options_demo : k_after_options_series;
}

unsigned top_after_title() {
  // 255 marks the end of the championship and is handled first, before current_track is used as an
  // index into the table of track systems.
  if (current_track == 255) {
    ending_run(0);
    clear_dp_scratch();
    champ_level_raise();
    return k_after_title_finished;
  }
  race_track = current_track;
  if (rom_byte(k_track_systems + current_track) == last_system) {
    champ_screen(0);
    return k_after_title_next_race;
  }
  // The system is over: the players go on with a password only from the first five.
  if ((cheat_bits & k_cheat_never_fail) || player_in_top5() == 0) {
    options_screens(1);
    clear_after_screen();
    champ_screen(0);
    return k_after_title_next_race;
  }
  options_screens(3);
  clear_after_screen();
  return k_after_title_failed;
}

void champ_level_raise() {
  // Levels go 0, 1, 2 and stay at 2; the test before the addition keeps the level field from
  // growing further.
  if ((game_mode & k_mode_level) < 2 * k_mode_level_one) game_mode = uint16_t(game_mode + k_mode_level_one);
}

unsigned player_in_top5() {
  slot_order_fill();
  return standings_top5_check();
}

unsigned standings_top5_check() {
  clear_ram(k_system_points, k_system_points + 2 * k_car_count - 1);
  uint16_t mode = game_mode;
  // For example, mode 0x32 counts player 2's car, while 0x12 does not, because its bits 4-5 are 1.
  bool second_player_counts = (mode & k_mode_series) != 0 && ((mode >> 4) & 3) != 1;
  for (uint32_t k = 0; k < 5; k++) {
    uint16_t car = ram_rd16(k_standings + 2 * k);
    if (car == 0 || (car == 1 && second_player_counts)) return 0;
  }
  return 1;
}

void two_player_last_screen() {
  results_kind = 0xFF;
  results_screen();
}

void demo_track_pick() {
  if ((game_mode & k_mode_race_kind) == 2) {
    race_track = uint16_t(rng_next_long() & 7);
    return;
  }
  uint32_t r = (rng_next_long() & 0xFFFF) >> 1;
  // Scales a 15-bit random number to a track from 0 to 46: the largest, 32767, gives 32767 * 94 /
  // 65536, just under 47.
  race_track = uint16_t((r * 94) >> 16);
}

// The race message band's state lives beside game memory, but it goes with the direct
// page it was moved out of: cleared with it between screens.
void clear_dp_scratch() {
  std::memset(g_ram + k_dp_scratch, 0, k_dp_scratch_size);
  text_ram::g_message_band = {};
}
// The standings share this memory and are lost with it, so slot_order_fill has to run again before
// standings_top5_check.
void clear_screen_work() { std::memset(g_ram + k_screen_work, 0, k_screen_work_size); }

// `out` receives the last bit shifted out, or 1 when n is 0, and may be null. 0x000A shifted by 2
// returns 2 with `out` = 1.
uint16_t lsr_n(uint16_t value, unsigned n, unsigned* out) {
  unsigned last = 1;
  for (unsigned i = 0; i < n; i++) {
    last = value & 1;
    value = uint16_t(value >> 1);
  }
  if (out) *out = last;
  return value;
}

// The left-hand counterpart, taking bit 15 at each step: 0x8001 shifted by 1 returns 2 with `out`
// = 1.
uint16_t asl_n(uint16_t value, unsigned n, unsigned* out) {
  unsigned last = 1;
  for (unsigned i = 0; i < n; i++) {
    last = value >> 15;
    value = uint16_t(value << 1);
  }
  if (out) *out = last;
  return value;
}

// Returns the word as it was and leaves it 2 higher, so successive calls hand out successive word
// offsets; after 0xFFFE it wraps to 0.
uint16_t take_slot(uint32_t addr) {
  uint16_t v = ram_rd16(addr);
  ram_wr16(addr, uint16_t(v + 2));
  return v;
}
