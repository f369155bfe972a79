// The game's sound-set loader (game/sound.cpp) on any cartridge data, with the set's
// songs then played by the sequencer and mixed. The loader waits for refreshes between
// its uploads, so it runs as the game task, and between its waits this target does a
// refresh handler's sound work. The input is
//   byte 0         the set loaded (0 to 7)
//   byte 1         N, the length of the set's entry list
//   N bytes        the set's list (blocks, directory, samples), laid at $86:F000, where
//                  the set table is pointed
//   the rest       laid at $8B:8000 (up to 32 KiB): packed blocks and samples the list
//                  may name
// around them the test cartridge. A list or block the loader or the player refuses
// (port_fatal) is a clean reject.
#include <cstring>
#include <vector>

#include "cartridge/rom.h"
#include "game/platform.h"
#include "game/shared_ram.h"
#include "game/sound.h"
#include "host/coroutine.h"
#include "host/fatal.h"
#include "host/game_memory.h"
#include "support/fuzz_sound.h"
#include "support/fuzz_support.h"

namespace {

constexpr uint32_t k_set_table = 0x86EFAB;   // the eight sets' 16-bit pointers, bank $86
constexpr uint32_t k_list_at = 0x86F000;
constexpr uint32_t k_blocks_at = 0x8B8000;
constexpr uint32_t k_refreshes = 240;

std::vector<uint8_t> s_image;
unsigned s_set;

void put(uint32_t address, const uint8_t* bytes, size_t size) {
  std::memcpy(s_image.data() + rom_bus_offset(address), bytes, size);
}

// The game task: loads the set for a menu (song 1 asked for), then waits.
void game_side() {
  fuzz_unless_fatal([] { sound_load_menu(0x0100, s_set); });
  for (;;) platform_wait_vblank();
}

// The refresh handler's sound work, as the game's handlers do it.
void refresh() {
  sound_frame();
  shared_ram::frame_counter = uint16_t(shared_ram::frame_counter + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  s_set = data[0] & 7;
  size_t list_size = data[1];
  if (size < 2 + list_size) return 0;
  const uint8_t* list = data + 2;
  const uint8_t* blocks = list + list_size;
  size_t blocks_size = size - 2 - list_size;
  if (blocks_size > 0x8000) blocks_size = 0x8000;

  s_image = fuzz_test_cartridge();
  const uint8_t pointer[2] = {uint8_t(k_list_at), uint8_t(k_list_at >> 8)};
  put(k_set_table + 2 * s_set, pointer, sizeof pointer);
  put(k_list_at, list, list_size);
  put(k_blocks_at, blocks, blocks_size);
  g_rom = s_image.data();

  fuzz_sound_reset();
  std::memset(g_ram, 0, k_ram_size);
  uint8_t* stack = coro_game_stack();
  coro_clear_stack(stack, k_game_stack_size);
  coro_start(&g_host_ctx, stack, k_game_stack_size, game_side);
  for (uint32_t i = 0; i < k_refreshes; i++) {
    if (!fuzz_unless_fatal([] {
          refresh();
          fuzz_sound_mix();
        }))
      break;
    coro_switch(&g_host_ctx, &g_game_ctx, stack, k_game_stack_size);
  }
  // The game task is left in its wait; the next input starts a new one.
  g_screen_guard_on = false;
  fuzz_sound_reset();
  g_rom = rom_fixed_copy(fuzz_test_cartridge().data(), k_rom_size);
  return 0;
}
