// The road coprocessor of the cartridge, as plain functions: the road projection, its
// windows, the sprite lists and a few arithmetic jobs. The game called each of these by
// writing a command to the chip and reading back its answer; here the race code calls
// them directly with the same inputs and gets the same outputs, to the bit.
//
// Arithmetic, as the chip did it: right shifts of signed values round toward minus
// infinity; a "scale" (z, the row's perspective factor) is an unsigned 16-bit value and
// its products with signed words are formed in 64 bits; whatever goes back into a word
// is cut to 16 bits.
#pragma once
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------
// Road projection

// One screen line of a projected road: where its scroll values go in the caller's line
// table (an offset below the table's base), and the two scroll values.
struct CoprocLine {
  uint16_t ptr;     // offset of the line in the caller's line table
  int16_t vscroll;  // the layer's vertical scroll for this line
  int16_t hscroll;  // the layer's horizontal scroll, kept to -128..896
};

// The largest line buffer the race hands over; lines beyond it are counted, not written.
inline constexpr int k_coproc_line_cap = 512;

// The projection state of one road, kept by the caller for one frame's projection.
struct CoprocRoad {
  int32_t x, dx;       // lateral road offset (16.16) and its change per row (the curve)
  int32_t y, dy;       // vertical road offset (16.16) and its change per row (the hills)
  int16_t p[15];       // the start block's words 0-14
  int16_t p2b;         // start block word 2 once more, as the chip kept it
  int16_t top;         // topmost screen line reached so far
  int16_t prev_line;   // screen line of the previous row
  int32_t prev_x;      // vertical scroll base of the previous row
  int32_t prev_shift;  // horizontal scroll of the previous row
  uint16_t round_a, round_b;  // rounding addends of the line interpolation
  uint16_t line_ptr;   // offset of the next line in the caller's line table (falls by 4)
  int32_t count;       // rows projected
  uint8_t first;       // 1 until the first lines of a started projection are out
};

// One row of the main road: the ring's height change and curve, and the row's width.
struct CoprocRoadRow {
  int16_t height_change;
  int16_t curve;
  int16_t width;
};

// One row of the second road: its scale, and where its line and x lie at that scale.
struct CoprocRoad2Row {
  uint16_t z;
  int16_t y0, y1;
  int16_t x0, x1;
  int16_t width;
};

// A sideways jump of the road at a fork's row.
struct CoprocRoadEdge {
  uint16_t z;
  int16_t shift_change;
  int16_t offset;
};

int32_t coproc_multiply(uint16_t a, uint16_t b);
uint16_t coproc_row(const int16_t limits[4]);
void coproc_edges(uint16_t t, uint16_t w0, uint16_t w1, int16_t out[4]);

void coproc_road_start(CoprocRoad* state, const int16_t block[15]);
void coproc_road_begin(CoprocRoad* state, const int16_t block[15], uint16_t a, uint16_t b);
// first: the three camera words of the frame's first row, or null.
// out: road x, screen x, road y, screen line. Returns the number of lines emitted.
int coproc_road_row(CoprocRoad* state, uint16_t z, const int16_t* first, const CoprocRoadRow& row,
                    int16_t out[4], CoprocLine* lines, int cap);
int coproc_road_lines(CoprocRoad* state, uint16_t z, int16_t sx, int16_t sy, int16_t width,
                      CoprocLine* lines, int cap);
void coproc_road_edge(CoprocRoad* state, const CoprocRoadEdge& edge);
void coproc_road2_start(CoprocRoad* state, const int16_t block[11]);
// out: screen x, screen line.
int coproc_road2_row(CoprocRoad* state, const CoprocRoad2Row& row, int16_t out[2], CoprocLine* lines,
                     int cap);

// ---------------------------------------------------------------------------------------
// Road windows: the left and right edge of each of the two road surfaces, line by line.

// Start block words the window command reads (the rest is the constant part `fixed.7`
// and words the game keeps there for itself).
enum CoprocWindowWord {
  k_win_base1 = 20,      // window 1: screen x of the road's middle
  k_win_base2 = 22,      // window 2
  k_win_ptr1 = 24,       // window 1: address of its bottom line in the window table
  k_win_ptr2 = 26,       // window 2
  k_win_floor1 = 28,     // window 1: the lowest screen line it may reach
  k_win_floor2 = 30,     // window 2
  k_win_road1 = 32,      // the main road's line offset ($0242)
  k_win_road2 = 34,      // the second road's line offset ($1EF2)
  k_win_lateral = 36,    // the player's lateral position, kept for the game
  k_win_line1 = 38,      // window 1: the line it starts from
  k_win_shift = 39,      // the road's shift under the car
  k_win_line2 = 40,      // window 2
  k_win_right1 = 41,     // window 1: right limit of the road at the car
  k_win_left1 = 42,      // window 1: left limit
  k_win_right2 = 43,     // window 2
  k_win_left2 = 44,      // window 2
  k_win_block_words = 45,
};

// Row words the window command reads.
enum CoprocWindowRowWord {
  k_wrow_line1 = 0,   // the main road's screen line of the row
  k_wrow_line2 = 1,   // the second road's
  k_wrow_z = 2,       // the row's scale
  k_wrow_shift = 3,   // the road's shift at the row
  k_wrow_step = 4,    // the row's step, kept for the game
  k_wrow_left = 5,    // left limit of the road at the row
  k_wrow_right = 6,   // right limit
  k_wrow_words = 7,
};

