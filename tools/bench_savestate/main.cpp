// Times a save and a load of a full state: in memory (the F5/F9 path, which must stay
// well inside one refresh of 16.6 ms) and through a slot file in a scratch folder.
//
//   zorvek-bench-savestate [HEAP_MIB] [ROUNDS]
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cartridge/rom.h"
#include "host/coroutine.h"
#include "host/game_memory.h"
#include "services/savestate.h"
#include "services/savestate_file.h"
#include "services/state_heap.h"

namespace {

// Volatile makes the loop in descend read it afresh at each resumption. It stays true for the
// whole run, so the task remains parked at the bottom of its recursion.
volatile bool s_waiting = true;

// A game task that waits deep in its stack, as the race does in the middle of its frame.
int descend(int depth) {
  // Volatile keeps these 256 bytes in each level's stack frame. Depths 200 down to 0 make 201
  // levels, so at least 51,456 bytes are live when the task waits.
  volatile uint8_t frame[256];
  frame[0] = uint8_t(depth);
  if (depth == 0) {
    while (s_waiting) coro_wait_refresh();
    return 0;
  }
  // Adding frame[0] after the call keeps this from becoming a tail call, which would let the
  // levels share one frame.
  return descend(depth - 1) + frame[0];
}

void game_task() {
  descend(200);
  for (;;) coro_wait_refresh();
}

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The save's own line on standard output would drown the figures.
struct QuietStdout {
  int kept;
  QuietStdout() {
    // Text already buffered must reach the real output before descriptor 1 is redirected.
    std::fflush(stdout);
    kept = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~QuietStdout() {
    // Flushed while descriptor 1 still leads to /dev/null, or the buffered save messages would
    // appear once it is restored.
    std::fflush(stdout);
    dup2(kept, 1);
    close(kept);
  }
};

void report(const char* what, double total_ms, int rounds) {
  std::printf("%-26s %8.3f ms each (%d rounds)\n", what, total_ms / rounds, rounds);
}

}  // namespace

int main(int argc, char** argv) {
  size_t heap_mib = argc > 1 ? size_t(std::atoi(argv[1])) : 4;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 50;
  // A negative heap size wraps to a huge size_t, so the upper bound rejects it too.
  if (heap_mib > 7 || rounds < 1) {
    std::fprintf(stderr, "usage: %s [HEAP_MIB (0-7)] [ROUNDS]\n", argv[0]);
    return 1;
  }

  std::vector<uint8_t> image(k_rom_size);
  for (size_t i = 0; i < image.size(); i++) image[i] = uint8_t(i * 13 + (i >> 9));
  g_rom = rom_fixed_copy(image.data(), image.size());

  uint8_t* stack = coro_game_stack();
  savestate_init(stack, k_game_stack_size, &g_game_ctx, g_ram);
  coro_clear_stack(stack, k_game_stack_size);
  coro_start(&g_host_ctx, stack, k_game_stack_size, game_task);
  for (size_t i = 0; i < k_ram_size; i++) g_ram[i] = uint8_t(i * 31);
  // Blocks of 64 KiB, each filled with its own index: 4 MiB gives 64 blocks holding 0 to 63, and a
  // size of 0 allocates none.
  for (size_t used = 0; used < heap_mib << 20; used += 64 << 10)
    std::memset(state_heap_alloc(64 << 10), int(used >> 16), 64 << 10);

  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/zorvek-bench-states-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }

  StateLayout l = savestate_layout();
  // The stack counts as used from this saved word, rounded down to 16 bytes, up to the stack's
  // end.
  uintptr_t first = uintptr_t(g_game_ctx.words[5]) & ~uintptr_t(15);
  std::printf("state: %zu bytes of sections, %zu of the state heap, %zu of the stack\n", l.data_size + l.bss_size,
              g_heap_top, size_t(l.stack + l.stack_size - first));

  double save_mem = 0, load_mem = 0, save_disk = 0, load_disk = 0;
  {
    // Lives only in this block, so the reports below print normally; an early return restores the
    // output as well.
    QuietStdout quiet;
    for (int i = 0; i < rounds; i++) {
      double t = now_ms();
      savestate_save(0, "Race", uint32_t(i));
      save_mem += now_ms() - t;
      t = now_ms();
      savestate_load(0);
      load_mem += now_ms() - t;
    }
    savestate_use_dir(pattern);
    for (int i = 0; i < rounds; i++) {
      double t = now_ms();
      int result = savestate_save(1, "Race", uint32_t(i));
      save_disk += now_ms() - t;
      if (result != 0) {
        std::fprintf(stderr, "the slot file could not be written (%s)\n", savestate_last_note());
        return 1;
      }
      // Without this the load could be served from the copy in memory and the file would not be
      // timed.
      savestate_drop_memory(1);
      t = now_ms();
      bool ready = savestate_load_ready(1);
      if (ready) savestate_load(1);
      load_disk += now_ms() - t;
      if (!ready) {
        std::fprintf(stderr, "the slot file could not be read (%s)\n", savestate_last_note());
        return 1;
      }
    }
  }
  report("save, in memory", save_mem, rounds);
  report("load, in memory", load_mem, rounds);
  report("save, to a slot file", save_disk, rounds);
  report("load, from a slot file", load_disk, rounds);
  std::filesystem::remove_all(pattern);
  return 0;
}
