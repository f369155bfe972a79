// The settings file: any bytes as "zorvek.ini". Whatever it holds, the record read
// keeps every value in its range, and writing that record and reading it back gives
// the same record again.
#include <cstring>

#include "services/settings.h"
#include "support/fuzz_support.h"

namespace {

void check_ranges(const Settings& s) {
  auto in = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
  if (!in(s.race_refreshes, 2, 3) || !in(s.window_scale, 1, 8) || !in(s.internal_scale, 1, 8) ||
      !in(s.music, 0, 100) || !in(s.effects, 0, 100) || !in(s.picture_filter, 0, 3) || !in(s.renderer, 0, 2) ||
      !in(s.speed_units, 0, 2))
    fuzz_fail("a setting out of its range");
  if (!std::memchr(s.rom, 0, sizeof s.rom)) fuzz_fail("the cartridge path is not ended");
  for (const auto& player : s.players)
    if (!std::memchr(player, 0, sizeof player)) fuzz_fail("a controller setting is not ended");
}

Settings load() {
  Settings s;
  settings_defaults(&s);
  settings_load_file(&s);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  settings_use_path(fuzz_path("zorvek.ini").c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_write_file(fuzz_path("zorvek.ini"), data, size);
  Settings first = load();
  check_ranges(first);
  // A written file may still differ from what was read (control characters become
  // spaces, blanks are trimmed), but from the first writing on it is stable.
  if (!settings_save_file(&first)) fuzz_fail("the settings could not be written");
  Settings second = load();
  check_ranges(second);
  if (!settings_save_file(&second)) fuzz_fail("the settings could not be written");
  Settings third = load();
  if (std::memcmp(&second, &third, sizeof second) != 0) fuzz_fail("the settings changed on a second writing");
  return 0;
}
