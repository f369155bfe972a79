#include "services/savestate.h"

#include <string>

// The slots, the state heap and the test modes come with the save states themselves;
// until then start-up's choices are kept here and nothing else happens.
static std::string s_dir;
static uint32_t s_test_save, s_test_load, s_reset_test, s_file_first, s_file_second;
static std::string s_file_mode;

void savestate_use_dir(const char* dir) { s_dir = dir ? dir : ""; }
void savestate_set_test(uint32_t save_refresh, uint32_t load_refresh) {
  s_test_save = save_refresh;
  s_test_load = load_refresh;
}
void savestate_set_reset_test(uint32_t refresh) { s_reset_test = refresh; }
void savestate_set_file_test(const char* mode, uint32_t first, uint32_t second) {
  s_file_mode = mode;
  s_file_first = first;
  s_file_second = second;
}
