// The test, replay and capture options as the refresh loop applies them.
#pragma once
#include <cstdint>

bool test_fast();
bool test_expect_return();
void test_reset_playback();
void test_end_run();
// Fills game memory from the --wram file; false when there is none.
bool test_load_start_wram();
void test_apply_input(uint32_t refresh);
void test_apply_sound_effects(uint32_t refresh);
void test_apply_wram_handovers(uint32_t refresh);
void test_write_wram_out(uint32_t refresh);
// The next recorded race step length, or 0 to use the pacing setting.
int test_race_refresh_replay_next(bool one_player);
void test_race_trace_line();
// The message to send in place of the game's (nullptr: send nothing).
const uint8_t* test_sound_replay_filter(const uint8_t* message);
// The B and A mask of --press for this refresh.
uint16_t test_press_mask(uint32_t refresh);
