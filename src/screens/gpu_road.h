// The GPU road's side of its meeting with the race renderer: the facts of one one-view
// race picture at k, and the road pictures (every road-map cell drawn once as colour
// numbers), from which a shader rebuilds the road at k times the size exactly as the
// CPU's HD picture does.
#pragma once
#include <cstdint>

struct SDL_Renderer;

// One picture line. Column offsets and map rows are those of the plain picture's line;
// the steps say how far the layer moves towards the next line over one plain line (0
// where the line does not lead on into the next of its band).
struct GpuRoadLine {
  uint8_t road;             // a line the HD picture draws road on
  uint8_t large[2];         // per layer (BG1, BG2): 16x16 tiles
  uint16_t column[2];       // 0-1023
  int16_t column_step[2];   // -512..511
  uint16_t row[2];          // 0-511
  int16_t row_step[2];      // 0-8
  uint32_t band[2][4];      // palette 2's and palette 3's colours 1-4 on this line (ARGB)
};

struct GpuRoadFacts {
  GpuRoadLine lines[224];
  const uint8_t* road_mask;   // 256 x 224: 1 where the plain picture shows the road layers
  uint32_t horizon[16];       // palette 7's colours (ARGB)
  uint32_t backdrop;          // ARGB
  uint32_t brightness;        // the channel factor, 16.16 (65536: full)
  uint32_t generation;        // changes whenever the road pictures do
  const uint16_t* pictures;   // the road pictures of that generation (below)
};

// The road pictures: 1024 x 768 texels of two bytes, BG1's cell byte low, BG2's high.
// Rows 0-511 hold the map with 16x16 tiles (map pixel x, y at texel x, y), rows 512-767
// columns 0-511 the map with 8x8 tiles (at texel x, 512 + y). A cell byte is the pixel's
// colour (bits 0-3), palette (4-6) and priority (7); palettes 2, 3 and 7 only, so a byte
// of 0 never names a drawable pixel.
inline constexpr int k_road_pictures_w = 1024;
inline constexpr int k_road_pictures_h = 768;
inline constexpr int k_road_small_rows_at = 512;

// From the race renderer: the facts of the current picture at k (null: only whether it
// would give them), or false with its reason kept for race_screen_gpu_declined.
bool race_screen_gpu_facts(GpuRoadFacts* facts, int k);

// What the shader computes, on the CPU: the HD picture (256k x 224k) from the facts, the
// road pictures and the plain picture. The probe checks the shader against it.
void gpu_road_reference(const GpuRoadFacts& facts, const uint16_t* pictures, const uint32_t* plain, int k,
                        uint32_t* out);
bool gpu_road_on();
void gpu_road_shutdown();
// Builds the shader and textures on the GPU renderer and runs the probe; false leaves
// the CPU path in charge (one line on standard error).
bool gpu_road_init(SDL_Renderer* renderer);
