#include "host/program_image.h"

#include <elf.h>
#include <link.h>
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

namespace {
struct LoadSearch {
  ProgramLoad found;
  bool done;
};
}  // namespace

// The first object the dynamic linker lists is the program itself.
static int program_load_of_first(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<LoadSearch*>(data);
  uintptr_t low = UINTPTR_MAX, high = 0;
  const ElfW(Ehdr)* header = nullptr;
  for (int i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    uintptr_t start = uintptr_t(ph.p_vaddr) & ~uintptr_t(ph.p_align ? ph.p_align - 1 : 0);
    if (start < low) low = start;
    if (uintptr_t(ph.p_vaddr + ph.p_memsz) > high) high = uintptr_t(ph.p_vaddr + ph.p_memsz);
    // The segment that maps the start of the file holds the ELF header.
    if (ph.p_offset == 0) header = reinterpret_cast<const ElfW(Ehdr)*>(info->dlpi_addr + ph.p_vaddr);
  }
  if (high == 0) return 1;
  search->found.linked_load = low;
  search->found.load = info->dlpi_addr + low;
  search->found.end = info->dlpi_addr + high;
  search->found.relocatable = info->dlpi_addr != 0 || (header && header->e_type == ET_DYN);
  search->done = true;
  return 1;
}

bool program_image_load(ProgramLoad* out) {
  LoadSearch search{};
  dl_iterate_phdr(program_load_of_first, &search);
  if (!search.done) return false;
  *out = search.found;
  return true;
}
