/*
 * Holds the process-wide state the fuzz targets run on: a copy of standard error, the loaded
 * cartridge and a scratch folder made on first use. fuzz_setup comes first, since it points g_rom
 * at the cartridge and saves the report descriptor. A target then writes its input to scratch
 * files or passes it on directly, and runs readers that may refuse it inside fuzz_unless_fatal. A
 * property that fails goes to fuzz_fail, which aborts the process.
 */
#include "support/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cartridge/rom.h"
#include "host/fatal.h"

// libFuzzer may close standard error (-close_fd_mask=2) once the targets are set up;
// a failed property is still told on this copy.
static int s_report_fd = 2;

void fuzz_setup() {
  // The test against 2 keeps a second call from copying again; if dup fails, the -1 makes
  // fuzz_fail write to 2.
  if (s_report_fd == 2) s_report_fd = dup(2);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ZORVEK_HEADLESS", "1", 1);
  // port_fatal's note names this once, then every reject is silent.
  g_guard_screen = "the fuzz input";
  const std::vector<uint8_t>& image = fuzz_test_cartridge();
  g_rom = rom_fixed_copy(image.data(), image.size());
}

bool fuzz_unless_fatal(void (*body)(void*), void* context) {
  // The screen guard is the program's own way back from port_fatal: the guard of an
  // outer call (on this stack or the game task's) is put back once the body is done.
  jmp_buf outer;
  // jmp_buf may be an array type, which cannot be assigned, so its bytes are copied.
  std::memcpy(&outer, &g_screen_guard, sizeof outer);
  bool outer_on = g_screen_guard_on;
  // A plain local changed between setjmp and the jump back would have no certain value; volatile
  // gives it one.
  volatile bool finished = false;
  if (setjmp(g_screen_guard) == 0) {
    g_screen_guard_on = true;
    body(context);
    finished = true;
  }
  std::memcpy(&g_screen_guard, &outer, sizeof outer);
  g_screen_guard_on = outer_on;
  return finished;
}

static std::string scratch_folder() {
  static std::string folder = [] {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/zorvek-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp writes the chosen name over the X's, so it needs a writable, ended buffer.
    name.push_back('\0');
    if (!mkdtemp(name.data())) fuzz_fail("cannot make a scratch folder in %s", base.c_str());
    std::string made = name.data();
    // The exit handler can capture nothing, hence a static. It is built before atexit is called,
    // so it is destroyed only after the handler has run.
    static std::string to_remove = made;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(to_remove, ignored);
    });
    return made;
  }();
  return folder;
}

std::string fuzz_path(const char* name) { return scratch_folder() + "/" + name; }

void fuzz_write_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) fuzz_fail("cannot write %s", path.c_str());
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // Buffered bytes may reach the file only at the close, so a full disk can first show here.
  if (std::fclose(f) != 0 || !ok) fuzz_fail("cannot write %s", path.c_str());
}

// A file that cannot be opened gives the same empty result as an empty one.
std::vector<uint8_t> fuzz_read_file(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t piece[65536];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) bytes.insert(bytes.end(), piece, piece + n);
    std::fclose(f);
  }
  return bytes;
}

const std::vector<uint8_t>& fuzz_test_cartridge() {
  static std::vector<uint8_t> image = [] {
    uint8_t* loaded = nullptr;
    size_t size = 0;
    uint32_t release = 0;
    int status = rom_load_release(ZORVEK_TEST_CARTRIDGE, &loaded, &size, &release);
    if (status != 0) fuzz_fail("the test cartridge %s does not load: %s", ZORVEK_TEST_CARTRIDGE, rom_status_text(status));
    std::vector<uint8_t> copy(loaded, loaded + size);
    rom_free(loaded);
    return copy;
  }();
  return image;
}

const char* fuzz_seed_dir() {
  const char* dir = std::getenv("ZORVEK_FUZZ_SEED_DIR");
  return dir && *dir ? dir : nullptr;
}

void fuzz_fail(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text - 1, format, args);
  va_end(args);
  if (n < 0) n = 0;
  // vsnprintf returns the length the whole text needed: for 2000 characters n drops to 1022, and
  // the newline makes 1023.
  if (size_t(n) > sizeof text - 2) n = int(sizeof text - 2);
  text[n++] = '\n';
  const char k_prefix[] = "fuzz target: ";
  ssize_t ignored = write(s_report_fd >= 0 ? s_report_fd : 2, k_prefix, sizeof k_prefix - 1);
  ignored = write(s_report_fd >= 0 ? s_report_fd : 2, text, size_t(n));
  (void)ignored;
  std::abort();
}
