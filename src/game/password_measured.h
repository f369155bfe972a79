// The cartridge's password tables as the password screens and the test cartridge's
// builder read them, and the one value the game's data format leaves to us: the byte the
// code list's characters are stored XORed with. Plain constants only.
//
// Addresses are USA bus addresses (the game reads them through zorvek_rom).
#pragma once
#include <cstdint>

namespace password_measured {

inline constexpr uint32_t k_alphabet = 0x8ABC5F;        // 32 letters: a letter's value is its index
inline constexpr uint32_t k_alphabet_letters = 32;
inline constexpr uint32_t k_grid = 0x8AC572;            // 4 rows of 12; row 3 uses columns 0-2
inline constexpr uint32_t k_grid_columns = 12;
inline constexpr uint32_t k_grid_rows = 4;
inline constexpr uint32_t k_grid_last_row_columns = 3;
inline constexpr uint32_t k_fields = 0x8ACF61;          // {address, bank, shift, bits}, address 0 ends
inline constexpr uint32_t k_field_bytes = 6;
inline constexpr uint32_t k_fields_max = 32;            // entries before the end mark, at most
inline constexpr uint32_t k_masks = 0x8ABC3D;           // the word at + n masks a field of n bits
inline constexpr uint32_t k_powers = 0x8ACABA;          // 1, 10, 100, 1000, 10000
inline constexpr uint32_t k_codes = 0x8ACDAB;           // {handler, characters ^ k_code_xor, 0}, handler 0 ends
inline constexpr uint32_t k_codes_room = 438;           // bytes to the field table
inline constexpr uint8_t k_code_xor = 0xA5;             // no typeable character: stored bytes are never 0
inline constexpr uint32_t k_title_line = 0x8AC4F6;      // the entry screen's title ...
inline constexpr uint32_t k_grid_lines[3] = {0x8AC515, 0x8AC534, 0x8AC553};   // ... and the grid's three rows
inline constexpr uint32_t k_line_room = 31;
inline constexpr uint32_t k_wrong_line = 0x8ACD19;      // blinked after a wrong password
inline constexpr uint32_t k_drawings = 0x888601;        // the password screens' text drawings, to VRAM $1000
inline constexpr uint16_t k_drawings_vram = 0x1000;
inline constexpr uint32_t k_colours = 0x85FA37;         // 32 colours from colour 96
inline constexpr uint16_t k_colours_first = 96;
inline constexpr uint16_t k_colours_bytes = 64;
inline constexpr uint32_t k_star_handlers = 0x8ABDEC;   // 12 handlers 5 bytes apart: $A9, then the system
inline constexpr uint32_t k_star_handler_bytes = 5;
inline constexpr uint8_t k_star_opcode = 0xA9;
inline constexpr uint32_t k_after_system_menu = 0x8ACC45;   // run after a code chose a starting system

// The code handlers (bank $8A, compared as USA addresses).
inline constexpr uint16_t k_code_mosaic = 0xBD9D;
inline constexpr uint16_t k_code_system_one = 0xBDEC;    // + 5k: start at system k + 1
inline constexpr uint16_t k_code_credits = 0xC004;
inline constexpr uint16_t k_code_track_select = 0xC013;
inline constexpr uint16_t k_code_shop_parts = 0xC018;
inline constexpr uint16_t k_code_never_fail = 0xC01D;
inline constexpr uint32_t k_systems = 12;
// The first track of each system, in championship order.
inline constexpr uint16_t k_system_first_track[k_systems] = {0, 3, 7, 11, 15, 20, 24, 28, 32, 35, 39, 42};

}  // namespace password_measured
