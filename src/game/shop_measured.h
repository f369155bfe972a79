// The shop's cartridge tables as the game reads them, and the values the test
// cartridge's builder must give them; shared by both.
#pragma once
#include <cstdint>

namespace shop_measured {

inline constexpr uint32_t k_item_table = 0x81A892;   // word per list: R0 of its level records
inline constexpr uint32_t k_record_bytes = 16;
inline constexpr uint32_t k_prices = 0x81A88E;       // + P: high word, then low word (BCD)
inline constexpr uint32_t k_list_names = 0x80B371;   // word per list (bank $80)
inline constexpr uint32_t k_fitted_text = 0x80B535;  // "already fitted" and after a purchase
// Level records: +0/+2 the list's picture (level 0's), +9 price offset, +11 text, +13 kind.
inline constexpr uint32_t k_record_price = 9;
inline constexpr uint32_t k_record_text = 11;
inline constexpr uint32_t k_record_kind = 13;
// What buying a level does, by the handler word of its record (bank $80).
inline constexpr uint32_t k_kind_bank = 0x800000;
inline constexpr uint32_t k_kind_parts[5] = {0x809053, 0x809100, 0x8091AE, 0x80925C, 0x8095C0};
inline constexpr uint32_t k_kind_choice = 0x80930A;
inline constexpr uint32_t k_kind_upgrades[5] = {0x8094DE, 0x8093FC, 0x80931A, 0x809750, 0x80966E};
inline constexpr uint32_t k_upgrade_first_list = 5;

// Unlock events: a flag byte per track for levels 0-2, and 4-byte entries {greeting
// text (bank $85), counter n} from each level's start.
inline constexpr uint32_t k_unlock_flags[3] = {0x85D501, 0x85D530, 0x85D55F};
inline constexpr uint32_t k_tracks = 47;
inline constexpr uint32_t k_unlock_entries = 0x85D58E;
inline constexpr uint32_t k_unlock_level_start[3] = {0, 28, 68};
inline constexpr uint32_t k_unlock_entry_bytes = 4;
inline constexpr uint32_t k_greeting_default = 0x85D60E;
inline constexpr uint32_t k_unlock_room_end = 0x85D621;   // the tables end before this

inline constexpr uint8_t k_sound_click = 17, k_sound_error = 18, k_sound_confirm = 19;
inline constexpr uint16_t k_price_flash = 16;

}  // namespace shop_measured
