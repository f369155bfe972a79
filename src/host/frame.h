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
// state now; the game's waits (game/platform.h) switch to the host that many times.
int port_vblank_wait_length();
int port_overrun_wait_length();
int port_view_wait_length();

// Race pacing switches, set at start-up.
void port_set_race_refreshes(int n);
void port_set_race_60(bool on);
void port_set_split_smooth(bool on);
int port_race_refreshes();
bool port_race_60();
bool port_split_smooth();

const uint8_t* port_sound_last_message();

// The game task's entry: runs the screen list.
void game_entry();
