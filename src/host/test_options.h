// The test, replay and capture options: start-up hands them over with the port_set_*
// calls, and the refresh loop applies them.
#pragma once
#include <cstdint>

// Test options handed over by start-up.
void port_set_test_options(uint32_t press_refresh, bool expect_return);
void port_set_fast(bool fast);
void port_set_shot(uint32_t refresh, const char* path);
void port_set_shots(uint32_t first, uint32_t last, uint32_t every, const char* folder);
void port_set_movie(const char* path, long offset);
void port_set_movie_offset_from(uint32_t refresh, long offset);
void port_set_wram_out(uint32_t refresh, const char* path);
void port_set_compare(uint32_t refresh, const char* path);
void port_set_start_wram(const char* path);
void port_set_wram_at(uint32_t refresh, const char* path);
void port_add_test_effect(uint32_t refresh, uint32_t id);
void port_set_pads_trace(bool on);
void port_set_bonus_trace(bool on);
void port_set_race_trace(bool on);
void port_set_hd_check(int factor);
void port_set_gpu_road_check(int factor);
// Returns false when the file cannot be read (the caller prints the SKIP line).
bool port_set_sound_replay(const char* path);
bool port_set_race_refresh_replay(const char* path);

bool test_fast();
bool test_expect_return();
// Run start: the playback positions of the recordings go back to their beginnings.
void test_reset_playback();
// Run end: the recording is let go and pads 2 to 4 are no longer forced present.
void test_end_run();
// Fills game memory from the --wram file; false when there is none.
bool test_load_start_wram();
// Refresh step 5: the --press mask and the recording's buttons become the test masks.
void test_apply_input(uint32_t refresh);
void test_apply_sound_effects(uint32_t refresh);
void test_apply_wram_handovers(uint32_t refresh);
// Refresh step 10: the --pads-trace line when the pads changed.
void test_pads_trace(uint32_t refresh);
void test_write_wram_out(uint32_t refresh);
// The next recorded race step length, or 0 to use the pacing setting.
int test_race_refresh_replay_next(bool one_player);
// The --race-trace line, at every overrun wait of a race.
void test_race_trace_line();
// The asset capture's race generation: a new value starts a new race's running total.
void test_note_race_generation(uint32_t generation);
// The message to send in place of the game's (nullptr: send nothing).
const uint8_t* test_sound_replay_filter(const uint8_t* message);
// The B and A mask of --press for this refresh.
uint16_t test_press_mask(uint32_t refresh);
// The recording's offset in force at this refresh.
long test_movie_offset(uint32_t refresh);

// Tests: every option back to its default and every recording let go.
void test_options_reset();

// The letters of a pad word as recordings write them ("." for none), and back.
void test_pad_letters(uint16_t word, char out[13]);
uint16_t test_pad_word(const char* letters);
