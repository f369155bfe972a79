// What the menu renderer reads of game memory (bank $7E unless written $7F:): the text
// map, the object arrays of the menu-family screens, the per-line tables of the options
// and password entry screens, and the refresh routine by which a menu screen is known.
// The locations are the game's (game/menus_ram.h, game/text_ram.h), under the names the
// drawing reads them by.
#pragma once
#include <cstdint>

#include "game/menus_ram.h"
#include "game/text_ram.h"

namespace menu_screen_ram {

// The menus' part of the general refresh handler, as a USA cartridge address.
inline constexpr uint32_t k_menu_refresh_routine = 0x80FC5F;

// The text map: 32 entries of 16 bits a row.
inline constexpr uint32_t k_text_map = text_ram::k_text_map;
inline constexpr uint32_t k_text_row_bytes = text_ram::k_map_row_bytes;

// The object arrays, a word an object: in-use word, X (9 bits), Y, attribute word.
inline constexpr uint32_t k_object_used = text_ram::k_object_shown;
inline constexpr uint32_t k_object_x = text_ram::k_object_x;
inline constexpr uint32_t k_object_y = text_ram::k_object_y;
inline constexpr uint32_t k_object_attr = text_ram::k_object_tile;
inline constexpr uint32_t k_object_count = text_ram::k_object_count;

// The per-line tables and their layouts.
inline constexpr uint32_t k_centring_table = menus_ram::k_centring_table;
inline constexpr uint32_t k_centring_entry_bytes = menus_ram::k_centring_entry_bytes;
inline constexpr uint32_t k_glow_table = menus_ram::k_glow_table;
inline constexpr uint32_t k_glow_entry_bytes = menus_ram::k_glow_entry_bytes;
inline constexpr uint8_t k_first_band_lines = menus_ram::k_first_band_lines;
inline constexpr uint8_t k_band_lines = menus_ram::k_band_lines;
inline constexpr uint32_t k_bands = menus_ram::k_bands;

}  // namespace menu_screen_ram
