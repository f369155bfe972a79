// The game's block decoder on any bytes, read from the cartridge, from game memory or
// from the low mirror of game memory, into either bank of game memory or through the
// bus into any other bank. The input is
//   byte 0     where the block lies: 0 a cartridge bank, 1 bank $7E, 2 bank $7F,
//              3 the low mirror ($00:0000-$1FFF)
//   byte 1     the bank written (a cartridge block only; game memory blocks are
//              written to the other bank, as the game does)
//   bytes 2-3  the offset written, bytes 4-5 the decoder's direct page,
//   byte 6     the cartridge bank, bytes 7-8 the offset the block starts at
//   the rest   the block, with zeros after it (so every block ends)
// Where the strict unpacker of the tools accepts a block read from the cartridge, the
// game's decoder must give the same bytes.
#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "game/platform.h"
#include "host/game_memory.h"
#include "pack/pack.h"
#include "support/fuzz_support.h"

namespace {

std::vector<uint8_t> s_image(k_rom_size);

uint16_t word_at(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  unsigned kind = data[0] & 3;
  uint8_t dest_bank = data[1];
  uint16_t dest_offset = word_at(data + 2);
  uint16_t d = word_at(data + 4);
  uint8_t source_bank = data[6];
  uint16_t source_offset = word_at(data + 7);
  const uint8_t* block = data + 9;
  size_t block_size = size - 9;

  std::fill(s_image.begin(), s_image.end(), 0);
  std::memset(g_ram, 0, k_ram_size);
  // The stretch the source reads straight through, and where it lies.
  uint8_t* stretch;
  uint32_t stretch_size, start;
  if (kind == 0) {
    // A cartridge half-bank: the offset's top bit is set, as the bus sees the cartridge.
    source_bank = uint8_t(source_bank & 0xBF);
    if (source_bank == 0x3E || source_bank == 0x3F) source_bank = 0x80;
    source_offset |= 0x8000;
    stretch = s_image.data() + rom_bus_offset(uint32_t(source_bank) << 16 | 0x8000);
    stretch_size = 0x8000;
    start = source_offset & 0x7FFF;
  } else if (kind == 3) {
    source_bank = 0x00;
    source_offset &= 0x1FFF;
    stretch = g_ram;
    stretch_size = 0x2000;
    start = source_offset;
    dest_bank = 0x7F;
  } else {
    source_bank = kind == 1 ? 0x7E : 0x7F;
    stretch = g_ram + (kind == 1 ? 0 : k_ram_bank_7f);
    stretch_size = 0x10000;
    start = source_offset;
    dest_bank = kind == 1 ? 0x7F : 0x7E;
  }
  // At least 64 zeros stay in the stretch: no literal is longer, so the block ends.
  if (block_size > stretch_size - 64) block_size = stretch_size - 64;
  for (size_t i = 0; i < block_size; i++) stretch[(start + i) % stretch_size] = block[i];
  g_rom = s_image.data();

  uint16_t end_offset = 0;
  uint16_t count = decompress(d, source_bank, source_offset, dest_bank, dest_offset, &end_offset);

  // The decoder's cells end at D+$0B; the comparison needs them clear of bank $7F.
  if (kind == 0 && dest_bank == 0x7F && start + block_size <= stretch_size && uint32_t(d) + 0x0B < 0x10000) {
    std::vector<uint8_t> out;
    PackUnpackResult r = pack_unpack(stretch + start, stretch_size - start, out);
    if (r.status == k_unpack_ok && dest_offset + out.size() <= 0x10000) {
      if (count != uint16_t(out.size())) fuzz_fail("the decoder made %u bytes, the unpacker %zu", count, out.size());
      if (end_offset != uint16_t(source_offset + r.packed_size))
        fuzz_fail("the decoder ended at $%04X, the unpacker after %zu bytes", end_offset, r.packed_size);
      if (std::memcmp(g_ram + k_ram_bank_7f + dest_offset, out.data(), out.size()) != 0)
        fuzz_fail("the decoder and the unpacker made different bytes");
    }
  }
  g_rom = rom_fixed_copy(fuzz_test_cartridge().data(), k_rom_size);
  return 0;
}
