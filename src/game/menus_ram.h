// Game-memory locations of the options screen, its menus, the qualify-failed screen and
// the menu screens' refresh work (bank $7E unless written $7F:), with the layouts of the
// per-line tables and object slots that the menu renderer reads.
#pragma once
#include <cstdint>

#include "game/shared_ram.h"

namespace menus_ram {
using namespace shared_ram;

// ---- the menu engine's working words ----
// The text column and row ($013A, $013C) and the centring columns ($013E, $0140) are
// text_ram's.
inline constexpr RamWord item_at{0x014A};          // the item record being drawn
inline constexpr RamWord frame_sides{0x014C};      // the cursor frame's side height
inline constexpr RamWord later_system{0x0152};     // a championship start at a later system was chosen
inline constexpr RamWord pads_present{0x0156};     // a bit a pad present
inline constexpr RamWord pads_count{0x0158};       // how many
inline constexpr RamWord action_taken{0x015C};     // the action code of the item just confirmed
inline constexpr RamWord leave_submenu{0x015E};    // non-zero: leave the current submenu
inline constexpr RamWord submenu_at{0x0162};       // the submenu being run
inline constexpr RamWord blink_refreshes{0x0164};  // counts refreshes
inline constexpr RamWord blink_steps{0x0166};      // one more every 8 refreshes
inline constexpr RamWord choice_bits{0x016A};      // the new choice bits of the item just cycled
inline constexpr RamWord screen_done{0x016C};      // non-zero: the options screen ends
inline constexpr RamWord glow_step{0x016E};        // the highlighted row's colour-cycle step
inline constexpr RamWord speed_edges{0x017A};      // the cursor frame's speeds, pixels a refresh:
inline constexpr RamWord speed_y{0x017C};          //   its centre offset, its Y
inline constexpr RamWord speed_width{0x017E};      //   and its width
inline constexpr RamWord refresh_on{0x018E};       // non-zero while the screen's refresh work runs

// The item state words: $1516 + the item's state offset.
inline constexpr uint32_t k_item_states = 0x1516;
inline constexpr RamWord difficulty_state{0x1526};   // choice 0-2 in bits 2-5
inline constexpr RamWord music_state{0x1528};        // choice 0-1 in bits 2-5
inline constexpr uint16_t k_state_focus = 0x0001;
inline constexpr uint16_t k_state_blink = 0x0002;
inline constexpr uint16_t k_state_choice = 0x003C;   // bits 2-5
inline constexpr uint16_t k_state_choice_one = 0x0004;
inline constexpr uint16_t k_state_highlight = 0x0040;
inline constexpr uint16_t k_state_disabled = 0x0080;

// ---- the cursor frame (ctx 0's fields; another context shifts them all by ctx) ----
inline constexpr RamWord frame_base_x{0x0D60};
inline constexpr RamWord frame_y{0x0D68};
inline constexpr RamWord frame_width{0x0D70};
inline constexpr RamWord frame_width_target{0x0D78};
inline constexpr RamWord frame_offset{0x0D80};
inline constexpr RamWord frame_offset_target{0x0D88};
inline constexpr RamWord frame_y_target{0x0D90};
// The frame's pieces, all small (8 x 8) objects of priority 3 and palette 0; the right
// hand ones are the left hand ones mirrored.
inline constexpr uint16_t k_frame_top_left = 0x3000;
inline constexpr uint16_t k_frame_side = 0x3001;
inline constexpr uint16_t k_frame_bottom_left = 0xB000;
inline constexpr uint16_t k_frame_top = 0x3002;
inline constexpr uint16_t k_frame_bottom = 0xB002;
inline constexpr uint16_t k_frame_top_right = 0x7000;
inline constexpr uint16_t k_frame_right = 0x7001;
inline constexpr uint16_t k_frame_bottom_right = 0xF000;

// ---- object slots of the menu-family screens (the object arrays are text_ram's) ----
// The in-use word: bit 15 set is a small (8 x 8) object, clear a large (16 x 16) one.
inline constexpr uint16_t k_used_small = 0xFFFF;     // the cursor frame's and the caret's pieces
inline constexpr uint16_t k_used_large = 0x0001;     // the title card's emblem
// The frame takes slots from 0 up, at most up to the caret's slot; the password entry's
// caret is slot 60; the title card's emblem slots 0-5.
inline constexpr uint32_t k_frame_first_slot = 0;
inline constexpr uint32_t k_caret_slot = 60;
inline constexpr uint32_t k_frame_slot_limit = k_caret_slot;
inline constexpr uint32_t k_emblem_first_slot = 0;
inline constexpr uint32_t k_emblem_slots = 6;

// ---- the per-line tables of the options and password entry screens ----
// The centring table: 3-byte entries [lines][w lo][w hi], the first band 76 lines, then
// seven bands of 24 lines, a 0 at $0D18. w (0 or 4) moves the band's text left by w
// pixels; text_print_centered writes the low byte of a row's w at $0CFA + row, so the
// rows 10 + 3k hit band k's w.
inline constexpr uint32_t k_centring_table = 0x0D00;
inline constexpr uint32_t k_centring_entry_bytes = 3;
// The glow table: 2-byte entries [lines][g] in the same bands, a 0 at $0D30. g's bits
// 5-7 all set or all clear, bit 4 clear, bits 0-3 the glow added to the band's text.
inline constexpr uint32_t k_glow_table = 0x0D20;
inline constexpr uint32_t k_glow_entry_bytes = 2;
inline constexpr uint8_t k_first_band_lines = 0x4C;
inline constexpr uint8_t k_band_lines = 24;
inline constexpr uint32_t k_bands = 8;                 // the first and seven more
inline constexpr uint8_t k_glow_disabled = 0xE0;
inline constexpr uint8_t k_glow_normal = 0xE7;
inline constexpr uint32_t k_menu_scratch = 0x0D00;     // $0D00-$0DFF, cleared when a menu screen opens
inline constexpr uint32_t k_menu_scratch_bytes = 0x0100;

// The text map's blank entry on the title card, the options, the password screens and
// the qualify-failed screen.
inline constexpr uint16_t k_blank_entry = 0x003D;

}  // namespace menus_ram
