// The cartridge's tables for the race's sprites, as the game's code and the test
// cartridge's builder read them: the object drawing handlers and descriptors per
// rows-table kind, the size steps, the bob, the car pictures, the player's car's parts,
// the nitro flame's frames and the target marker, and the routine addresses the code
// recognises in the handler tables (USA addresses). Plain constants only.
#pragma once
#include <cstdint>

#include "game/track_measured.h"

namespace race_sprites_measured {

inline constexpr uint32_t k_bank_82 = 0x820000;
inline constexpr uint32_t k_bank_86 = 0x860000;

// ---- per rows-table kind (kind2 = 2 x kind) ----
inline constexpr uint32_t k_object_draw_handlers = 0x8280CE;   // + kind2
inline constexpr uint32_t k_object_descriptors = track_measured::k_kind_descriptors;   // + kind2 ($86:AF06)
inline constexpr uint32_t k_object_colour_offsets = 0x86AD66;  // + kind2: into the colour words
inline constexpr uint32_t k_nearest_descriptors = track_measured::k_descriptors;      // + kind2 ($86:AE36)
inline constexpr uint32_t k_vs_object_handlers = 0x827FFE;     // + kind2

inline constexpr uint16_t k_draw_nothing = 0xDA46;
inline constexpr uint16_t k_draw_shadowed = 0xDA48;
inline constexpr uint16_t k_draw_hover = 0xDAAF;
inline constexpr uint16_t k_draw_raised = 0xDAFD;
inline constexpr uint16_t k_draw_flat = 0xDB4D;
inline constexpr uint16_t k_draw_group = 0xDB87;
inline constexpr uint16_t k_draw_kind0 = 0xDCEC;
inline constexpr uint16_t k_draw_far = 0xEA80;
inline constexpr uint16_t k_vs_draw_setup = 0xDD3B;
inline constexpr uint16_t k_vs_draw_four = 0xDD69;

// The group patterns, by (flags >> 4) & 3.
inline constexpr uint32_t k_group_patterns = 0x82DBAA;
inline constexpr uint16_t k_group_pairs = 0xDBF5;
inline constexpr uint16_t k_group_wide = 0xDC27;

inline constexpr uint16_t k_shadow_descriptor = 0xBC30;     // bank $86
inline constexpr uint32_t k_bob = 0x84A200;                  // 32 words
inline constexpr uint16_t k_bob_mask = 0x3E;
inline constexpr uint32_t k_descriptor_steps = 0x848000;     // + step: the descriptor's offset
inline constexpr uint32_t k_descriptor_steps_far = 0x848080; // a row further out
inline constexpr uint32_t k_scales = 0x83ACEC;               // + step: the scale ($7FFF: one)
inline constexpr uint32_t k_car_sizes = 0x849180;            // + scale index: into a view's lists

// Steps up to here take the near colour base; the nearest up to the first.
inline constexpr uint16_t k_step_nearest = 129;
inline constexpr uint16_t k_step_near = 1089;

// ---- the player's car, by its picture state P ----
inline constexpr uint32_t k_car_states = 0x86C974;           // + 8P: 6 bytes for $1E52, then the body list
inline constexpr uint32_t k_car_bodies = 0x86C97A;           // + 8P
inline constexpr uint32_t k_car_state_bytes = 8;
inline constexpr uint32_t k_car_extras = 0x86CBEC;           // + 2P
inline constexpr uint32_t k_car_bars = 0x86CC64;             // + 8P: length, X, Y
inline constexpr uint32_t k_flame_lists = 0x86C8B2;          // + (frame & $FFF8)
inline constexpr uint32_t k_flicker_frames = 0x829139;       // + g, while the frame was below 176
inline constexpr uint32_t k_flicker_frames_late = 0x82913F;
inline constexpr uint32_t k_marker_list = 0x86AD4A;
inline constexpr uint32_t k_dot_ends = track_measured::k_track_dot_ends;   // + track: bit 7

// ---- VS ----
inline constexpr uint32_t k_vs_view_words = 0x86AFD8;        // + 2 x class
inline constexpr uint32_t k_vs_bodies = 0x86C89E;            // + 2 x state
inline constexpr uint32_t k_vs_flames = 0x86CE44;            // 3 words

// ---- tiles and attributes fixed in the code ----
inline constexpr uint16_t k_bar_first = 0x20F6;
inline constexpr uint16_t k_bar_piece = 0x20F7;
inline constexpr uint16_t k_bar_end = 0x60F6;
inline constexpr uint16_t k_dot_tile = 0x30FD;
inline constexpr uint16_t k_body_attr = 0x0F00;
inline constexpr uint16_t k_flame_tile = 312;
inline constexpr uint16_t k_car_kind = 0x9000;
inline constexpr int16_t k_minimap_x = 190;

// A part list's run is read up to its ending tile 0, and never past this many entries:
// the table holds 128 sprites, so a longer run has nothing left to place.
inline constexpr int k_run_entries_max = 128;

}  // namespace race_sprites_measured
