// The road coprocessor's sprite lists: it places sprites and object parts, keeps each
// screen line's sprite load so the console's 32-sprite line limit is never passed, and
// builds the OAM high table.
#include <cstring>

#include "game/coproc.h"
#include "host/state_section.h"

ZV_SAVED_BSS CoprocSprites g_coproc_sp;

static_assert(offsetof(CoprocSprites, high) == 256 && offsetof(CoprocSprites, count) == 288 &&
                  offsetof(CoprocSprites, size_bit) == 290 && offsetof(CoprocSprites, window) == 292 &&
                  offsetof(CoprocSprites, horizon_set) == 306 && offsetof(CoprocSprites, horizon) == 308 &&
                  offsetof(CoprocSprites, part_mode) == 310 && offsetof(CoprocSprites, small_parts) == 311 &&
                  offsetof(CoprocSprites, origin_x) == 312 && offsetof(CoprocSprites, origin_y) == 314 &&
                  offsetof(CoprocSprites, attr_add) == 316 && offsetof(CoprocSprites, scale) == 318 &&
                  offsetof(CoprocSprites, valid) == 320,
              "the sprite state keeps the chip's layout, which save states carry");

inline constexpr uint16_t k_mask_tile = 238;  // an empty tile in front of the road: hides below the horizon
inline constexpr int k_view_load = 17;        // a view sharing the screen gets half a line's sprites

static inline int32_t scaled(uint16_t z, int32_t v) { return int32_t((int64_t(z) * v) >> 15); }

static void sprites_clear() {
  uint8_t size_bit = g_coproc_sp.size_bit;
  std::memset(&g_coproc_sp, 0, sizeof g_coproc_sp);
  g_coproc_sp.size_bit = size_bit;
  g_coproc_sp.valid = 1;
}

void coproc_list_open() {
  sprites_clear();
  coproc_round_set(0x2121, 0x2121);
}

void coproc_list_sizes() { g_coproc_sp.size_bit = 1; }

void coproc_list_view() {
  if (!g_coproc_sp.valid) sprites_clear();
  std::memset(g_coproc_sp.load, k_view_load, sizeof g_coproc_sp.load);
}

// The sprite's two bits in the high table: x bit 8 and the large size.
static void high_pair(unsigned sprite, unsigned bits) {
  if (sprite >= 128) return;
  unsigned shift = (sprite & 3) * 2;
  uint8_t& b = g_coproc_sp.high[sprite >> 2];
  b = uint8_t((b & ~(3u << shift)) | bits << shift);
}

static inline CoprocSprite sprite_word(int16_t x, int16_t y, uint16_t tile) {
  return CoprocSprite{uint16_t((y & 0xFF) << 8 | (x & 0xFF)), tile};
}

// A sprite whose top lies just above the screen still shows its lower lines; below
// line 232 only 234 counts as on screen.
static inline bool sprite_on_screen(int16_t y) {
  if (y < 0) return y >= -7;
  int32_t line = y & 0x1FF;
  return line <= 232 || line == 234;
}

int coproc_sprite(int16_t x, int16_t y, uint16_t tile, CoprocSprite* out) {
  if (!sprite_on_screen(y)) return 0;
  *out = sprite_word(x, y, tile);
  return 1;
}

int coproc_list_sprite(int16_t x, int16_t y, uint16_t tile, CoprocSprite* out) {
  if (!sprite_on_screen(y)) return 0;
  *out = sprite_word(x, y, tile);
  for (int i = 0; i < 8; i++) {
    uint8_t& load = g_coproc_sp.load[(y + i) & 0xFF];
    if (load > 32) break;
    load++;
  }
  high_pair(g_coproc_sp.count, (x >> 8) & 1);
  g_coproc_sp.count++;
  return 1;
}

void coproc_objects_begin(const int16_t window[7]) {
  std::memcpy(g_coproc_sp.window, window, sizeof g_coproc_sp.window);
  g_coproc_sp.horizon_set = 0;
  g_coproc_sp.part_mode = 0;
}

static void horizon_at(int16_t line) {
  int16_t h = int16_t(g_coproc_sp.window[1] + line);
  if (!g_coproc_sp.horizon_set || h < g_coproc_sp.horizon) {
    g_coproc_sp.horizon = h;
    g_coproc_sp.horizon_set = 1;
  }
}

void coproc_objects_slot(int16_t line) {
  horizon_at(line);
  g_coproc_sp.part_mode = 0;
}

