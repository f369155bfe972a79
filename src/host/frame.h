// The host's side of every display refresh.
#pragma once
#include <cstdint>

#include "game/platform.h"

struct SDL_Renderer;
struct SDL_Window;

inline constexpr uint64_t k_refresh_ns = 16639267;          // 60.0988 refreshes a second
inline constexpr uint64_t k_resync_ns = 3 * k_refresh_ns;   // never catch up more than this

extern uint32_t g_frame_count;     // saved section
extern uint32_t g_frame_limit;
extern int nmi_enabled;            // saved section
extern int g_screen_returned;      // saved section
extern uint32_t g_split_flags;     // the split race's smooth pacing counter (saved section)

int port_run(SDL_Renderer* renderer, const char* screen_list, uint32_t refresh_limit);
SDL_Window* port_window();
void port_set_window(SDL_Window* window);

// One pacing decision: sleep until `sleep_until` (0: no sleep), then the next
// refresh is due at `next_due`. `next_due` 0 means no refresh is scheduled yet.
struct PaceStep {
  uint64_t sleep_until;
  uint64_t next_due;
};
PaceStep port_pace_step(uint64_t now, uint64_t next_due);


// How many refreshes the next wait of each kind lasts (0: no wait), from the game's
// state now; the waits above switch to the host that many times.
int port_vblank_wait_length();
int port_overrun_wait_length();
int port_view_wait_length();

// Race pacing switches, set at start-up.
void port_set_race_refreshes(int n);
void port_set_race_60(bool on);
void port_set_split_smooth(bool on);
int port_race_refreshes();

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

const uint8_t* port_sound_last_message();

// The game task's entry: runs the screen list.
void game_entry();
