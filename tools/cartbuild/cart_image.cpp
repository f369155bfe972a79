/*
 * Builds the 1 MiB image in memory and writes it out, with an optional list of packed blocks.
 * Areas register themselves before main runs; main sorts them, sets current_area and calls each
 * build function, which places its bytes through cart_place. That shared current_area decides who
 * owns a byte, so it must be set before an area runs. A conflict or bad address exits through
 * cart_fail, before the image file is written.
 */
#include "cart_image.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void cart_fail(const char* format, ...) {
  std::fprintf(stderr, "cartbuild: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::exit(1);
}

// Dropping bit 7 of the bank makes $80-$9F mirror $00-$1F. For 0x8AC658 the bank is $0A, so the
// offset is 0x50000 + 0x4658 = 0x54658.
uint32_t cart_offset(uint32_t bus_address) {
  uint32_t bank = (bus_address >> 16) & 0x7F;
  uint32_t offset = bus_address & 0xFFFF;
  if (offset < 0x8000 || bank >= 0x20)
    cart_fail("%02X:%04X is not a cartridge address of a 1 MiB LoROM image", bus_address >> 16, offset);
  return bank * 0x8000 + (offset - 0x8000);
}

// The search starts at 1 because id 0 marks a free byte; an area's first placement adds its name.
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
    // From $8A:FFFF, the byte at i = 1 gives 0x8000 / 0x8000 = 1 bank further and remainder 0,
    // hence $8B:8000.
    uint32_t a = (bank << 16) | 0x8000 | uint32_t(((bus_address & 0x7FFF) + i) % 0x8000);
    uint32_t o = cart_offset(a);
    // An area may overwrite its own bytes with new values; only another area's claim is checked.
    if (cart.owner[o] != 0 && cart.owner[o] != id && !(allow_same && cart.bytes[o] == data[i]))
      cart_fail("area \"%s\" overlaps area \"%s\" at %02X:%04X", cart.current_area.c_str(),
                cart.owners[cart.owner[o]].c_str(), a >> 16, a & 0xFFFF);
    cart.bytes[o] = data[i];
    // A byte shared through allow_same stays with its first owner.
    if (cart.owner[o] == 0) cart.owner[o] = id;
  }
}

void cart_place_byte(CartImage& cart, uint32_t a, uint8_t v) { cart_place(cart, a, {v}); }
void cart_place_word(CartImage& cart, uint32_t a, uint16_t v) {
  cart_place(cart, a, {uint8_t(v), uint8_t(v >> 8)});
}
void cart_place_long(CartImage& cart, uint32_t a, uint32_t v) {
  cart_place(cart, a, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
}

uint8_t cart_byte(const CartImage& cart, uint32_t bus_address) { return cart.bytes[cart_offset(bus_address)]; }

std::vector<uint8_t> cart_place_packed(CartImage& cart, const char* name, uint32_t bus_address,
                                       const std::vector<uint8_t>& unpacked, bool allow_same) {
  unsigned bank = bus_address >> 16, offset = bus_address & 0xFFFF;
  // Called only for its address check; the offset is not used.
  cart_offset(bus_address);
  if (unpacked.empty() || unpacked.size() > k_pack_max_unpacked)
    cart_fail("%s at %02X:%04X: %zu bytes to pack; a block holds 1 to 65536", name, bank, offset,
              unpacked.size());
  std::vector<uint8_t> packed = pack_block(unpacked);
  // Room is looked up and compared in the $80 mirror, so both sides of the test below share one
  // bank form.
  uint32_t start = bus_address | 0x800000;
  uint32_t room = cart_packed_room(start);
  // The limit is exclusive, so a block ending exactly at it fits.
  if (start + packed.size() > room) {
    char limit[48];
    if ((room & 0xFFFF) == 0)
      std::snprintf(limit, sizeof limit, "the end of bank %02X", bank);
    else
      std::snprintf(limit, sizeof limit, "%02X:%04X", room >> 16, room & 0xFFFF);
    cart_fail("%s at %02X:%04X packs to %zu bytes, more than the %u bytes of room before %s", name, bank, offset,
              packed.size(), room - start, limit);
  }
  // The block must read back as it was packed, from its own bytes alone.
  std::vector<uint8_t> check;
  PackUnpackResult r = pack_unpack(packed.data(), packed.size(), check);
  if (r.status != k_unpack_ok || check != unpacked)
    cart_fail("%s: the packed block does not unpack to its bytes (%s)", name, pack_unpack_status_text(r.status));
  cart_place(cart, bus_address, packed, allow_same);
  cart.blocks.push_back(CartBlock{name, bus_address, uint32_t(packed.size()), uint32_t(unpacked.size())});
  return packed;
}

// A function-local static is built on first use, so registration works whatever order the files'
// static initialisers run in.
static std::vector<CartArea>& areas() {
  static std::vector<CartArea> list;
  return list;
}

int cart_register_area(const CartArea& area) {
  areas().push_back(area);
  return int(areas().size());
}

// Writes beside the target and renames at the end, so a failed write leaves an existing file at
// the path alone.
static bool write_file(const std::string& path, const void* data, size_t size) {
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  // fclose comes first in the expression so that it runs even after a short write; it can also
  // report buffered data that failed to reach the disk.
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  std::remove(tmp.c_str());
  return false;
}

int main(int argc, char** argv) {
  const char* out = nullptr;
  const char* block_list = nullptr;
  for (int i = 1; i < argc; i++) {
    // A --blocks with no value falls through to the last branch, which clears out and ends the
    // loop, giving the usage text.
    if (std::strcmp(argv[i], "--blocks") == 0 && i + 1 < argc)
      block_list = argv[++i];
    else if (!out && argv[i][0] != '-')
      out = argv[i];
    else
      out = nullptr, i = argc;
  }
  if (!out) {
    std::fprintf(stderr, "usage: %s OUT.sfc [--blocks LIST.txt]\n", argv[0]);
    return 1;
  }
  CartImage cart;
  std::vector<CartArea> list = areas();
  // Registration order across files is not fixed, so sorting keeps the build repeatable and lets a
  // later area read what an earlier one placed.
  std::sort(list.begin(), list.end(), [](const CartArea& a, const CartArea& b) {
    return a.order != b.order ? a.order < b.order : std::strcmp(a.name, b.name) < 0;
  });
  for (const CartArea& area : list) {
    cart.current_area = area.name;
    area.build(cart);
  }
  if (!write_file(out, cart.bytes.data(), cart.bytes.size())) cart_fail("cannot write %s", out);
  if (block_list) {
    // One line a packed block: bus address, packed size, unpacked size, name.
    std::string text = "# packed blocks of the test cartridge: address packed unpacked name\n";
    for (const CartBlock& b : cart.blocks) {
      char line[160];
      std::snprintf(line, sizeof line, "%02X:%04X %u %u %s\n", b.address >> 16, b.address & 0xFFFF, b.packed_size,
                    b.unpacked_size, b.name.c_str());
      text += line;
    }
    if (!write_file(block_list, text.data(), text.size())) cart_fail("cannot write %s", block_list);
  }
  return 0;
}
