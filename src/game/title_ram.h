// Game-memory locations of the title card, the intro, the turning title, the ending and
// the credits (bank $7E unless written $7F:). These screens reuse the direct page's
// working words each for its own purposes, so one word often has a name per screen.
#pragma once
#include <cstdint>

#include "game/shared_ram.h"

namespace title_ram {
using namespace shared_ram;

// ---- the plane every sequence turns or zooms: a mode-7 matrix in signed 8.8 ----
inline constexpr RamWord matrix_a{0x0114};
inline constexpr RamWord matrix_b{0x0116};
inline constexpr RamWord matrix_c{0x0118};
inline constexpr RamWord matrix_d{0x011A};

// ---- the sequences' working words ----
inline constexpr RamWord zoom_step{0x0130};        // the intro's palette step, the title's zoom step
inline constexpr RamWord view_speed{0x0132};       // the title's glide; the intro's window radius
inline constexpr RamWord angle{0x0134};            // turning angle (its bits 3-11 index the sine table)
inline constexpr RamWord pos_x{0x0136};            // view position; the intro's window buffer offset
inline constexpr RamWord pos_y{0x0138};
inline constexpr RamWord scroll_h{0x013A};         // the plane's scroll values
inline constexpr RamWord scroll_v{0x013C};
inline constexpr RamByte zoom_centre_y = scroll_h.hi();   // the intro's zoom centre line (phases 0 and 4)
inline constexpr RamByte zoom_centre_x = scroll_v.hi();   // and column
inline constexpr RamWord intro_phase{0x013E};      // 0..32; the upload helpers advance it too
inline constexpr RamWord frame_count{0x0140};
inline constexpr RamWord sub_phase{0x0142};
inline constexpr RamWord scene_state{0x0144};      // the title scene's state (its routine in bank $80)
inline constexpr RamWord scene_steps{0x0146};      // steps left in the state
inline constexpr RamWord scene_wait{0x0148};       // refreshes before the next step
inline constexpr RamWord plane_centre_x{0x014A};
inline constexpr RamWord plane_centre_y{0x014C};
inline constexpr RamWord bob_on{0x014E};           // non-zero while the title bobs
inline constexpr RamWord bob_index{0x0150};        // into the bob list, in bytes
inline constexpr RamWord delay{0x0154};            // the intro's phase timer
inline constexpr RamWord scene_ended{0x0158};      // counts up once the title scene is over
inline constexpr RamWord upload_request{0x015A};   // 1-3: one of the title's further tile uploads
inline constexpr RamWord sprite_x{0x015C};         // the title's moving sprite
inline constexpr RamWord anim_index{0x015E};       // the title's stepping sprite, in bytes
inline constexpr RamWord rise_speed{0x0160};       // the title's climbing view
inline constexpr RamWord band_position{0x0162};    // the title's object band
inline constexpr RamWord bob_offset{0x0164};       // added to the plane's centre line
inline constexpr RamWord zoom_scale{0x0178};       // inverse_scale's record: the scale ...
inline constexpr RamWord zoom_inverse{0x017A};     // ... its inverse (the intro's picture step)
inline constexpr RamWord zoom_inverse_42{0x017C};  // ... and 42 times it
inline constexpr RamWord confirm_taken{0x018C};    // the title and the credits take one confirmation
inline constexpr RamWord title_track{0x1536};      // the track the title is shown for

// inverse_scale's record fields, as offsets from the record (the direct page).
inline constexpr uint32_t k_record_scale = zoom_scale.index - 0x0100;
inline constexpr uint32_t k_record_inverse = zoom_inverse.index - 0x0100;
inline constexpr uint32_t k_record_inverse_42 = zoom_inverse_42.index - 0x0100;
inline constexpr uint32_t k_record_scroll_h = scroll_h.index - 0x0100;
inline constexpr uint32_t k_record_scroll_v = scroll_v.index - 0x0100;

// ---- the ending's script and text ----
inline constexpr RamWord text_column{0x0136};
inline constexpr RamWord text_row{0x0138};
inline constexpr RamWord scene_delay{0x0140};      // refreshes before the scene's next state step
inline constexpr RamWord scene_state_step{0x0142};
inline constexpr RamWord band_counter{0x0150};     // every 8th refresh moves the picture band
inline constexpr RamWord script_at{0x0152};        // read position in bank $8A
inline constexpr RamWord script_wait{0x0154};
inline constexpr RamWord step_counter{0x0156};     // a script step every other refresh
inline constexpr RamWord fixed_colour{0x015E};
inline constexpr RamWord script_done{0x016C};
inline constexpr RamWord script_left{0x016E};      // bytes of the script's room not read yet
inline constexpr RamWord credits_scroll{0x0170};   // the credits' layer, in pixels
inline constexpr RamWord credits_line_at{0x0172};  // next line of the credits text, in bank $8A
inline constexpr RamWord credits_row{0x0174};      // next map row the credits write
inline constexpr RamWord fade_level{0x0188};       // the third scene's fixed colour, x4
inline constexpr RamWord band_step{0x014C};        // the picture band's position, a step every 8th refresh
inline constexpr RamWord band_clear{0x0500};       // cleared with each band step
// The text scene's 16 colours from colour 32: rows the game builds in low memory,
// read through bank $81's mirror of it.
inline constexpr uint32_t k_ending_colour_rows = 0x810D00;

// ---- the wipe between menu screens: columns shut, 0 = open ----
inline constexpr RamWord wipe_shut{0x01EA};

// ---- per-line tables the renderers decode ----
inline constexpr uint32_t k_m7_vofs_table = 0x0D00;     // [1][v][$7F][v][$28][v][1][w][0]
inline constexpr uint32_t k_m7_hofs_table = 0x0D20;
inline constexpr uint32_t k_window_1 = 0x0D00;          // + pos_x (0 or $0100)
inline constexpr uint32_t k_window_2 = 0x0D40;
inline constexpr uint32_t k_curve_window_1 = 0x0D80;    // the mode-1 title's curved windows
inline constexpr uint32_t k_curve_window_2 = 0x0DC0;
inline constexpr uint32_t k_sky_table = 0x2C00;         // [$FF][P][$FF][P + 512][0]
inline constexpr uint32_t k_sky_lines = 0x2000;         // P: 4 bytes a line, colour address word then colour
inline constexpr uint32_t k_colour_buffer = 0x0500;     // the colour shadow, a word per colour
inline constexpr uint32_t k_pack_dest = 0x8000;         // the title pack, unpacked whole
inline constexpr uint32_t k_intro_halves = 0x2000;      // the intro's two halves ...
inline constexpr uint32_t k_intro_slices = 0x3040;      // ... and its 16 slices, as the upload helpers find them
inline constexpr uint32_t k_moves = 0x1C00;             // the intro's seven small tables
inline constexpr uint32_t k_picture_buffer = 0x10800;   // $7F:0800: past the typed text's map

// ---- the star fields: one record per star at $0F00 ----
inline constexpr uint32_t k_stars = 0x0F00;
inline constexpr uint32_t k_star_bytes = 6;          // X (8.8), Y, layer speed
inline constexpr uint32_t k_star_max = 128;
struct Star {
  uint32_t base;
  RamWord x() const { return RamWord{base}; }
  RamWord y() const { return RamWord{base + 2}; }
  RamWord speed() const { return RamWord{base + 4}; }
};
inline Star star(uint32_t k) { return Star{k_stars + k * k_star_bytes}; }
inline constexpr RamWord star_count{0x0EFE};

// The scattered field of the results screen: X and Y words a star.
inline constexpr uint32_t k_scatter = 0x0F00;
inline RamWord scatter_x(uint32_t k) { return RamWord{k_scatter + 4 * k}; }
inline RamWord scatter_y(uint32_t k) { return RamWord{k_scatter + 4 * k + 2}; }

}  // namespace title_ram
