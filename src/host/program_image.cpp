#include "host/program_image.h"

#include <unistd.h>

// The linker marks the first byte of the program's first loaded segment and the end
// of its zero-filled data. The program is linked at a fixed address, so these are the
// same on every run of one build.
extern "C" {
extern const char __executable_start[];
extern const char _end[];
}

static char s_path[4096];
static bool s_path_read = false;

uintptr_t program_image_base() { return uintptr_t(__executable_start); }
uintptr_t program_image_end() { return uintptr_t(_end); }

bool program_image_contains(uintptr_t address) {
  return address >= program_image_base() && address < program_image_end();
}

const char* program_image_path() {
  if (!s_path_read) {
    ssize_t n = readlink("/proc/self/exe", s_path, sizeof s_path - 1);
    if (n <= 0) {
      s_path[0] = '?';
      n = 1;
    }
    s_path[n] = 0;
    s_path_read = true;
  }
  return s_path;
}
