// The cartridge's menu tables as the options screen, the qualify-failed screen and the
// test cartridge's builder read them: where each lies, the action codes the items carry,
// and the widths the game's code gives tables whose form nobody wrote down. Plain
// constants only: each fact is written here once.
//
// Addresses are USA bus addresses (the game reads them through zorvek_rom).
#pragma once
#include <cstdint>

namespace menus_measured {

// ---- menus: a header {first text row, $FFFF} and 8-byte items {string list, action,
// state offset, initial state}, a 0 string list ending the menu ----
inline constexpr uint32_t k_main_menu = 0x8ACBA7;
inline constexpr uint32_t k_game_menu = 0x8ACBD2;      // opened by $A4FB
inline constexpr uint32_t k_password_menu = 0x8ACC45;
inline constexpr uint32_t k_options_menu = 0x8ACC83;   // opened by $B0D3
inline constexpr uint32_t k_vs_menu = 0x8ACCEB;        // opened by $A502
inline constexpr uint32_t k_menu_bank = 0x8A0000;      // string lists and menus named by their offsets here
inline constexpr uint32_t k_menu_header_bytes = 4;
inline constexpr uint32_t k_item_bytes = 8;
inline constexpr uint16_t k_no_item_before = 0xFFFF;
// Items a menu may hold before its end mark, at most.
inline constexpr uint32_t k_menu_items_max = 16;

// The menus whose item states are set from their initial states when the screen opens:
// words (offsets in bank $8A), 0 ends.
inline constexpr uint32_t k_menu_list = 0x8ACAB0;
inline constexpr uint32_t k_menu_list_max = 8;

// The items that depend on the number of pads: state offsets (words), $FFFF ends; and
// one enable mask byte per number of pads present (0-4), bit k for the k-th item.
inline constexpr uint32_t k_pad_items = 0x8A9FE9;
inline constexpr uint16_t k_pad_items_end = 0xFFFF;
inline constexpr uint32_t k_pad_items_max = 8;
inline constexpr uint32_t k_pad_masks = 0x8A9FF9;

// Per text row from row 10: the offset of the row's glow byte in the glow table.
inline constexpr uint32_t k_glow_offsets = 0x8AC599;
inline constexpr uint16_t k_glow_first_row = 10;
inline constexpr uint16_t k_glow_rows = 22;              // rows 10-31
// The 32 values the highlighted row's glow cycles through (bit 4 clear).
inline constexpr uint32_t k_glow_cycle = 0x8AC5B7;
inline constexpr uint16_t k_glow_cycle_length = 32;

// The cursor frame's drawings: a run of 97 words written one at a time to the object
// tiles (its last 32 words are also the title card's colours).
inline constexpr uint32_t k_cursor_run = 0x8AC8E4;
inline constexpr uint16_t k_cursor_run_words = 97;
inline constexpr uint16_t k_cursor_vram = 0x6000;

// The qualify-failed screen's two lines.
inline constexpr uint32_t k_qualify_line_1 = 0x8AC421;
inline constexpr uint32_t k_qualify_line_2 = 0x8AC433;
inline constexpr uint16_t k_qualify_row = 14;

// ---- the action codes: the console's handler addresses in bank $8A ----
inline constexpr uint16_t k_open_game_menu = 0xA4FB;
inline constexpr uint16_t k_open_vs_menu = 0xA502;
inline constexpr uint16_t k_vs_one = 0xA53C;             // $A53C, $A543, $A54A, $A551: 1-4 players
inline constexpr uint16_t k_vs_step = 7;
inline constexpr uint16_t k_cycle_difficulty = 0xB08C;
inline constexpr uint16_t k_cycle_music = 0xB0AD;
inline constexpr uint16_t k_leave = 0xB0D0;
inline constexpr uint16_t k_open_options = 0xB0D3;
inline constexpr uint16_t k_start_split = 0xB168;        // the game mode's low byte $11
inline constexpr uint16_t k_start_one_player = 0xB174;   // $10
inline constexpr uint16_t k_start_two_players = 0xB180;  // $31
inline constexpr uint16_t k_password = 0xB21C;
inline constexpr uint16_t k_leave_reset = 0xB30C;        // leave with the championship's track words cleared

// The difficulty and music items' state offsets and their last choices.
inline constexpr uint16_t k_difficulty_offset = 0x10;
inline constexpr uint16_t k_music_offset = 0x12;
inline constexpr uint16_t k_difficulty_last = 2;
inline constexpr uint16_t k_music_last = 1;

}  // namespace menus_measured