struct CoprocWindowEdge {
  int16_t line;        // the line the next row's lines start from
  uint16_t ptr;        // window table address of that line
  int16_t floor;       // lowest line
  int16_t base;        // screen x of the road's middle
  int16_t left, right; // edges at that line
};

struct CoprocWindow {
  int16_t shift;       // c: the road's shift under the car
  int16_t centre;      // 127 - c
  CoprocWindowEdge edge[2];
};

// One window line: where it goes and its edges, left in the high byte.
struct CoprocWindowLine {
  uint16_t ptr;
  uint16_t pair;
};

uint16_t coproc_window_begin(CoprocWindow* window, const int16_t block[k_win_block_words]);
void coproc_window_row(CoprocWindow* window, const int16_t row[k_wrow_words], CoprocWindowLine* buffers[2],
                       int counts[2], int cap);
uint16_t coproc_window_end(CoprocWindow* window);

// ---------------------------------------------------------------------------------------
// Sprite lists and objects

// The sprite list state, saved with the game (322 bytes, in the chip's layout).
struct CoprocSprites {
  uint8_t load[256];       // sprites (8 x 8 units) already on each screen line, at most 33
  uint8_t high[32];        // the OAM high table being built
  uint16_t count;          // sprites placed
  uint8_t size_bit;        // size bit of the parts placed next
  uint8_t pad291;
  int16_t window[7];       // origin x, origin y, (unused), left, right, top, bottom
  uint8_t horizon_set;
  uint8_t pad307;
  int16_t horizon;         // no part is placed below this line
  uint8_t part_mode;       // 0 none, 1 scenery, 2 car
  uint8_t small_parts;     // parts are 8 x 8 instead of 16 x 16
  int16_t origin_x, origin_y;
  uint16_t attr_add;       // added to each part's tile word
  uint16_t scale;          // scale of the car being drawn
  uint8_t valid;           // the line loads are valid
  uint8_t pad321;
};
static_assert(sizeof(CoprocSprites) == 322, "the chip's sprite state is 322 bytes");

extern CoprocSprites g_coproc_sp;
extern uint16_t g_coproc_round[2];

// The lines a sprite may use: 32 sprites of 8 pixels, and one more that shares a line.
inline constexpr int k_coproc_line_load_max = 33;

// Sprites are written as two words: position ((y & $FF) << 8 | (x & $FF)) and tile word.
struct CoprocSprite {
  uint16_t pos;
  uint16_t tile;
};

// A car to draw: its line, turn t, two key poses and its scale (the game's 18-byte record).
struct CoprocCar {
  int16_t line;
  uint16_t kind;      // the game's $9000
  uint8_t unused4;
  uint8_t t;          // how far the car has turned from pose 2 toward pose 1 (0-255)
  int16_t a1, a2;     // vertical offsets of the two poses
  int16_t b1, b2;     // lateral offsets of the two poses
  uint16_t scale;
  int16_t base;       // the car's lateral position
};
static_assert(sizeof(CoprocCar) == 18, "the game's car record is 18 bytes");

// A roadside object to draw.
struct CoprocScenery {
  int16_t line;
  uint16_t scale;
  int16_t x_offset, y_offset;
  int16_t x_factor, y_factor;
  uint16_t attribute;
};

void coproc_list_open();
void coproc_list_sizes();
void coproc_list_view();
int coproc_list_sprite(int16_t x, int16_t y, uint16_t tile, CoprocSprite* out);
int coproc_sprite(int16_t x, int16_t y, uint16_t tile, CoprocSprite* out);

void coproc_objects_begin(const int16_t window[7]);
void coproc_objects_slot(int16_t line);
void coproc_objects_scenery(const CoprocScenery& obj);
int16_t coproc_objects_car(const CoprocCar& car);
void coproc_objects_car_tail(int16_t dy, uint16_t attr);
// out has room for two sprites (a masking sprite and the part).
int coproc_objects_part(uint16_t tile, int16_t dy, int16_t dx, CoprocSprite out[2]);
void coproc_objects_list_end();
void coproc_objects_end();
uint16_t coproc_list_rounding();
uint16_t coproc_list_rounding1();
void coproc_high_table(uint8_t out[32]);

uint16_t coproc_colour_blend(uint16_t a, uint16_t t, uint16_t c);

void coproc_sprites_get(uint8_t dst[322]);
void coproc_sprites_set(const uint8_t src[322]);
void coproc_round_get(uint16_t* out_a, uint16_t* out_b);
void coproc_round_set(uint16_t a, uint16_t b);

// ---------------------------------------------------------------------------------------
// The race's callers that build the road tables each frame (player 1).

void race_road_frame();
void race_road_frame_alt();
void road_rows_project();
void road_rows_project2();
void road_rows_stream();
void road_window_row(CoprocWindow* window, int row);
void road_colour_object_at(uint16_t source, uint16_t offset, uint32_t table);
void road_edge_send(CoprocRoad* state, uint16_t z, int ring_index);
