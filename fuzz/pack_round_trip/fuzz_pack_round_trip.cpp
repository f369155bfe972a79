// The packer on any bytes (up to a block's 65,536): its block unpacks to the same bytes
// with the tools' unpacker, and with the game's decoder reading it from the cartridge
// into game memory that held other bytes before (a block reads only itself).
#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "game/platform.h"
#include "host/game_memory.h"
#include "pack/pack.h"
#include "support/fuzz_support.h"

namespace {

std::vector<uint8_t> s_image(k_rom_size);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > k_pack_max_unpacked) return 0;
  std::vector<uint8_t> packed;
  if (!pack_block(data, size, packed)) fuzz_fail("%zu bytes cannot be packed", size);
  std::vector<uint8_t> again;
  PackUnpackResult r = pack_unpack(packed.data(), packed.size(), again);
  if (r.status != k_unpack_ok) fuzz_fail("the packed block is refused: %s", pack_unpack_status_text(r.status));
  if (r.packed_size != packed.size()) fuzz_fail("the block ends after %zu of %zu bytes", r.packed_size, packed.size());
  if (again.size() != size || (size && std::memcmp(again.data(), data, size) != 0))
    fuzz_fail("the block unpacks to other bytes");

  // The game's decoder, from the start of cartridge bank $88: a block must fit the
  // bank's cartridge half, as past $FFFF the console reads the bank's low addresses.
  if (packed.size() > 0x8000) return 0;
  std::fill(s_image.begin(), s_image.end(), 0);
  std::memcpy(s_image.data() + rom_bus_offset(0x888000), packed.data(), packed.size());
  // Whatever bank $7F held before.
  for (uint32_t i = 0; i < 0x10000; i++) g_ram[k_ram_bank_7f + i] = uint8_t(i * 37 + (i >> 8));
  g_rom = s_image.data();
  uint16_t end_offset = 0;
  uint16_t count = decompress(0x0100, 0x88, 0x8000, 0x7F, 0x0000, &end_offset);
  g_rom = rom_fixed_copy(fuzz_test_cartridge().data(), k_rom_size);
  if (count != uint16_t(size)) fuzz_fail("the game's decoder made %u bytes of %zu", count, size);
  if (end_offset != uint16_t(0x8000 + packed.size())) fuzz_fail("the game's decoder ended at $%04X", end_offset);
  if (size && std::memcmp(g_ram + k_ram_bank_7f, data, size) != 0) fuzz_fail("the game's decoder made other bytes");
  return 0;
}
