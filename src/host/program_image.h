// Where the program itself lies in memory and which file it was loaded from: crash
// reports give code addresses as offsets from the program's base, and save states
// tell whether they were made by this very build.
#pragma once
#include <cstdint>

// Lowest and one-past-highest address of the loaded program (code, tables and all
// static data, the game stack included).
uintptr_t program_image_base();
uintptr_t program_image_end();
bool program_image_contains(uintptr_t address);
// The program's file ("?" when the system cannot tell). The first call reads it; call
// once at start-up so that later callers (a crash report) only read a stored text.
const char* program_image_path();
