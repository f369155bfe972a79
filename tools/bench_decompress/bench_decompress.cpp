// Unpacks every packed block of the test cartridge many times with the game's decoder
// and prints the output speed, with our packer's size for the same bytes beside it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "host/game_memory.h"
#include "pack/pack.h"
#include "game/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// One line of the block list, with bank and offset joined into a 24-bit address: bank 8F and
// offset 85F5 become 8F85F5.
struct Block {
  uint32_t address;
  unsigned packed, unpacked;
  std::string name;
};

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  const char* cart_path = argc > 1 ? argv[1] : ZORVEK_TEST_CARTRIDGE;
  const char* list_path = argc > 2 ? argv[2] : ZORVEK_TEST_CARTRIDGE_BLOCKS;

  // One byte larger than the biggest accepted file, so that a longer file reads as too long and
  // fails the size check instead of being cut to fit.
  std::vector<uint8_t> image(k_rom_size + k_rom_copier_header + 1);
  FILE* f = std::fopen(cart_path, "rb");
  if (!f) {
    std::fprintf(stderr, "bench_decompress: cannot read %s\n", cart_path);
    return 1;
  }
  size_t got = std::fread(image.data(), 1, image.size(), f);
  std::fclose(f);
  // A plain image is a multiple of 1024 bytes, so a remainder equal to the copier header's size
  // shows that one comes first and has to be skipped.
  size_t header = got % 1024 == k_rom_copier_header ? k_rom_copier_header : 0;
  if (got - header != k_rom_size) {
    std::fprintf(stderr, "bench_decompress: %s is not a 1 MiB cartridge image\n", cart_path);
    return 1;
  }
  // Must be set before the first decompress, which reads the packed bytes through the cartridge
  // image.
  g_rom = rom_fixed_copy(image.data() + header, k_rom_size);

  std::vector<Block> blocks;
  FILE* l = std::fopen(list_path, "r");
  if (!l) {
    std::fprintf(stderr, "bench_decompress: cannot read %s\n", list_path);
    return 1;
  }
  char line[256];
  while (std::fgets(line, sizeof line, l)) {
    unsigned bank, offset, packed, unpacked;
    char name[128];
    // Bank and offset are hexadecimal, the sizes decimal. A line lacking one of the five fields is
    // skipped, and %127s leaves room for the terminator in name.
    if (std::sscanf(line, "%x:%x %u %u %127s", &bank, &offset, &packed, &unpacked, name) == 5)
      blocks.push_back(Block{bank << 16 | offset, packed, unpacked, name});
  }
  std::fclose(l);
  // Also keeps the final average from dividing zero by zero.
  if (blocks.empty()) {
    std::fprintf(stderr, "bench_decompress: no blocks listed in %s\n", list_path);
    return 1;
  }

  std::printf("%-8s %-24s %8s %8s %10s %8s %10s\n", "address", "block", "packed", "bytes", "MB/s", "repacked",
              "pack ms");
  double total_bytes = 0, total_seconds = 0;
  for (const Block& b : blocks) {
    uint8_t bank = uint8_t(b.address >> 16);
    uint16_t offset = uint16_t(b.address);
    uint16_t end = 0;
    // This first, untimed decode finds the output size and, through end, where the packed data
    // stops. A count of 0 is taken as a full bank of 65536 bytes.
    unsigned n = decompress(0x0100, bank, offset, 0x7F, 0x0000, &end);
    if (n == 0) n = 65536;
    // About a quarter of a second of decoding a block.
    long reps = 0;
    Clock::time_point t0 = Clock::now();
    double spent = 0;
    do {
      // Batches of 64 keep the clock reads from weighing on short blocks. The repeats overwrite
      // the same output, so it is still complete afterwards.
      for (int i = 0; i < 64; i++) decompress(0x0100, bank, offset, 0x7F, 0x0000, &end);
      reps += 64;
      spent = seconds_since(t0);
    } while (spent < 0.25);
    double bytes = double(n) * double(reps);
    total_bytes += bytes;
    total_seconds += spent;

    // Bank 7F starts 0x10000 into g_ram. The copy is made before the packer's clock starts, so it
    // isn't part of the pack time.
    std::vector<uint8_t> out(g_ram + 0x10000, g_ram + 0x10000 + n);
    std::vector<uint8_t> repacked;
    Clock::time_point p0 = Clock::now();
    pack_block(out.data(), out.size(), repacked);
    double pack_ms = seconds_since(p0) * 1000;
    // The packed size is the distance the decoder read, taken in 16 bits. Packing was timed over a
    // single run, unlike the averaged decoding speed.
    std::printf("%02X:%04X %-24s %8u %8u %10.1f %8zu %10.2f\n", bank, offset, b.name.c_str(),
                unsigned(uint16_t(end - offset)), n, bytes / spent / 1e6, repacked.size(), pack_ms);
  }
  // Total bytes over total time, so this isn't the plain mean of the speeds printed per block.
  std::printf("all blocks: %.1f MB/s of output\n", total_bytes / total_seconds / 1e6);
  return 0;
}
