// The synthetic test cartridge: one byte map for the whole 1 MiB LoROM image. Each area
// of the game adds what its converted code reads through an area function registered
// with ZV_CART_AREA in a file of its own under areas/; no area touches another's file.
//
// Every byte placed is claimed by its area. A second area may place the same byte
// only with `allow_same` and only with the same value (the cartridge really has tables
// inside tables); anything else stops the build naming both areas.
//
// An area is one file, e.g. areas/shop.cpp:
//   static void build_shop(CartImage& cart) {
//     cart_place_packed(cart, "SHOP_BG2_MAP", 0x878000, shop_map());   // packed block
//     cart_place_word(cart, 0x85D60E, 0x1234);                          // table word
//   }
//   ZV_CART_AREA("shop", 60, build_shop);
// Everything placed must be generated here (patterns, gradients, shapes, tunes);
// cart_gen.h has the console's tile and colour forms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pack/pack.h"

// One packed block placed in the image, for the block list the bench reads.
struct CartBlock {
  std::string name;
  uint32_t address;       // bus address
  uint32_t packed_size;
  uint32_t unpacked_size;
};

struct CartImage {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(1 << 20, 0);
  // Who placed each byte (index into owners; 0 = free).
  std::vector<uint16_t> owner = std::vector<uint16_t>(1 << 20, 0);
  std::vector<std::string> owners = {"(free)"};
  std::string current_area = "?";
  std::vector<CartBlock> blocks;
};

// File offset of a LoROM bus address such as 0x96EE52 (banks $00-$1F/$80-$9F, offsets
// $8000-$FFFF); anything else stops the build.
uint32_t cart_offset(uint32_t bus_address);
// Places bytes at a bus address, stepping on into the next bank's upper half past $FFFF.
void cart_place(CartImage& cart, uint32_t bus_address, const std::vector<uint8_t>& data,
                bool allow_same = false);
void cart_place_byte(CartImage& cart, uint32_t bus_address, uint8_t value);
void cart_place_word(CartImage& cart, uint32_t bus_address, uint16_t value);
void cart_place_long(CartImage& cart, uint32_t bus_address, uint32_t value);

// Packs `unpacked` with our packer and places the block at a bus address. Stops the
// build when the block would cross its bank's end (the game's decoder wraps into work
// memory there), when it is longer than the room the game's layout leaves it (the
// known next table after each of the game's block addresses, see cart_packed_room),
// or when it would overlap bytes another area claimed. Returns the packed bytes.
// `allow_same` as for cart_place (a block whose first bytes are also a colour row).
std::vector<uint8_t> cart_place_packed(CartImage& cart, const char* name, uint32_t bus_address,
                                       const std::vector<uint8_t>& unpacked, bool allow_same = false);
// Exclusive end of the room a packed block at this bus address has: the next table
// the game reads in the same bank, or the bank's end.
uint32_t cart_packed_room(uint32_t bus_address);

// Reads back bytes already placed (a table built from another's bytes).
uint8_t cart_byte(const CartImage& cart, uint32_t bus_address);

struct CartArea {
  const char* name;
  int order;  // areas run in ascending order, then by name
  void (*build)(CartImage&);
};
int cart_register_area(const CartArea& area);

#define ZV_CART_AREA(name, order, fn) \
  static const int s_cart_area_##fn = cart_register_area(CartArea{name, order, fn})

// Stops the build with a message (printf-style).
[[noreturn]] void cart_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
