#include "input/input.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "services/settings.h"

InputPad g_pads[k_max_pads];
int g_pad_count;
int32_t g_player_id[4] = {k_no_pad, k_no_pad, k_no_pad, k_no_pad};
bool g_axis_on[4][10];
uint16_t g_test_mask;
uint16_t g_test_mask_p[3];
bool g_force_present[3];
bool g_blocked;
bool g_typer;
uint16_t g_typer_mask;
uint16_t g_hide[4];

static const uint8_t* s_key_state;
static int s_key_count;

namespace {

// Once held, an axis input lets go only below 80 percent of its press point, so a
// stick resting near the threshold does not chatter.
constexpr int32_t k_stick_release_x5 = 65536;
constexpr int32_t k_trigger_release_x5 = 43692;

int pad_index_of(int32_t id) {
  if (id == k_no_pad) return -1;
  for (int i = 0; i < g_pad_count; i++)
    if (g_pads[i].id == id) return i;
  return -1;
}

bool setting_is(const char* setting, const char* word) { return SDL_strcasecmp(setting, word) == 0; }
bool setting_auto(const char* setting) { return setting[0] == '\0' || setting_is(setting, "auto"); }
bool setting_chosen(const char* setting) { return !setting_auto(setting) && !setting_is(setting, "none"); }

// A chosen controller is written as its GUID text and its name; identical controllers
// share the GUID, so one setting can match several of them.
bool pad_matches(int i, const char* setting) {
  size_t n = std::strlen(g_pads[i].guid);
  return n > 0 && SDL_strncasecmp(setting, g_pads[i].guid, n) == 0 && (setting[n] == '\0' || setting[n] == ' ');
}

int owner_of(int32_t id) {
  for (int p = 0; p < 4; p++)
    if (g_player_id[p] == id) return p;
  return -1;
}

void resolve_players() {
  const Settings* s = settings_current();
  int32_t before[4];
  std::memcpy(before, g_player_id, sizeof before);

  for (int p = 0; p < 4; p++) {
    const char* setting = s->players[p];
    int i = pad_index_of(g_player_id[p]);
    bool keep = i >= 0 && (setting_auto(setting) || (setting_chosen(setting) && pad_matches(i, setting)));
    if (!keep) g_player_id[p] = k_no_pad;
  }

  for (int p = 0; p < 4; p++) {
    const char* setting = s->players[p];
    if (!setting_chosen(setting) || g_player_id[p] != k_no_pad) continue;
    int first_match = -1;
    for (int i = 0; i < g_pad_count && g_player_id[p] == k_no_pad; i++) {
      if (!pad_matches(i, setting)) continue;
      if (first_match < 0) first_match = i;
      if (owner_of(g_pads[i].id) < 0) g_player_id[p] = g_pads[i].id;
    }
    if (g_player_id[p] != k_no_pad || first_match < 0) continue;
    // Every matching controller is taken: a player on "auto" gives it up, a player who
    // chose it too keeps it.
    int holder = owner_of(g_pads[first_match].id);
    if (holder >= 0 && setting_auto(s->players[holder])) {
      g_player_id[holder] = k_no_pad;
      g_player_id[p] = g_pads[first_match].id;
    }
  }

  for (int p = 0; p < 4; p++) {
    if (!setting_auto(s->players[p]) || g_player_id[p] != k_no_pad) continue;
    for (int i = 0; i < g_pad_count; i++) {
      if (owner_of(g_pads[i].id) < 0) {
        g_player_id[p] = g_pads[i].id;
        break;
      }
    }
  }

  for (int p = 0; p < 4; p++)
    if (g_player_id[p] != before[p]) std::memset(g_axis_on[p], 0, sizeof g_axis_on[p]);
}

int32_t axis_value(int i, const AxisInput& a) {
  int32_t v = SDL_GameControllerGetAxis(g_pads[i].handle, SDL_GameControllerAxis(a.axis));
  return v * a.direction;
}

bool binding_held(int player, int i, int32_t binding) {
  if (binding >= 0 && binding < k_gamepad_button_count) {
    // SDL2 has no buttons past the touchpad: those bindings are never held.
    return binding < SDL_CONTROLLER_BUTTON_MAX &&
           SDL_GameControllerGetButton(g_pads[i].handle, SDL_GameControllerButton(binding)) != 0;
  }
  int k = binding - k_binding_axis_first;
  if (k < 0 || k >= k_axis_input_count) return false;
  const AxisInput& a = k_axis_inputs[k];
  int32_t v = axis_value(i, a);
  bool& on = g_axis_on[player][k];
  if (!on) on = v > a.threshold;
  else on = v * 5 >= (a.axis >= 4 ? k_trigger_release_x5 : k_stick_release_x5);
  return on;
}

uint16_t read_player_gamepad(int player) {
  int i = pad_index_of(g_player_id[player]);
  if (i < 0) return 0;
  const Settings* s = settings_current();
  uint16_t held = 0;
  for (int b = 0; b < k_settings_button_count; b++) {
    // Both bindings are read every time so each axis input's state follows its stick.
    bool main = binding_held(player, i, s->pad[player][b]);
    bool alt = binding_held(player, i, s->pad_alt[player][b]);
    if (main || alt) held |= settings_buttons[b].bit;
  }
  return held;
}

bool key_down(int scancode) {
  int count = 0;
  const uint8_t* state = s_key_state ? s_key_state : SDL_GetKeyboardState(&count);
  if (s_key_state) count = s_key_count;
  return scancode > 0 && scancode < count && state[scancode];
}

uint16_t player_pad1() {
  const Settings* s = settings_current();
  uint16_t held = read_player_gamepad(0);
  for (int b = 0; b < k_settings_button_count; b++)
    if (key_down(s->keys[b])) held |= settings_buttons[b].bit;
  return held;
}

uint16_t player_held(int player) { return player == 0 ? player_pad1() : read_player_gamepad(player); }

bool pad_present(int player) {
  return pad_index_of(g_player_id[player]) >= 0 || g_force_present[player - 1];
}

// Pads 2 to 4 as players 1 to 3.
uint16_t player_pad(int player) {
  resolve_players();
  if (!pad_present(player)) return 0;
  uint16_t mask = g_test_mask_p[player - 1];
  if (g_blocked || g_typer) return mask;
  uint16_t held = read_player_gamepad(player);
  g_hide[player] &= held;
  return uint16_t((held & ~g_hide[player]) | mask);
}

void hide_everything_held() {
  resolve_players();
  for (int p = 0; p < 4; p++) g_hide[p] |= player_held(p);
}

void add_pad(int device_index) {
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  if (id < 0 || g_pad_count == k_max_pads || pad_index_of(id) >= 0) return;
  SDL_GameController* handle = SDL_GameControllerOpen(device_index);
  if (!handle) return;
  InputPad& pad = g_pads[g_pad_count++];
  pad.handle = handle;
  pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(handle)), pad.guid, sizeof pad.guid);
}

