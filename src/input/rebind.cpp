/*
 * Decides whether a key press or an axis movement can become a binding, and finds where a value is
 * already bound. A key passes through rebind_key_refusal, whose checks run in a fixed order and
 * stop at the first that fails, so its text names the most specific reason. Axis movements and the
 * lookup stand apart from it. Nothing here keeps state between calls.
 */
#include "input/rebind.h"

#include <SDL.h>

#include <cstring>

#include "services/settings.h"

const RebindReservedKey k_rebind_reserved[k_rebind_reserved_count] = {
    {"F1", "opens the menus"},
    {"F5 / F9", "saves and loads a state"},
    {"F6 / F7", "chooses the save state's slot"},
    {"F10", "shows and hides the menu bar"},
    {"F12", "marks a moment in a debug report"},
};

const char* rebind_reserved_text(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_F1:
      return "Reserved: opens the menus";
    case SDL_SCANCODE_F5:
    case SDL_SCANCODE_F9:
      return "Reserved: saves and loads a state";
    case SDL_SCANCODE_F6:
    case SDL_SCANCODE_F7:
      return "Reserved: chooses the save state's slot";
    case SDL_SCANCODE_F10:
      return "Reserved: shows and hides the menu bar";
    case SDL_SCANCODE_F12:
      return "Reserved: marks a moment in a debug report";
    default:
      return nullptr;
  }
}

bool rebind_is_modifier(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
      return true;
    default:
      return false;
  }
}

const char* rebind_key_refusal(int scancode, uint16_t mods, bool other_key_down) {
  if (const char* reserved = rebind_reserved_text(scancode)) return reserved;
  // Must come before the combination check: pressing Ctrl can itself set the KMOD_CTRL bit in
  // `mods`, which would show the wrong text.
  if (rebind_is_modifier(scancode)) return "Modifier keys cannot be bound alone";
  if (other_key_down || (mods & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))
    return "Key combinations cannot be bound. Release the keys and try again.";
  // The file keeps a key by SDL's name for it, read back by the same name.
  const char* name = scancode > 0 && scancode < SDL_NUM_SCANCODES ? SDL_GetScancodeName(SDL_Scancode(scancode)) : "";
  // Reading the name back also refuses a key whose name SDL resolves to a different scancode,
  // since the saved binding would return as that other key.
  if (!name || !name[0] || SDL_GetScancodeFromName(name) != SDL_Scancode(scancode))
    return "This key has no name the settings file can keep.";
  return nullptr;
}

int32_t rebind_axis_input(int axis, int value) {
  for (int i = 0; i < k_axis_input_count; i++) {
    // Multiplying by the direction lets one comparison serve both ways: -20000 with direction -1
    // becomes 20000. A value exactly at the threshold doesn't count.
    const AxisInput& a = k_axis_inputs[i];
    if (a.axis == axis && value * a.direction > a.threshold) return k_binding_axis_first + i;
  }
  return k_binding_none;
}

int rebind_find(const int32_t* list, int count, int32_t value, int except, int32_t none) {
  // Without this, an unbound value would match the first unbound slot and look like a duplicate.
  if (value == none) return -1;
  for (int i = 0; i < count; i++)
    if (i != except && list[i] == value) return i;
  return -1;
}
