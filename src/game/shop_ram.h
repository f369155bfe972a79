// Game-memory locations of the shop: the unlock counters in the persistent block and a
// panel's own block ($0100 for player 1, $0200 for player 2).
#pragma once
#include <cstdint>

#include "game/shared_ram.h"

namespace shop_ram {
using namespace shared_ram;

// Levels offered in list n (0: the list and every one after it are hidden). The byte
// after the sixteenth is the first of player 1's name.
inline constexpr uint32_t k_unlock_counters = 0x036E;
inline constexpr uint32_t k_lists = 16;
inline RamByte unlock_counter(uint32_t n) { return RamByte{k_unlock_counters + n}; }
using shared_ram::shop_cursor;   // byte offset into the level's unlock entries, steps of 4

// A player's shop bytes, from the record's choice byte: +0 the choice, +1..+5 the part
// levels of lists 0-4, +6..+10 the upgrades of lists 5-9 (level + 1, 0 for none); bit
// 7 marks a purchase of this visit.
inline constexpr uint32_t k_choice_offset = 4;    // from the money's first byte
inline constexpr uint32_t k_part_bytes = 10;
inline constexpr uint8_t k_bought_now = 0x80;
inline constexpr uint32_t k_player_block = 47;    // player 2's record is this far on

struct ShopPanel {
  uint32_t base;
  RamWord record() const { return RamWord{base + 0x94}; }          // 0 or 47
  RamWord list() const { return RamWord{base + 0x48}; }
  RamWord level() const { return RamWord{base + 0x4A}; }
  RamDword money_target() const { return RamDword{base + 0x52}; }  // the money after the purchase
  RamDword money_shown() const { return RamDword{base + 0x5E}; }   // before it, rolling to the target
  RamWord price_flash() const { return RamWord{base + 0x7A}; }     // refreshes the price area flashes
  RamByte flags() const { return RamByte{base + 0x76}; }           // bit 5 absent, bit 2 roll pending
  RamByte sound() const { return RamByte{base + 0xFB}; }
  ChampPlayer player() const { return ChampPlayer{champ1.base + record()}; }
  RamByte choice() const { return RamByte{player().base + k_choice_offset}; }
  RamByte part(uint32_t list) const { return RamByte{player().base + k_choice_offset + 1 + list}; }
};
inline constexpr uint8_t k_roll_pending = 0x04;

}  // namespace shop_ram