void remove_pad(int32_t id) {
  int i = pad_index_of(id);
  if (i < 0) return;
  SDL_GameControllerClose(g_pads[i].handle);
  std::memmove(&g_pads[i], &g_pads[i + 1], sizeof g_pads[0] * size_t(g_pad_count - i - 1));
  g_pad_count--;
  std::memset(&g_pads[g_pad_count], 0, sizeof g_pads[0]);
}

}  // namespace

uint16_t input_pad1() {
  resolve_players();
  if (g_typer) return g_typer_mask;
  uint16_t held = player_pad1();
  g_hide[0] &= held;
  if (g_blocked) return g_test_mask;
  return uint16_t((held & ~g_hide[0]) | g_test_mask);
}

int input_port1_data() { return 1; }

void input_multitap_pair(bool second, uint16_t* a, uint16_t* b, int* present) {
  if (!second) {
    *a = player_pad(1);
    *b = player_pad(2);
    *present = (pad_present(1) ? 1 : 0) + (pad_present(2) ? 2 : 0);
    return;
  }
  *b = 0;
  if (pad_present(3)) {
    *a = player_pad(3);
    *present = 1;
  } else {
    *a = 0;
    *present = 0;
  }
}

void port_input_event(const SDL_Event* e) {
  if (e->type == SDL_CONTROLLERDEVICEADDED) add_pad(e->cdevice.which);
  else if (e->type == SDL_CONTROLLERDEVICEREMOVED) remove_pad(e->cdevice.which);
}

