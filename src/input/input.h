// The keyboard and the game controllers as the console's four pads: pad 1 in the first
// port, pads 2 to 4 on a multitap in the second. Player 1 plays on the keyboard and a
// controller, players 2 to 4 on controllers; test masks, the password typer, the menu's
// block and hidden keys are laid over what the players hold.
#pragma once
#include <cstddef>
#include <cstdint>

// The converted game's calls (input_pad1, input_port1_data, input_multitap_pair) are
// declared with the rest of its platform.
#include "game/platform.h"

union SDL_Event;
struct _SDL_GameController;


// ---- for the host ----------------------------------------------------------------

// Controllers connected and removed (SDL's controller device events); other events
// are ignored.
void port_input_event(const SDL_Event* event);
// While the in-game menu is open the game sees only the test masks; what the players
// hold when the menu closes stays hidden until released.
void port_input_set_blocked(bool blocked);
// Hides from the game the buttons on this key while it is down (a key the host used).
void port_input_hide_key(int scancode);
// The password typer drives pad 1 with `mask` while active.
void port_input_set_typer(bool active, uint16_t mask);
void port_input_set_test_mask(uint16_t mask);
// Pads 2 to 4 as 1 to 3; other numbers are ignored.
void port_input_set_test_mask_player(int pad, uint16_t mask);
void port_input_set_pad_present(int pad, bool present);
// Pad 2 to 4 (as 1 to 3) now, and whether it is present.
uint16_t port_input_pad_now(int pad, bool* present);

// For the in-game menu.
int port_input_pad_count();
int32_t port_input_pad_id(int i);            // -1 for a bad index
const char* port_input_pad_name(int i);      // "" for a bad index
void port_input_pad_guid(int i, char* buffer, size_t size);
int port_input_player_pad_index(int player);  // player 0 to 3; -1 without a controller
bool port_input_pad_input_down(int i, int32_t binding);

// What SDL must be told before it starts (SDL_Init, whatever the subsystems): every
// controller laid out by the position of its buttons. SDL otherwise swaps A/B and X/Y on
// Nintendo-style controllers to follow their printed labels, and the bindings, which
// name buttons by position (button 0 the bottom face button), would give the console's
// B and A, X and Y the wrong way round there.
void port_input_sdl_hints();
// Closes every controller and forgets all input state (end of the program, tests).
void port_input_shutdown();
// Tests: read player 1's keys from this array indexed by scancode instead of SDL's
// keyboard state (nullptr goes back to SDL's).
void port_input_use_key_state(const uint8_t* state, int count);

// ---- the state ---------------------------------------------------------------------

inline constexpr int k_max_pads = 8;
inline constexpr int32_t k_no_pad = -1;   // SDL2 numbers its first controller 0

struct InputPad {
  _SDL_GameController* handle;
  int32_t id;         // SDL's instance ID
  char guid[33];      // SDL's GUID as 32 hexadecimal digits
};
extern InputPad g_pads[k_max_pads];   // in connection order
extern int g_pad_count;
extern int32_t g_player_id[4];        // each player's controller, k_no_pad for none
extern bool g_axis_on[4][10];         // per player and axis input: held (for the release point)
extern uint16_t g_test_mask;          // pad 1
extern uint16_t g_test_mask_p[3];     // pads 2 to 4
extern bool g_force_present[3];       // pads 2 to 4
extern bool g_blocked;
extern bool g_typer;
extern uint16_t g_typer_mask;
extern uint16_t g_hide[4];            // per player: hidden until released
