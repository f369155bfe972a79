// The race's renderer: the one-view race drawn line by line from the game's own band,
// scroll and window tables, the road block and track tiles the race capture collected,
// the HUD and the sprite table the refresh work sent. It also keeps, per line, what the
// HD picture and the GPU road need, and marks which pixels it drew.
#pragma once
#include <cstdint>

// One picture line's road: whether it is a road line, its band, each layer's column
// offset, map row and tile size, and the window edges.
struct RaceHdRow {
  uint8_t road;            // lines 4-219 of a lit picture
  int8_t band;             // -1 above the first band
  uint8_t large[2];        // per layer (BG1, BG2): 16x16 tiles
  uint16_t column[2];      // the layer's horizontal offset
  uint16_t row[2];         // the layer's map pixel row
  uint8_t windows[4];      // window 1 left, right, window 2 left, right
};
inline constexpr int k_race_lines = 224;
extern RaceHdRow g_hd_rows[k_race_lines];

// The refresh interrupt's race routine, noted before it runs.
void race_screen_take_nmi(uint32_t routine);
// True when the one-view race's capture is complete and its refresh routine is installed.
bool race_screen_active();
void race_screen_draw(uint32_t* picture);
// The picture at k times the size from the last plain drawing's road lines; 0 when there
// is none to draw from.
int race_screen_draw_hd(const uint32_t* picture, uint32_t* hd, int k);
// A byte a pixel: 1 where the road, the HUD or a sprite drew it.
const uint8_t* race_screen_drawn_mask();
// A byte a pixel: 1 where the plain picture shows the road layers or the backdrop.
const uint8_t* race_screen_road_mask();

// The road rows the GPU road draws: the current one-view picture's lines; false with
// its reason kept for race_screen_gpu_declined.
struct RaceGpuFacts {
  const RaceHdRow* rows;   // k_race_lines records
  int first_road_line, last_road_line;
};
bool race_screen_gpu_facts(RaceGpuFacts* facts);
const char* race_screen_gpu_declined();

// ---- the pieces, for tests and the bench ----

// A layer's scroll list decoded: each run's kind (1 or 2 above the first band, 3 from
// it), first line, lines, the bus address of its data and whether the data advances by
// 4 bytes a line.
struct RaceRun {
  int kind;
  int first, lines;
  uint32_t data;
  bool advances;
};
inline constexpr int k_race_runs_max = 7;
struct RaceTable {
  RaceRun runs[k_race_runs_max];
  int count;
};
void race_table(const char* layer, uint32_t list, int first_band, RaceTable* out);
// Rebuilds the converted tiles when the race capture changed.
void race_build();