void port_input_set_blocked(bool blocked) {
  if (g_blocked && !blocked) hide_everything_held();
  g_blocked = blocked;
}

void port_input_hide_key(int scancode) {
  if (!key_down(scancode)) return;
  const Settings* s = settings_current();
  for (int b = 0; b < k_settings_button_count; b++)
    if (s->keys[b] == scancode) g_hide[0] |= settings_buttons[b].bit;
}

void port_input_set_typer(bool active, uint16_t mask) {
  if (active) {
    g_typer = true;
    g_typer_mask = mask;
    return;
  }
  if (g_typer) hide_everything_held();
  g_typer = false;
  g_typer_mask = 0;
}

void port_input_set_test_mask(uint16_t mask) { g_test_mask = mask; }

void port_input_set_test_mask_player(int pad, uint16_t mask) {
  if (pad >= 1 && pad <= 3) g_test_mask_p[pad - 1] = mask;
}

void port_input_set_pad_present(int pad, bool present) {
  if (pad >= 1 && pad <= 3) g_force_present[pad - 1] = present;
}

uint16_t port_input_pad_now(int pad, bool* present) {
  if (pad < 1 || pad > 3) {
    if (present) *present = false;
    return 0;
  }
  uint16_t word = player_pad(pad);
  if (present) *present = pad_present(pad);
  return word;
}

int port_input_pad_count() { return g_pad_count; }

int32_t port_input_pad_id(int i) { return i >= 0 && i < g_pad_count ? g_pads[i].id : k_no_pad; }

const char* port_input_pad_name(int i) {
  if (i < 0 || i >= g_pad_count) return "";
  const char* name = SDL_GameControllerName(g_pads[i].handle);
  return name ? name : "";
}

void port_input_pad_guid(int i, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, "%s", i >= 0 && i < g_pad_count ? g_pads[i].guid : "");
}

int port_input_player_pad_index(int player) {
  if (player < 0 || player > 3) return -1;
  resolve_players();
  return pad_index_of(g_player_id[player]);
}

bool port_input_pad_input_down(int i, int32_t binding) {
  if (i < 0 || i >= g_pad_count) return false;
  if (binding >= 0 && binding < k_gamepad_button_count)
    return binding < SDL_CONTROLLER_BUTTON_MAX &&
           SDL_GameControllerGetButton(g_pads[i].handle, SDL_GameControllerButton(binding)) != 0;
  int k = binding - k_binding_axis_first;
  if (k < 0 || k >= k_axis_input_count) return false;
  return axis_value(i, k_axis_inputs[k]) > k_axis_inputs[k].threshold;
}

void port_input_sdl_hints() {
  // SDL reads it as it builds its controller mappings, when its controller subsystem starts.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
}

void port_input_shutdown() {
  while (g_pad_count > 0) remove_pad(g_pads[g_pad_count - 1].id);
  for (int p = 0; p < 4; p++) g_player_id[p] = k_no_pad;
  std::memset(g_axis_on, 0, sizeof g_axis_on);
  g_test_mask = 0;
  std::memset(g_test_mask_p, 0, sizeof g_test_mask_p);
  std::memset(g_force_present, 0, sizeof g_force_present);
  g_blocked = false;
  g_typer = false;
  g_typer_mask = 0;
  std::memset(g_hide, 0, sizeof g_hide);
}

void port_input_use_key_state(const uint8_t* state, int count) {
  s_key_state = state;
  s_key_count = state ? count : 0;
}
