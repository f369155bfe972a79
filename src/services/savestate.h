// Save states: ten slots, the boot snapshot, slot files and the self-tests.
#pragma once
#include <cstdint>

void savestate_use_dir(const char* dir);
void savestate_set_test(uint32_t save_refresh, uint32_t load_refresh);
void savestate_set_reset_test(uint32_t refresh);
void savestate_set_file_test(const char* mode, uint32_t first, uint32_t second);
