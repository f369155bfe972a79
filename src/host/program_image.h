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

// The program as the system loaded it, from its ELF program headers: the lowest loaded
// address and the end of the highest loaded segment, where the file was linked to be
// loaded, and whether the file allows being loaded elsewhere (position-independent).
// A save state holds return addresses into the program, so it can only come back in a
// program at the very same addresses.
struct ProgramLoad {
  uintptr_t load;         // where the first segment lies this run
  uintptr_t end;          // one past the last loaded byte
  uintptr_t linked_load;  // where the file asks its first segment to be
  bool relocatable;
};
bool program_image_load(ProgramLoad* out);
