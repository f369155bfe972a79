// Facts of the one-player race's HUD and refresh uploads that the game's own code fixes
// and nobody measured on the console: where each HUD run lands and how many words it
// writes, the order of the HUD's set-up at a race's load, the marker drawings, the
// digit tiles the HUD computes, and the records behind the frame's two extra uploads.
// The race code, the race capture and the test-cartridge builder all read them here.
#pragma once
#include <cstdint>

namespace race_hud_measured {

// ---- the HUD layer: 2bpp, tiles from VRAM word $5000, map at $7C00 (32 x 28) ----
inline constexpr uint16_t k_hud_tiles_vram = 0x5000;
inline constexpr uint16_t k_hud_map_vram = 0x7C00;
inline constexpr uint32_t k_hud_map_bytes = 1792;      // the unpacked $87:8B3D, 32 x 28 words
inline constexpr uint16_t k_hud_font_vram = 0x5AC0;    // $8F:85F5 unpacked: tiles 344-495
inline constexpr uint32_t k_hud_font_bytes = 2432;
inline constexpr uint32_t k_hud_lap_digits_at = 0x0078;  // in the unpacked map: the race's lap count

// An empty cell: tile 343 in front (priority 1). Tile 343 is the left-over tile, a
// cell nothing was drawn into.
inline constexpr uint16_t k_hud_priority = 0x2000;
inline constexpr uint16_t k_hud_blank = k_hud_priority | 343;

// ---- the HUD's runs, as race_hud_draw writes them each time the HUD is drawn ----
struct HudRun {
  uint8_t run;      // the number video_note_hud_run announces
  uint16_t vram;    // first VRAM word
  uint8_t words;
  uint8_t step;     // VRAM words between two of its words (1 across, 32 down)
};
inline constexpr HudRun k_hud_runs[] = {
    {1, 0x7E0F, 1, 1},   // the raw $1E94
    {2, 0x7C62, 7, 1},   // the energy bar
    {3, 0x7F21, 4, 1},   // the large number's upper row
    {4, 0x7F41, 4, 1},   // and its lower row
    {5, 0x7C4D, 6, 1},   // the clock: minutes, seconds, hundredths, tens then units
    {8, 0x7C22, 2, 1},   // the place
    {9, 0x7C3A, 1, 1},   // the lap
    {10, 0x7EDE, 5, 32}, // five words from $006C, downward
    {11, 0x5AE0, 8, 1},  // tile 348's drawing from $0080
    {12, 0x7F3C, 2, 1},
    {13, 0x7F5C, 2, 1},
    {14, 0x7F3B, 1, 1},  // the gauge: its item's cell
    {15, 0x7F57, 5, 1},  // and its five cells
};
inline constexpr int k_hud_run_count = sizeof k_hud_runs / sizeof k_hud_runs[0];
inline constexpr int k_hud_run_words = 48;

// ---- the markers: four map cells naming tiles 348 and 349, a 2 x 2 block written by
// hud_markers_at after run 15, announced as run 16 at the block's top-left VRAM word
// (the one place measured). With the runs they make the HUD's 52 words.
inline constexpr uint8_t k_hud_markers_run = 16;
inline constexpr uint16_t k_hud_markers_vram = 0x7C5C;
inline constexpr uint16_t k_hud_marker_cells[4] = {  // upper left, upper right, lower left, lower right
    k_hud_priority | 348, k_hud_priority | 349, 0x8000 | k_hud_priority | 348, 0x8000 | k_hud_priority | 349};
inline constexpr uint16_t k_hud_marker_lower = 32;   // VRAM words from the upper row to the lower
inline constexpr int k_hud_words = 52;               // one drawing: the runs, then the markers
constexpr int hud_words_of_runs() {
  int n = 0;
  for (const HudRun& r : k_hud_runs) n += r.words;
  return n;
}
static_assert(hud_words_of_runs() == k_hud_run_words && k_hud_run_words + 4 == k_hud_words);

// The markers' drawings (tiles 348 and 349, 2bpp, 16 bytes each), kept in the
// cartridge: at the load tile 348's goes to $0080, from where run 11 writes it with
// every drawing, and tile 349's is uploaded from the cartridge to its VRAM place.
inline constexpr uint32_t k_hud_marker_drawings = 0x83A44C;   // 32 bytes, up to $83:A46C
inline constexpr uint16_t k_hud_marker_349_vram = 0x5AE8;
inline constexpr uint32_t k_hud_marker_drawing_bytes = 16;

// ---- the progress strips: 400 bytes each (25 tiles 2bpp). Player 1's working copy
// goes to $57A0 (tiles 244-268) at the load and with every frame taken; the second
// copy ($249C, equal to the clean strip in a one-player race) to $5868 (tiles 269-293)
// at the load only.
inline constexpr uint16_t k_strip_vram = 0x57A0;
inline constexpr uint16_t k_strip2_vram = 0x5868;
inline constexpr uint32_t k_strip_bytes = 400;

// The HUD's set-up at a race's load (race_hud_setup), in this order:
//   1. the font $8F:85F5 unpacked to $5AC0 (announced);
//   2. the map $87:8B3D unpacked at $7F:0000, the two lap-count digits of the race at
//      $7F:0078 (tens, units: the map's words 60 and 61 differ from the block there),
//      the map's 1792 bytes uploaded from $7F:0000 to $7C00;
//   3. tile 349's drawing: 16 bytes from $83:A45C to $5AE8;
//   4. the HUD's 52 words: runs 1-15 in the order above, each announced, then the
//      markers (note 16);
//   5. the strips: 400 bytes from $7E:230C to $57A0, then from $7E:249C to $5868.

// ---- digits the HUD computes ----
// The large number's digits: two tiles each, the upper from 460 + d, the lower from
// 470 + d (font tiles), in front.
inline constexpr uint16_t k_big_digit_upper = k_hud_priority | 460;
inline constexpr uint16_t k_big_digit_lower = k_hud_priority | 470;

// The cartridge's HUD tile words (priority 1 on the frame rows).
inline constexpr uint32_t k_energy_full = 0x83A422;    // 7 words: a full cell at each place
inline constexpr uint32_t k_energy_half = 0x83A430;    // 7 words: a half cell
inline constexpr uint32_t k_energy_empty = 0x83A43E;   // 7 words: an empty cell
inline constexpr int k_energy_cells = 7;
inline constexpr uint32_t k_digit_units = 0x83A484;    // 10 words: digits 0-9
inline constexpr uint32_t k_digit_tens = 0x83A498;     // 10 words: tens digits 0-9
inline constexpr uint32_t k_gauge_empty = 0x858ABB;
inline constexpr uint32_t k_gauge_half = 0x858ABD;
inline constexpr uint32_t k_gauge_full = 0x858ABF;
inline constexpr uint32_t k_gauge_alt_upper = 0x858AC1;   // 12 words, by the selector
inline constexpr uint32_t k_gauge_alt_lower = 0x858AD9;   // 12 words
inline constexpr int k_gauge_selectors = 12;
inline constexpr int k_gauge_cells = 5;

// ---- the frame's extra uploads ----
// The player car's drawing of this frame: the 6 bytes at $86:C974 + 8 x state go to
// $1E52-$1E57 (the state's body part list follows at +6): the graphics key of an
// unpacked object block (its $7F address in the object graphics cache), the byte count,
// and the offset into the unpacked block. The count goes to VRAM word $1000; a count of
// 0 sends nothing. A key whose block is not unpacked stops the run.
inline constexpr uint16_t k_car_drawing_vram = 0x1000;
// The nitro flame's drawing: with the word at $1F24 not negative (a multiple of 8, at
// most 176), the 8-byte record at $85:A190 + $1F24 holds the same three words: key,
// count, offset. It goes to VRAM word $1380.
inline constexpr uint32_t k_flame_records = 0x85A190;
inline constexpr uint16_t k_flame_frames_end = 184;   // 23 records
inline constexpr uint16_t k_flame_drawing_vram = 0x1380;

}  // namespace race_hud_measured