void coproc_objects_scenery(const CoprocScenery& obj) {
  CoprocSprites& sp = g_coproc_sp;
  horizon_at(obj.line);
  sp.origin_x = int16_t(sp.window[0] + scaled(obj.scale, obj.x_factor) - obj.x_offset);
  sp.origin_y = int16_t(sp.window[1] + obj.y_offset + scaled(obj.scale, obj.y_factor));
  sp.attr_add = obj.attribute;
  sp.part_mode = 1;
}

int16_t coproc_objects_car(const CoprocCar& car) {
  CoprocSprites& sp = g_coproc_sp;
  horizon_at(car.line);
  // The turn t picks a point between the two key poses, in 256ths.
  int16_t r = int16_t(car.base - car.b2 - (((int32_t(car.b1) - car.b2) * car.t) >> 8));
  int16_t a = int16_t(car.a2 + (((int32_t(car.a1) - car.a2) * car.t) >> 8));
  sp.origin_x = int16_t(sp.window[0] + scaled(car.scale, r));
  sp.origin_y = int16_t(sp.window[1] + scaled(car.scale, a));
  sp.attr_add = 0;
  sp.scale = car.scale;
  sp.part_mode = 2;
  return r;
}

void coproc_objects_car_tail(int16_t dy, uint16_t attr) {
  g_coproc_sp.attr_add = attr;
  g_coproc_sp.origin_y = int16_t(g_coproc_sp.origin_y + scaled(g_coproc_sp.scale, dy));
}

// Places one sprite of size s: each of its lines takes 2 units (16 x 16) or 1 (8 x 8) of
// the line's 33. A line that would pass 33 drops the sprite; the lines raised before it
// stay raised, as they did on the chip.
static bool part_place(int16_t x, int16_t y, uint16_t tile, int s, CoprocSprite* out) {
  CoprocSprites& sp = g_coproc_sp;
  int units = s == 16 ? 2 : 1;
  for (int i = 0; i < s; i++) {
    uint8_t& load = sp.load[(y + i) & 0xFF];
    if (load + units > k_coproc_line_load_max) return false;
    load = uint8_t(load + units);
  }
  *out = sprite_word(x, y, tile);
  high_pair(sp.count, ((x >> 8) & 1) | (s == 16 ? (sp.size_bit & 1) << 1 : 0));
  sp.count++;
  return true;
}

int coproc_objects_part(uint16_t tile, int16_t dy, int16_t dx, CoprocSprite out[2]) {
  CoprocSprites& sp = g_coproc_sp;
  if (!sp.part_mode) return 0;
  int s = sp.small_parts ? 8 : 16;
  int16_t x = int16_t(sp.origin_x + dx);
  int16_t y = int16_t(sp.origin_y + dy);
  const int16_t* w = sp.window;
  bool inside = w[3] < x + s && x <= w[4] && w[5] < y + s && y <= w[6];
  if (!inside || (sp.horizon_set && y > sp.horizon)) return 0;
  int written = 0;
  if (sp.horizon_set && sp.horizon < y + s && part_place(x, sp.horizon, k_mask_tile, s, &out[written]))
    written++;
  if (part_place(x, y, uint16_t(tile + sp.attr_add), s, &out[written])) written++;
  return written;
}

void coproc_objects_list_end() {
  // After the large run the small one follows; after the small run the object is done,
  // and the next object starts with large parts again.
  if (g_coproc_sp.small_parts) {
    g_coproc_sp.part_mode = 0;
    g_coproc_sp.small_parts = 0;
  } else {
    g_coproc_sp.small_parts = 1;
  }
}

static uint16_t free_loads(int line) {
  const uint8_t* load = g_coproc_sp.load;
  return uint16_t(((k_coproc_line_load_max - load[line + 1]) & 0xFF) << 8 |
                  ((k_coproc_line_load_max - load[line]) & 0xFF));
}

uint16_t coproc_list_rounding1() { return free_loads(95); }
uint16_t coproc_list_rounding() { return free_loads(127); }

void coproc_objects_end() {
  g_coproc_sp.part_mode = 0;
  coproc_round_set(coproc_list_rounding1(), coproc_list_rounding());
}

void coproc_high_table(uint8_t out[32]) {
  std::memcpy(out, g_coproc_sp.high, sizeof g_coproc_sp.high);
  g_coproc_sp.valid = 0;
}

void coproc_sprites_get(uint8_t dst[322]) { std::memcpy(dst, &g_coproc_sp, sizeof g_coproc_sp); }
void coproc_sprites_set(const uint8_t src[322]) { std::memcpy(&g_coproc_sp, src, sizeof g_coproc_sp); }
