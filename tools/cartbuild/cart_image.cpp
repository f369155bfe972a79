#include "cart_image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

uint32_t cart_offset(uint32_t bus_address) {
  uint32_t bank = (bus_address >> 16) & 0x7F;
  uint32_t offset = bus_address & 0xFFFF;
  if (offset < 0x8000 || bank >= 0x20) {
    std::fprintf(stderr, "cartbuild: %02X:%04X is not a cartridge address of a 1 MiB LoROM image\n",
                 bus_address >> 16, offset);
    std::exit(1);
  }
  return bank * 0x8000 + (offset - 0x8000);
}

static uint16_t area_id(CartImage& cart) {
  for (size_t i = 1; i < cart.owners.size(); i++)
    if (cart.owners[i] == cart.current_area) return uint16_t(i);
  cart.owners.push_back(cart.current_area);
  return uint16_t(cart.owners.size() - 1);
}

void cart_place(CartImage& cart, uint32_t bus_address, const std::vector<uint8_t>& data, bool allow_same) {
  uint16_t id = area_id(cart);
  for (size_t i = 0; i < data.size(); i++) {
    // Steps the bus address, so a run past $FFFF goes on in the next bank's upper half.
    uint32_t bank = (bus_address >> 16) + uint32_t(((bus_address & 0x7FFF) + i) / 0x8000);
    uint32_t a = (bank << 16) | 0x8000 | uint32_t(((bus_address & 0x7FFF) + i) % 0x8000);
    uint32_t o = cart_offset(a);
    if (cart.owner[o] != 0 && cart.owner[o] != id && !(allow_same && cart.bytes[o] == data[i])) {
      std::fprintf(stderr, "cartbuild: area \"%s\" overlaps area \"%s\" at %02X:%04X\n",
                   cart.current_area.c_str(), cart.owners[cart.owner[o]].c_str(), a >> 16, a & 0xFFFF);
      std::exit(1);
    }
    cart.bytes[o] = data[i];
    cart.owner[o] = id;
  }
}

void cart_place_byte(CartImage& cart, uint32_t a, uint8_t v) { cart_place(cart, a, {v}); }
void cart_place_word(CartImage& cart, uint32_t a, uint16_t v) {
  cart_place(cart, a, {uint8_t(v), uint8_t(v >> 8)});
}
void cart_place_long(CartImage& cart, uint32_t a, uint32_t v) {
  cart_place(cart, a, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
}

static std::vector<CartArea>& areas() {
  static std::vector<CartArea> list;
  return list;
}

int cart_register_area(const CartArea& area) {
  areas().push_back(area);
  return int(areas().size());
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.sfc\n", argv[0]);
    return 1;
  }
  CartImage cart;
  std::vector<CartArea> list = areas();
  std::sort(list.begin(), list.end(), [](const CartArea& a, const CartArea& b) {
    return a.order != b.order ? a.order < b.order : std::string(a.name) < b.name;
  });
  for (const CartArea& area : list) {
    cart.current_area = area.name;
    area.build(cart);
  }
  std::string tmp = std::string(argv[1]) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f || std::fwrite(cart.bytes.data(), 1, cart.bytes.size(), f) != cart.bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cartbuild: cannot write %s\n", tmp.c_str());
    return 1;
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "cartbuild: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
