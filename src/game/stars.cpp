/*
 * Moves two star fields held in game memory and writes them as sprites into fixed slots of the
 * shadow tables, without going through the object arrays. The layered field needs star_layers_init
 * first, since that sets the star count and the speeds that moving relies on; the scattered field
 * needs stars_scatter_8a. Both draw functions also advance their field, so each call is one step
 * of motion.
 */
#include "game/stars.h"

#include "cartridge/rom.h"
#include "game/rng.h"
#include "game/text_ram.h"
#include "game/title_measured.h"
#include "game/title_ram.h"

using namespace title_ram;
using namespace title_measured;

namespace {

constexpr uint32_t k_layer_count = sizeof k_star_layers / sizeof k_star_layers[0];
constexpr uint16_t k_right_edge = 0xFF00;     // X 255 in 8.8
constexpr uint8_t k_hidden_y = 0xE0;

// Stars are numbered layer by layer in the order star_layers_init fills them, so a running total
// finds the layer. A number past the total counts as the last layer.
uint16_t layer_of(uint16_t n) {
  uint16_t first = 0;
  for (uint16_t layer = 0; layer < k_layer_count; layer++) {
    first = uint16_t(first + k_star_layers[layer].stars);
    if (n < first) return layer;
  }
  return uint16_t(k_layer_count - 1);
}

// One sprite of a star: the low table's entry and its high bits (X bit 8 clear, small).
void star_sprite(uint16_t slot, uint8_t x, uint8_t y, uint32_t table, uint16_t kind) {
  uint32_t entry = text_ram::k_oam_low + 4u * slot;
  g_ram[entry] = x;
  g_ram[entry + 1] = y;
  g_ram[entry + 2] = rom_byte(table + 2u * kind);
  g_ram[entry + 3] = rom_byte(table + 2u * kind + 1);
  uint32_t high = text_ram::k_oam_high + slot / 4u;
  // Four sprites share a high byte, so only this one's two bits are cleared: slot 65 is bits 2 and
  // 3 of byte 16.
  g_ram[high] = uint8_t(g_ram[high] & ~(3u << (2 * (slot % 4))));
}

}  // namespace

void star_random_y(uint16_t n) {
  uint16_t r = uint16_t(rng_next_long());
  // Scaling a 16-bit random number and keeping the high word gives a height from 0 to one below
  // the limit.
  star(n).y() = uint16_t((uint32_t(r) * k_star_height_limit) >> 16);
}

void star_spawn(uint16_t n) {
  star(n).x() = k_right_edge;
  star_random_y(n);
}

void star_layers_init() {
  uint16_t n = 0;
  for (const StarLayer& layer : k_star_layers) {
    for (uint16_t k = 0; k < layer.stars && n < k_star_max; k++, n++) {
      star_random_y(n);
      star(n).x() = uint16_t(rng_next_long());   // a random phase across the screen
      star(n).speed() = layer.speed;
    }
  }
  star_count = n;
}

static void stars_move_by(uint16_t speed) {
  // The count lives in game memory, so it is held to the number of stars that exist.
  uint16_t count = star_count > k_star_max ? uint16_t(k_star_max) : uint16_t(star_count);
  for (uint16_t n = 0; n < count; n++) {
    // A `speed` of 256 is the layer's own pace; at 128 a star of speed $0180 moves $00C0.
    uint32_t move = (uint32_t(star(n).speed()) * speed) >> 8;
    // Testing before subtracting keeps X from wrapping below zero. A star landing exactly on 0
    // stays for another step.
    if (move > star(n).x()) {
      star_spawn(n);
    } else {
      star(n).x() = uint16_t(star(n).x() - move);
    }
  }
}

void star_layers_move() { stars_move_by(256); }

void stars_draw(uint16_t speed, uint16_t y) {
  stars_move_by(speed);
  uint16_t count = star_count > k_star_max ? uint16_t(k_star_max) : uint16_t(star_count);
  for (uint16_t n = 0; n < count && uint32_t(k_star_first_slot + n) < text_ram::k_object_count; n++) {
    uint16_t line = uint16_t((star(n).y() >> 8) + y);
    // Lines from 224 down are parked at the hidden Y, so the sum cannot wrap round to the top of
    // the screen.
    uint8_t sy = line < 224 ? uint8_t(line) : k_hidden_y;
    star_sprite(uint16_t(k_star_first_slot + n), star(n).x().hi(), sy, k_star_sprites, layer_of(n));
  }
}

int16_t stars_scatter_coordinate(uint16_t k, int8_t r) {
  int32_t s = int32_t(k_scatter_scale_base) + int32_t(k_scatter_scale_step) * k;
  // The scale for the last star, 8192 + 190 x 127 = 32322, still fits a signed word; with r -128
  // it gives -16161.
  int32_t product = int32_t(int16_t(uint16_t(s))) * r;   // the multiplier's 24-bit signed product
  return int16_t(product >> 8);
}

void stars_scatter_8a() {
  for (uint16_t k = 0; k < k_scatter_stars; k++) {
    uint32_t r = rng_next_long();
    // One random number serves both coordinates: its low byte gives X and the next byte Y.
    scatter_x(k) = uint16_t(stars_scatter_coordinate(k, int8_t(uint8_t(r))));
    scatter_y(k) = uint16_t(stars_scatter_coordinate(k, int8_t(uint8_t(r >> 8))));
  }
}

// The scattered field flies out from the centre: each refresh its stars grow by
// `speed` / 256 of their distance; a star that leaves the screen starts again near
// the centre.
void stars_draw_8a(uint16_t speed, uint16_t y) {
  for (uint16_t k = 0; k < k_scatter_stars && uint32_t(k_star_first_slot + k) < text_ram::k_object_count; k++) {
    int32_t x = int16_t(uint16_t(scatter_x(k)));
    int32_t v = int16_t(uint16_t(scatter_y(k)));
    x += (x * speed) >> 8;
    v += (v * speed) >> 8;
    if (x < -0x4000 || x > 0x3FFF || v < -0x4000 || v > 0x3FFF) {
      // X 16400 is past the limit and becomes 256, which at 64 units a pixel is 4 pixels from the
      // centre. Dividing both coordinates keeps the star's direction.
      x /= 64;
      v /= 64;
    }
    scatter_x(k) = uint16_t(int16_t(x));
    scatter_y(k) = uint16_t(int16_t(v));
    int32_t sx = 128 + x / 64, sy = 112 + v / 64 + y;
    // A star can be off the screen before it reaches the restart limit, and is hidden meanwhile.
    bool shown = sx >= 0 && sx < 256 && sy >= 0 && sy < 224;
    star_sprite(uint16_t(k_star_first_slot + k), uint8_t(shown ? sx : 0), uint8_t(shown ? sy : k_hidden_y),
                k_star_sprites_8a, uint16_t(k % 4));
  }
}
