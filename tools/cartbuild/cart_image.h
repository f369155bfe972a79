// The synthetic test cartridge: one byte map for the whole 1 MiB LoROM image. Each area
// of the game adds what its converted code reads through an area function registered
// with ZV_CART_AREA in a file of its own under areas/.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CartImage {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(1 << 20, 0);
  // Who placed each byte (index into owners; 0 = free), so two areas never overlap
  // by accident. Overlaps the cartridge really has are placed with `allow_same`.
  std::vector<uint16_t> owner = std::vector<uint16_t>(1 << 20, 0);
  std::vector<std::string> owners = {"(free)"};
  std::string current_area = "?";
};

// File offset of a LoROM bus address such as 0x96EE52.
uint32_t cart_offset(uint32_t bus_address);
// Places bytes at a bus address; fails the build when another area already owns a byte
// there, unless that byte already holds the same value and allow_same is set.
void cart_place(CartImage& cart, uint32_t bus_address, const std::vector<uint8_t>& data,
                bool allow_same = false);
void cart_place_byte(CartImage& cart, uint32_t bus_address, uint8_t value);
void cart_place_word(CartImage& cart, uint32_t bus_address, uint16_t value);
void cart_place_long(CartImage& cart, uint32_t bus_address, uint32_t value);

struct CartArea {
  const char* name;
  int order;  // areas run in ascending order, then by name
  void (*build)(CartImage&);
};
int cart_register_area(const CartArea& area);

#define ZV_CART_AREA(name, order, fn) \
  static const int s_cart_area_##fn = cart_register_area(CartArea{name, order, fn})
