// What the controls dialog lets the player bind: the keys the host keeps for itself,
// modifier keys and combinations, keys whose name the settings file cannot keep, and
// which controller movements count as an input; and where an input is already bound.
#pragma once
#include <cstdint>

// A keyboard key the dialog refuses: the text it shows, or nullptr when the key can be
// bound. `mods` are SDL's modifier bits at the press, `other_key_down` whether another
// key was already held.
const char* rebind_key_refusal(int scancode, uint16_t mods, bool other_key_down);
// The reserved keys' own refusal texts (nullptr for any other key).
const char* rebind_reserved_text(int scancode);
// Ctrl, Alt and the system keys: they make combinations and are never bound alone. Shift
// is an ordinary key here (the default Select is Right Shift).
bool rebind_is_modifier(int scancode);

// The fixed keys as the dialog lists them.
struct RebindReservedKey {
  const char* keys;
  const char* use;
};
inline constexpr int k_rebind_reserved_count = 5;
extern const RebindReservedKey k_rebind_reserved[k_rebind_reserved_count];

// A controller's movement as a binding: a stick past half its travel gives its direction,
// a trigger past a third of its travel gives the trigger; anything less k_binding_none.
int32_t rebind_axis_input(int axis, int value);

// Where `value` sits in `list` other than at `except` (-1 for none); `none` never matches.
int rebind_find(const int32_t* list, int count, int32_t value, int except, int32_t none);
