// A typed password of any bytes through the entry screen's reading: decoding, the check
// letters and, when they happen to match, the fields written back. The text stays where
// it was typed, and nothing in game memory changes but the bit buffer, its counters and
// the words the field table names.
#include <cstring>
#include <vector>

#include "game/password.h"
#include "game/password_measured.h"
#include "game/password_ram.h"
#include "host/game_memory.h"
#include "support/fuzz_support.h"

namespace {

// The words the test cartridge's field table writes.
constexpr uint32_t k_field_words[] = {0x03DC, 0x0444, 0x038E, 0x03BD, 0x0368, 0x0398};

bool may_change(uint32_t i) {
  using namespace password_ram;
  if (i >= k_bits_top && i < k_bits_bottom + 2) return true;
  for (uint32_t w : {bits_pushed.index, check_sum.index, scratch_148.index})
    if (i == w || i == w + 1) return true;
  for (uint32_t w : k_field_words)
    if (i == w || i == w + 1) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace password_ram;
  std::memset(g_ram, 0, k_ram_size);
  size_t n = size < k_typed_max ? size : k_typed_max;
  std::memcpy(g_ram + k_text, data, n);
  typed_count = uint16_t(n);
  std::vector<uint8_t> before(g_ram, g_ram + k_ram_size);
  fuzz_unless_fatal([] {
    if (password_decode() && password_checksum_ok()) password_unpack();
  });
  for (uint32_t i = 0; i < k_ram_size; i++)
    if (g_ram[i] != before[i] && !may_change(i)) fuzz_fail("game memory at $%05X changed", i);
  return 0;
}
