// Game-memory locations of the championship screen: a panel's own block ($0100 for
// player 1, $0200 for player 2) and the player fields its menus change.
#pragma once
#include <cstdint>

#include "game/shared_ram.h"

namespace champ_ram {
using namespace shared_ram;

struct ChampPanel {
  uint32_t base;
  RamWord held() const { return RamWord{base + 0x0C}; }
  RamWord pressed() const { return RamWord{base + 0x0E}; }
  RamWord item() const { return RamWord{base + 0x48}; }          // menu choice, or the submenu's item
  RamWord record() const { return RamWord{base + 0x94}; }        // 0 or 47
  RamWord passes_acc() const { return RamWord{base + 0x7C}; }    // the menu pacing's carried fraction
  RamWord passes_left() const { return RamWord{base + 0x7E}; }   // menu passes before the next wait
  RamByte sound() const { return RamByte{base + 0xFB}; }
  ChampPlayer player() const { return ChampPlayer{champ1.base + record()}; }
  uint32_t name() const { return player().name(); }
  RamWord control(uint32_t action) const { return RamWord{player().base + 15 + 2 * action}; }
  RamByte gearbox() const { return RamByte{player().base + 25}; }
  RamByte name_flags() const { return RamByte{player().base + 28}; }   // bit 7: still the default name
};
inline constexpr uint32_t k_actions = 5;
inline constexpr uint8_t k_default_name = 0x80;

}  // namespace champ_ram
