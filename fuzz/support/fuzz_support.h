// What every fuzz target shares: headless start-up, a way through the readers that end
// the run on bad data, scratch files for readers that take a path, and the test
// cartridge the build makes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Headless SDL drivers, no dialogs; the loaded cartridge is the test cartridge. Called
// from each target's LLVMFuzzerInitialize.
void fuzz_setup();

// Runs `body` with port_fatal turned into a return: false when the body ended through
// it (a clean reject of bad data, as the program's exit 1 would be). Calls nest; each
// stack (the host's, the game task's) may hold its own.
bool fuzz_unless_fatal(void (*body)(void*), void* context);
template <class F>
bool fuzz_unless_fatal(F&& f) {
  using Body = std::remove_reference_t<F>;
  return fuzz_unless_fatal([](void* c) { (*static_cast<Body*>(c))(); }, &f);
}

// A file in this process's scratch folder (in memory where the system has one).
std::string fuzz_path(const char* name);
// Writes `size` bytes to `path`; aborts when it cannot (the target could test nothing).
void fuzz_write_file(const std::string& path, const uint8_t* data, size_t size);
std::vector<uint8_t> fuzz_read_file(const std::string& path);

// The synthetic test cartridge, as loaded (1 MiB).
const std::vector<uint8_t>& fuzz_test_cartridge();

// Where a target that makes its own seeds at start-up writes them (the runner names
// the folder in ZORVEK_FUZZ_SEED_DIR); nullptr when none was named.
const char* fuzz_seed_dir();

// Aborts with a message: a property the target checks does not hold.
[[noreturn]] void fuzz_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
