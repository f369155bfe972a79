// The game's boot and its top-level flow: the persistent block, a new championship,
// the loop through the options screen and the three activities (attract race, VS
// series, championship), and the small helpers the console code shared.
#pragma once
#include <cstdint>

void game_main();
void game_boot();
void results_init();
void options_entry(unsigned which);
void options_screens(unsigned which);

// The persistent block: checked at boot (restored from the backup or the cartridge's
// defaults when damaged) and sealed with its check word and backup copy.
void save_data_check();
void save_data_seal();
// 16-bit sum of a run of game-memory bytes, as the check word is made from.
uint16_t save_data_sum(uint32_t first, uint32_t count);

// The boot's console set-up: interrupts off, game memory cleared except the persistent
// block and what lies above it, the video set-up, the sound driver and the interrupt
// handlers, interrupts on.
void boot_console_start();

// The loop's two decisions. After the options screen: 0 start over (the credits were
// shown), 1 the attract race, 2 a VS series or the championship. After a championship
// race's title sequence: 0 the championship is finished, 1 the next race, 2 the
// system was failed.
enum : unsigned { k_after_options_restart = 0, k_after_options_demo = 1, k_after_options_series = 2 };
enum : unsigned { k_after_title_finished = 0, k_after_title_next_race = 1, k_after_title_failed = 2 };
unsigned top_after_options();
unsigned top_after_title();
// After a finished championship the next one is a level harder, up to level 2.
void champ_level_raise();

// 0 when a human player is among the first five of the standings, 1 when none is.
// standings_top5_check is the same once the standings order at $0D00 is filled: player
// 2's car counts unless the mode is the one-player championship (low nibble 0) or
// names one player (bits 4-5 = 1).
unsigned player_in_top5();
unsigned standings_top5_check();
void two_player_last_screen();
void demo_track_pick();

void clear_dp_scratch();
void clear_screen_work();

// The European release's boot screen.
void europe_boot_screen_load();
void europe_boot_screen_show();

// Small helpers kept from the console code.
uint16_t lsr_n(uint16_t value, unsigned n, unsigned* out);
uint16_t asl_n(uint16_t value, unsigned n, unsigned* out);
uint16_t take_slot(uint32_t addr);
