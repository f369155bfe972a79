// The race frame's tables for the refresh work: the two road layers' scroll lists and the
// merged raster band list.
#pragma once
#include <cstdint>

// One road layer's scroll list: where it goes and what it is built from.
struct ScrollHalf {
  uint16_t list;           // word holding the list's end on entry and its start on exit
  uint16_t lift;           // word that, when negative, lifts the layer's bottom by that many lines
  uint16_t band_index;     // word holding the index of the road's first band line
  uint32_t band_lines;     // the road's band-line list (game memory index)
  uint16_t line_offset;    // word holding the offset of the projected line table
  uint16_t line_table;     // base of the projected line table
  uint16_t backdrop_h;     // base of the backdrop band's scroll words: horizontal
  uint16_t backdrop_v;     // and vertical
};

// One view's band lists and where their merge goes.
struct BandsView {
  uint16_t start1, start2;  // words holding the start indices of the two roads' lists
  uint32_t lines1, lines2;  // the two roads' band-line lists (bytes, 0 ends)
  uint16_t parity;          // the view's buffer parity word
  uint16_t list_start;      // word receiving the merged list's start index
  uint16_t heads;           // screen-mode head bytes
  uint16_t lines;           // merged band lines
  uint16_t masks;           // merged band stream masks
};

extern const ScrollHalf k_halves0[2];     // BG1, BG2 of player 1's view

void scroll_tables_build();
void build_half(const ScrollHalf& half);
void bands_merge(const BandsView& view);
void race_bands_merge();
void race_bands_merge2();

// The one-player race's refresh work: takes the handed-over tables, reads the pads,
// uploads, advances the clock and draws the HUD.
void nmi_race_full();
// Its line interrupt: the next band's colour streams, and the band after it armed.
void irq_race_band();
// Its parts.
void race_upload_queue_drain();
void race_view_scrolls();
void race_cycle_blocks();
void race_clock_step();
// The title and intro's arithmetic run after each intro upload step.
void inverse_scale(uint16_t record);
