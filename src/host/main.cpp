// The program's entry: the command line, the cartridge, SDL and the window, the
// hand-over of the test options, the run and the shutdown in a fixed order.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "cartridge/sha1.h"
#include "host/fatal.h"
#include "host/file_dialog.h"
#include "host/frame.h"
#include "host/report.h"
#include "host/test_options.h"
#include "host/window_icon.h"
#include "input/input.h"
#include "screens/present.h"
#include "screens/gpu_road.h"
#include "screens/presenter.h"
#include "services/overlay.h"
#include "services/savestate.h"
#include "services/services_setup.h"
#include "services/settings.h"
#include "sound/sound_output.h"


namespace {

// What the command line asked for, kept until main can apply it. The char pointers point into
// argv, so they stay valid for the whole run. Options that only set a switch in another module
// call its setter during parsing and have no field here.
struct StartOptions {
  bool selftest = false;
  bool check_rom = false;
  // A comma-separated list; port_run splits it and runs the screens in order.
  std::string screens = "game";
  bool test_run = false;
  // The refresh limit, used only when test_run is set; 0 means no limit.
  uint32_t frames = 0;
  uint32_t press = 0;
  const char* movie = nullptr;
  long movie_offset = 0;
  struct OffsetSwitch { uint32_t refresh; long offset; };
  std::vector<OffsetSwitch> movie_switches;
  bool expect_return = false;
  bool fast = false;
  uint32_t shot_refresh = 0;
  const char* shot_path = nullptr;
  uint32_t shots_first = 0, shots_last = 0, shots_every = 1;
  const char* shots_dir = nullptr;
  const char* wram = nullptr;
  uint32_t wram_out_refresh = 0;
  const char* wram_out = nullptr;
  std::string last_handover;  // the file of the last hand-over option given
  uint32_t compare_refresh = 0;
  const char* compare = nullptr;
  const char* sound_events = nullptr;
  const char* sound_wav = nullptr;
  const char* sound_replay = nullptr;
  // 0 means not given, so the saved setting stays in force.
  int race_refreshes = 0;
  const char* race_refresh_replay = nullptr;
  bool race_60 = false, split_smooth = false, bonus_b_mod = false, shop_unlock = false, crt_curvature = false;
  // These hold indexes into name tables, where 0 is a real choice, so -1 marks an option that was
  // not given.
  int speed_units = -1, renderer = -1, picture_filter = -1;
  int internal_scale = 0;
  int gpu_road_check = 0;
  const char* menu_capture_dir = nullptr;
  uint32_t menu_capture_refresh = 0;
  int menu_capture_w = 0, menu_capture_h = 0;
  const char* state_dir = nullptr;
  bool debug_report = false;
  const char* rom_path = nullptr;
};

const char k_usage[] =
    "Usage: %s [--selftest] [--check-rom] [--screen NAME] [--frames N] [--press F] [--movie FILE] "
    "[--movie-offset N] [--movie-offset-from FRAME N] [--expect-return] [--fast] [--shot F PATH] "
    "[--shots FIRST LAST EVERY DIR] [--wram FILE] [--wram-out F PATH] [--wram-at F FILE] "
    "[--wram-chain DIR S0 S1 F0] [--compare F PNG] [--sound-events FILE] [--sound-wav FILE] "
    "[--sound-effect FRAME ID] [--sound-replay FILE] [--race-refreshes 2|3] [--race-60] [--split-smooth] "
    "[--bonus-trace] [--bonus-b-mod] [--password-trace] [--password-type TEXT FRAME] [--records-trace] "
    "[--speed-units game|kph|mph] [--cheat-shop-unlock] [--cheat-trace] [--race-trace] [--pads-trace] "
    "[--menu-capture DIR F W H] [--hd-check K] [--gpu-road-check K] [--gpu-road on|off] [--internal-scale K] "
    "[--state-test SAVE_FRAME LOAD_FRAME] [--reset-test FRAME] [--state-dir DIR] "
    "[--state-file-test save|load|build|damage FRAME FRAME] [--renderer auto|gpu|classic] "
    "[--picture-filter NAME] [--crt-curvature] [--present-timing F N] [--race-refresh-replay FILE] "
    "[--debug-report] [path/to/ZORVEK.sfc]\n";

// The usage text holds a single %s, which takes the program name; any other percent sign added to
// it must be doubled.
void print_usage(const char* program) { std::fprintf(stderr, k_usage, program); }

// Decimal only; a word that does not begin with a number reads as 0 and is not reported.
uint32_t to_u32(const char* s) { return uint32_t(std::strtoul(s, nullptr, 10)); }
long to_long(const char* s) { return std::strtol(s, nullptr, 10); }

// Exact, case-sensitive match. The position in the table is the value stored in the settings, so
// the order of a names table is part of its meaning; -1 means the word is unknown.
int name_index(const char* word, const char* const* names, int count) {
  for (int i = 0; i < count; i++)
    if (std::strcmp(word, names[i]) == 0) return i;
  return -1;
}

// Returns 1 for a pass and 0 for a failure so that run_selftest can add the results up.
int check_sha1_vector(const char* name, const void* data, size_t length, const char* expected) {
  uint8_t digest[20];
  // 20 digest bytes make 40 hex digits, plus the terminator.
  char hex[41];
  sha1(data, length, digest);
  sha1_hex(digest, hex);
  if (std::strcmp(hex, expected) == 0) {
    std::printf("PASS %s: %s\n", name, hex);
    return 1;
  }
  std::printf("FAIL %s: expected %s, got %s\n", name, expected, hex);
  return 0;
}

// Needs neither a cartridge nor SDL. All four vectors must pass for exit code 0; when the large
// buffer cannot be allocated the sum stays at 3 or less, so the test fails instead of passing with
// a case left out.
int run_selftest() {
  int passed = 0;
  passed += check_sha1_vector("abc", "abc", 3, "a9993e364706816aba3e25717850c26c9cd0d89d");
  passed += check_sha1_vector("empty", "", 0, "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  static const char k_448[] = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  // 56 bytes is the case where padding spills over: 56 plus the marker byte and the 8-byte length
  // is 65, one more than a 64-byte block, so a second block is hashed.
  passed += check_sha1_vector("448-bit", k_448, 56, "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  void* million = std::malloc(1000000);
  if (!million) {
    std::fprintf(stderr, "FAIL million-a: out of memory\n");
  } else {
    std::memset(million, 'a', 1000000);
    passed += check_sha1_vector("million-a", million, 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    std::free(million);
  }
  std::fflush(stdout);
  return passed == 4 ? 0 : 1;
}

// The presenter names each picture of --shots "<folder>/port_<refresh>.bmp" in a buffer
// of 1,024 bytes; the last refresh of the range gives the longest name. A folder whose
// names would be cut is refused, rather than pictures written to a cut-off path.
constexpr size_t k_shot_name_buffer = 1024;

// The longest folder name that still fits. For refresh 600 the rest is "/port_00600.bmp", 15
// characters, which leaves 1024 - 1 - 15 = 1008. The number is padded to five digits but may grow
// to ten, and then 1003 remain.
int shots_folder_max(uint32_t last) {
  // With a null buffer and size 0, snprintf writes nothing and returns the length it would need.
  int rest = std::snprintf(nullptr, 0, "/port_%05lu.bmp", static_cast<unsigned long>(last));
  return int(k_shot_name_buffer) - 1 - rest;
}

bool shots_names_fit(const char* folder, uint32_t last) {
  int most = shots_folder_max(last);
  // The sign is tested first, because a negative limit cast to size_t would become huge and accept
  // any folder.
  return most >= 0 && std::strlen(folder) <= size_t(most);
}

// Returns -1 when the command line is fine, else the exit code.
int parse_arguments(int argc, char** argv, StartOptions& o) {
  const char* program = argc > 0 ? argv[0] : "zorvek";
  int i = 1;
  // An option takes its arguments only when enough words follow; otherwise it falls
  // through to the positional rule below and, since it begins with "-", is refused.
  auto takes = [&](const char* name, int n) { return std::strcmp(argv[i], name) == 0 && i + n < argc; };
  // Each branch moves i past its option's arguments, and the loop's own step then moves past the
  // last word used. A new option must advance i by exactly the count it gave to takes, or an
  // argument would be read as an option or as the cartridge path.
  for (; i < argc; i++) {
    const char* a = argv[i];
    if (takes("--selftest", 0)) o.selftest = true;
    else if (takes("--check-rom", 0)) o.check_rom = true;
    else if (takes("--screen", 1)) o.screens = std::string(argv[++i]).substr(0, 255);
    else if (takes("--frames", 1)) { o.test_run = true; o.frames = to_u32(argv[++i]); }
    else if (takes("--press", 1)) o.press = to_u32(argv[++i]);
    else if (takes("--movie", 1)) o.movie = argv[++i];
    else if (takes("--movie-offset", 1)) o.movie_offset = to_long(argv[++i]);
    else if (takes("--movie-offset-from", 2)) {
      if (o.movie_switches.size() == 16) {
        std::fprintf(stderr, "--movie-offset-from: at most 16\n");
        return 1;
      }
      o.movie_switches.push_back({to_u32(argv[i + 1]), to_long(argv[i + 2])});
      i += 2;
    }
    else if (takes("--expect-return", 0)) o.expect_return = true;
    else if (takes("--fast", 0)) o.fast = true;
    else if (takes("--shot", 2)) { o.shot_refresh = to_u32(argv[i + 1]); o.shot_path = argv[i + 2]; i += 2; }
    else if (takes("--shots", 4)) {
      o.shots_first = to_u32(argv[i + 1]);
      o.shots_last = to_u32(argv[i + 2]);
      o.shots_every = to_u32(argv[i + 3]);
      // An interval of 0 is read as every refresh.
      if (o.shots_every == 0) o.shots_every = 1;
      o.shots_dir = argv[i + 4];
      i += 4;
      // Tested while parsing, so a folder that cannot work is refused before the cartridge is
      // loaded or a window opens.
      if (!shots_names_fit(o.shots_dir, o.shots_last)) {
        std::fprintf(stderr, "--shots: the folder's name is too long for its pictures' file names "
                             "(at most %d characters here)\n", shots_folder_max(o.shots_last));
        return 1;
      }
    }
    else if (takes("--wram", 1)) { o.wram = argv[++i]; port_set_start_wram(o.wram); }
    else if (takes("--wram-out", 2)) { o.wram_out_refresh = to_u32(argv[i + 1]); o.wram_out = argv[i + 2]; i += 2; }
    else if (takes("--wram-at", 2)) {
      port_set_wram_at(to_u32(argv[i + 1]), argv[i + 2]);
      // Kept so that a test run can check the file exists and skip when it does not.
      o.last_handover = argv[i + 2];
      i += 2;
    }
    else if (takes("--wram-chain", 4)) {
      const char* dir = argv[i + 1];
      unsigned long s0 = std::strtoul(argv[i + 2], nullptr, 10), s1 = std::strtoul(argv[i + 3], nullptr, 10);
      uint32_t f0 = to_u32(argv[i + 4]);
      // Registers one hand-over per file: with S0 = 10, S1 = 12 and F0 = 100, files 10, 11 and 12
      // go to refreshes 100, 101 and 102. When S1 is below S0 the loop does not run at all.
      for (unsigned long s = s0; s <= s1 && s1 >= s0; s++) {
        // This first call only measures the name, so a folder of any length gets a string of the
        // right size.
        int n = std::snprintf(nullptr, 0, "%s/wram_nmi_%lu.bin", dir, s);
        std::string path;
        try {
          path.resize(size_t(n));
        } catch (const std::bad_alloc&) {
          port_fatal("--wram-chain: out of memory");
        }
        // The size includes the terminator, which lands on the string's own closing null.
        std::snprintf(path.data(), size_t(n) + 1, "%s/wram_nmi_%lu.bin", dir, s);
        port_set_wram_at(uint32_t(f0 + (s - s0)), path.c_str());
        // The first file stands for the whole chain in the later check that the file is readable.
        if (s == s0) o.last_handover = path;
        // If S1 is the largest unsigned long, s++ would wrap to 0 and the loop condition would
        // stay true forever.
        if (s == ~0ul) break;
      }
      i += 4;
    }
    else if (takes("--compare", 2)) { o.compare_refresh = to_u32(argv[i + 1]); o.compare = argv[i + 2]; i += 2; }
    else if (takes("--sound-events", 1)) o.sound_events = argv[++i];
    else if (takes("--sound-wav", 1)) o.sound_wav = argv[++i];
    else if (takes("--sound-effect", 2)) {
      // Base 0 lets the effect id be written in hexadecimal with 0x as well as in decimal; a
      // leading 0 means octal.
      port_add_test_effect(to_u32(argv[i + 1]), uint32_t(std::strtoul(argv[i + 2], nullptr, 0)));
      i += 2;
    }
    else if (takes("--sound-replay", 1)) o.sound_replay = argv[++i];
    else if (takes("--race-refreshes", 1)) {
      const char* v = argv[++i];
      if (std::strcmp(v, "2") != 0 && std::strcmp(v, "3") != 0) {
        std::fprintf(stderr,
                     "--race-refreshes: %s is not allowed (2: the game without the console's slowdown, "
                     "3: the console's heavy-scene rate)\n", v);
        return 1;
      }
      // The text is known to be exactly "2" or "3" here, so its first character gives the number.
      o.race_refreshes = v[0] - '0';
    }
    else if (takes("--race-refresh-replay", 1)) o.race_refresh_replay = argv[++i];
    else if (takes("--race-60", 0)) o.race_60 = true;
    else if (takes("--split-smooth", 0)) o.split_smooth = true;
    else if (takes("--bonus-trace", 0)) port_set_bonus_trace(true);
    else if (takes("--bonus-b-mod", 0)) o.bonus_b_mod = true;
    else if (takes("--password-trace", 0)) password_vault_set_trace(true);
    else if (takes("--password-type", 2)) { password_typer_test(argv[i + 1], to_u32(argv[i + 2])); i += 2; }
    else if (takes("--records-trace", 0)) track_records_set_trace(true);
    else if (takes("--speed-units", 1)) {
      o.speed_units = name_index(argv[++i], speed_units_names, 3);
      if (o.speed_units < 0) { print_usage(program); return 1; }
    }
    else if (takes("--cheat-shop-unlock", 0)) o.shop_unlock = true;
    else if (takes("--cheat-trace", 0)) cheats_set_trace(true);
    else if (takes("--race-trace", 0)) port_set_race_trace(true);
    else if (takes("--pads-trace", 0)) port_set_pads_trace(true);
    else if (takes("--menu-capture", 4)) {
      o.menu_capture_dir = argv[i + 1];
      o.menu_capture_refresh = to_u32(argv[i + 2]);
      o.menu_capture_w = std::atoi(argv[i + 3]);
      o.menu_capture_h = std::atoi(argv[i + 4]);
      i += 4;
    }
    else if (takes("--hd-check", 1)) {
      // The factors the high-resolution pictures are drawn at: each checked refresh
      // makes K x K pictures' worth, so a stray K is refused here.
      int k = std::atoi(argv[++i]);
      if (k < 2 || k > 8) { print_usage(program); return 1; }
      port_set_hd_check(k);
    }
    else if (takes("--gpu-road-check", 1)) {
      int k = std::atoi(argv[++i]);
      if (k < 2 || k > 8) { print_usage(program); return 1; }
      // Kept here as well as passed on, because main changes the renderer, the window and the
      // audio driver for this check.
      o.gpu_road_check = k;
      port_set_gpu_road_check(k);
    }
    else if (takes("--gpu-road", 1)) {
      const char* v = argv[++i];
      if (std::strcmp(v, "on") == 0) gpu_road_set_enabled(true);
      else if (std::strcmp(v, "off") == 0) gpu_road_set_enabled(false);
      else { print_usage(program); return 1; }
    }
    else if (takes("--internal-scale", 1)) {
      int k = std::atoi(argv[++i]);
      // 1 is allowed here, unlike in the two checks above, which start at 2.
      if (k < 1 || k > 8) { print_usage(program); return 1; }
      o.internal_scale = k;
    }
    else if (takes("--state-test", 2)) { savestate_set_test(to_u32(argv[i + 1]), to_u32(argv[i + 2])); i += 2; }
    else if (takes("--reset-test", 1)) savestate_set_reset_test(to_u32(argv[++i]));
    else if (takes("--state-dir", 1)) o.state_dir = argv[++i];
    else if (takes("--state-file-test", 3)) {
      savestate_set_file_test(argv[i + 1], to_u32(argv[i + 2]), to_u32(argv[i + 3]));
      i += 3;
    }
    else if (takes("--renderer", 1)) {
      o.renderer = name_index(argv[++i], gpu_present_renderer_names, 3);
      if (o.renderer < 0) { print_usage(program); return 1; }
    }
    else if (takes("--picture-filter", 1)) {
      o.picture_filter = name_index(argv[++i], present_filter_names, 4);
      if (o.picture_filter < 0) { print_usage(program); return 1; }
    }
    else if (takes("--crt-curvature", 0)) o.crt_curvature = true;
    else if (takes("--present-timing", 2)) { present_timing_start(to_u32(argv[i + 1]), to_u32(argv[i + 2])); i += 2; }
    else if (takes("--debug-report", 0)) o.debug_report = true;
    else if (a[0] == '-' || o.rom_path) { print_usage(program); return 1; }
    else o.rom_path = a;
  }
  return -1;
}

// What start-up holds and must let go of, in reverse order, on every way out.
struct Resources {
  uint8_t* image = nullptr;
  // Set only once SDL_Init has succeeded, so an earlier exit does not shut down what was never
  // started.
  bool sdl = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// Releases whatever has been acquired so far and hands the code back for main to return; it does
// not end the process itself. The renderer goes before its window, and both go before SDL_Quit.
// Fields still empty are skipped, which makes it usable from any stage of start-up.
int release_and_exit(Resources& r, int code) {
  if (r.renderer) SDL_DestroyRenderer(r.renderer);
  if (r.window) SDL_DestroyWindow(r.window);
  if (r.sdl) {
    port_input_shutdown();
    SDL_Quit();
  }
  if (r.image) rom_free(r.image);
  // Emptied so that a second call would find nothing left to release.
  r = Resources{};
  return code;
}

void show_error_box(const char* text) {
  if (!port_headless()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zorvek", text, nullptr);
}

// Writes the same text to stderr and to the message box. The second colon appears only when there
// is a detail, so an empty one leaves no dangling separator.
void report_load_failure(const char* path, int status, const char* detail) {
  char text[1536];
  std::snprintf(text, sizeof text, "Failed to load ROM (%s): %s%s%s", path, rom_status_text(status),
                detail[0] ? ": " : "", detail);
  std::fprintf(stderr, "%s\n", text);
  show_error_box(text);
}

// Loads a cartridge and applies its release map; status 5 when the map does not fit
// (the file itself loaded), and then no image is kept.
int load_cartridge(const char* path, uint8_t** image, char* detail) {
  size_t size = 0;
  // The same call fills in g_rom_release, which the release map on the next line depends on.
  int status = rom_load_release(path, image, &size, &g_rom_release);
  if (status == 0 && !rom_release_apply(*image, g_rom_release, detail, 256)) {
    // The image is dropped at once and the pointer cleared, so the caller's cleanup does not free
    // it a second time.
    rom_free(*image);
    *image = nullptr;
    status = 5;
  }
  return status;
}

// Finds the cartridge when no path was given. Returns the status and sets `path` to
// the name that messages use.
int find_cartridge(const StartOptions& o, std::string& path, uint8_t** image, char* detail) {
  // Status 1 means the file was not found, and only that moves the search on. A file that is there
  // but fails for another reason ends the search, so the player hears about that file instead of
  // being asked for a different one.
  for (const char* candidate : {"input/ZORVEK.sfc", "ZORVEK.sfc"}) {
    int status = load_cartridge(candidate, image, detail);
    if (status != 1) {
      path = candidate;
      return status;
    }
  }
  path = "ZORVEK.sfc";
  // Checks, test runs, replays and headless runs never ask the player.
  if (o.check_rom || o.test_run || o.movie || port_headless()) return 1;

  // A private copy, used for the cartridge path only. A normal run loads the settings file again
  // later, into the current settings, and so sees a path saved here.
  Settings remembered;
  settings_defaults(&remembered);
  settings_load_file(&remembered);
  if (remembered.rom[0]) {
    path = remembered.rom;
    int status = load_cartridge(remembered.rom, image, detail);
    // A remembered file that has since gone falls through to the chooser; any other result, good
    // or bad, is final.
    if (status != 1) return status;
  }

  std::string chosen;
  // After a cancel, path still holds the remembered name, or the default one, for the error
  // message.
  if (!file_dialog_pick_cartridge(chosen)) return 1;
  path = chosen;
  int status = load_cartridge(chosen.c_str(), image, detail);
  // Remembered even when the release map does not fit: the file itself is the right one.
  if (status == 0 || status == 5) {
    std::snprintf(remembered.rom, sizeof remembered.rom, "%s", chosen.c_str());
    // The whole settings structure is written back, which is why it was filled with defaults and
    // the stored file first.
    settings_save_file(&remembered);
  }
  return status;
}

// Tests by opening, so a file that exists but may not be read counts as missing.
bool file_readable(const char* path) {
  FILE* f = fopen_utf8(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Gives a real answer only after SDL's video part has started; before that the driver name is null
// and the result is false.
bool video_driver_is_dummy() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && SDL_strcasecmp(driver, "dummy") == 0;
}

// SDL creates renderers by driver index, so the name is looked up first. When no driver has it,
// the SDL error is set here, so the caller's usual SDL_GetError message says which one was
// missing.
SDL_Renderer* create_named_renderer(SDL_Window* window, const char* name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); i++) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0)
      return SDL_CreateRenderer(window, i, 0);
  }
  SDL_SetError("no \"%s\" renderer", name);
  return nullptr;
}

}  // namespace

// Exit codes: 0 for success, 1 for an error, 77 for a test skipped because something it needs is
// absent, and 2 from port_run when an expected screen return did not happen. Once Resources holds
// something, leave through release_and_exit.
int main(int argc, char** argv) {
  crash_handler_install();
  // A fatal error names the refresh, closes the debug report and, under a non-USA
  // release's screen guard, names the release: all known from the first moment on.
  FatalHooks fatal_hooks{};
  fatal_hooks.frame_number = port_frame_number;
  fatal_hooks.report_folder = port_report_dir;
  fatal_hooks.report_stop = port_report_stop;
  // Reads g_rom_release when the error happens, not now, so it names the release found by the
  // later load.
  fatal_hooks.release_name = [] { return rom_release_name(g_rom_release); };
  fatal_set_hooks(fatal_hooks);

  StartOptions o;
  int code = parse_arguments(argc, argv, o);
  if (code >= 0) return code;

  // Comes before the cartridge search so that it works on a machine without one.
  if (o.selftest) return run_selftest();

  Resources r;
  char detail[256] = "";
  std::string rom_path;
  int status;
  if (o.rom_path) {
    rom_path = o.rom_path;
    status = load_cartridge(o.rom_path, &r.image, detail);
  } else {
    status = find_cartridge(o, rom_path, &r.image, detail);
  }
  if (status != 0) {
    if (o.check_rom) {
      std::fprintf(stderr, "ERROR (%s): %s%s%s\n", rom_path.c_str(), rom_status_text(status),
                   detail[0] ? ": " : "", detail);
      return 1;
    }
    // Only a missing cartridge skips a test run; one that is present but unusable fails it.
    if (o.test_run && status == 1) {
      std::fprintf(stderr, "SKIP: ROM not found (%s)\n", rom_path.c_str());
      return 77;
    }
    report_load_failure(rom_path.c_str(), status, detail);
    return 1;
  }

  if (o.check_rom) {
    std::printf("OK: %s (%zu bytes, SHA-1 verified, %s)\n", rom_path.c_str(), k_rom_size,
                rom_release_name(g_rom_release));
    std::fflush(stdout);
    return release_and_exit(r, 0);
  }

  // From here bus_rd8 can read the cartridge. The loaded image stays in r and is freed only at the
  // end.
  g_rom = rom_fixed_copy(r.image, k_rom_size);
  auto print_release_line = [] {
    std::printf("release: %s (experimental: the decomp's map, %d ranges; some screens still drawn as the "
                "USA version's, docs/releases-jp-eu.md)\n", rom_release_name(g_rom_release), g_rom_piece_count);
    std::fflush(stdout);
  };
  if (g_rom_release != k_release_usa) {
    print_release_line();
  } else if (std::getenv("ZORVEK_TEST_IDENTITY_MAP")) {
    g_rom_release = rom_release_identity_for_tests();
    std::printf("release: USA with an identity map (test)\n");
    std::fflush(stdout);
    if (g_rom_release != k_release_usa) print_release_line();
  }

  // Missing test files are found before SDL starts, so a skipped test never opens a window.
  if (o.test_run) {
    auto skip = [&](const char* format, const char* file) {
      std::fprintf(stderr, format, file);
      return release_and_exit(r, 77);
    };
    if (o.wram && !file_readable(o.wram)) return skip("SKIP: game memory file not found (%s)\n", o.wram);
    if (!o.last_handover.empty() && !file_readable(o.last_handover.c_str()))
      return skip("SKIP: local test file not found (%s)\n", o.last_handover.c_str());
    if (o.compare && !file_readable(o.compare)) return skip("SKIP: local test file not found (%s)\n", o.compare);
    if (o.movie && !file_readable(o.movie)) return skip("SKIP: input movie not found (%s)\n", o.movie);
  }
  // Unlike the files above, the recordings are loaded here and now, and one that cannot be loaded
  // ends any kind of run with 77.
  if (o.sound_replay && !port_set_sound_replay(o.sound_replay)) {
    std::fprintf(stderr, "SKIP: recorded sound messages not found (%s)\n", o.sound_replay);
    return release_and_exit(r, 77);
  }
  if (o.race_refresh_replay && !port_set_race_refresh_replay(o.race_refresh_replay)) {
    std::fprintf(stderr, "SKIP: recorded race refresh counts not found (%s)\n", o.race_refresh_replay);
    return release_and_exit(r, 77);
  }

  Settings* s = settings_current();
  // Test and movie runs leave the player's settings, passwords, records and states folder alone,
  // so their results do not depend on what was saved earlier.
  bool normal_run = !o.movie && !o.test_run;
  if (normal_run) {
    settings_load_file(s);
    password_vault_use_file();
    track_records_use_file();
    char* base = SDL_GetBasePath();
    // SDL_GetBasePath may return null; the folder is then "states" in the working directory.
    std::string states = std::string(base ? base : "") + "states";
    SDL_free(base);
    savestate_use_dir(states.c_str());
  }
  // Placed after the default folder so that the option wins, and outside the block so that test
  // runs can use it too.
  if (o.state_dir) savestate_use_dir(o.state_dir);
  // From here to shop_unlock the command line overrides the loaded settings. The plain switches
  // can only turn a setting on; leaving one out keeps the saved value.
  if (o.speed_units >= 0) s->speed_units = o.speed_units;
  if (o.race_refreshes) s->race_refreshes = o.race_refreshes;
  if (o.bonus_b_mod) s->bonus_b_mod = true;
  if (o.split_smooth) s->split_smooth = true;
  if (o.internal_scale) s->internal_scale = o.internal_scale;
  if (o.race_60) s->race_60 = true;
  if (o.renderer >= 0) s->renderer = o.renderer;
  if (o.picture_filter >= 0) s->picture_filter = o.picture_filter;
  if (o.crt_curvature) s->crt_curvature = true;
  if (o.shop_unlock) s->shop_unlock = true;
  bonus_mod_set(s->bonus_b_mod);
  // The setter accepts 2 or 3 only, so any other number in the settings leaves the pacing at its
  // initial 2.
  port_set_race_refreshes(s->race_refreshes);
  port_set_split_smooth(s->split_smooth);
  port_set_race_60(s->race_60);

  bool gpu_check = o.gpu_road_check != 0;
  bool menu_capture = o.menu_capture_dir != nullptr;
  // Overrides --renderer as well as the saved choice, since it runs after both.
  if (gpu_check) s->renderer = 1;
  // The hint has to be in place before the audio device is opened further down; these runs then
  // make no audible sound.
  if (gpu_check || menu_capture) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  port_input_sdl_hints();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    // No video, or below no window, counts as a machine that cannot run this check, so it skips
    // where an ordinary run would fail.
    if (gpu_check) {
      std::printf("gpu road check: no video here; skipped\n");
      return release_and_exit(r, 77);
    }
    return release_and_exit(r, 1);
  }
  r.sdl = true;
  // A scale outside 1 to 8 falls back to 3, which opens a window of 768 x 672.
  int scale = s->window_scale < 1 || s->window_scale > 8 ? 3 : s->window_scale;
  uint32_t window_flags = SDL_WINDOW_RESIZABLE;
  // Hidden takes precedence over the saved fullscreen setting, so a check does not take over the
  // desktop.
  if (gpu_check || menu_capture) window_flags |= SDL_WINDOW_HIDDEN;
  else if (s->fullscreen) window_flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  r.window = SDL_CreateWindow("Zorvek", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, scale * 256,
                              scale * 224, window_flags);
  if (!r.window) {
    std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
    if (gpu_check) {
      std::printf("gpu road check: no window here; skipped\n");
      return release_and_exit(r, 77);
    }
    return release_and_exit(r, 1);
  }
  window_icon_apply(r.window);

  // Needs SDL already started, since the driver name is unknown before that.
  bool software = port_headless() || video_driver_is_dummy();
  if (software) {
    r.renderer = create_named_renderer(r.window, "software");
  } else {
    r.renderer = gpu_present_create(r.window, s->renderer);
    // Index -1 lets SDL choose a driver itself when the preferred one could not be created.
    if (!r.renderer) r.renderer = SDL_CreateRenderer(r.window, -1, 0);
  }
  if (!r.renderer) {
    std::fprintf(stderr, "SDL_CreateRenderer failed: %s\n", SDL_GetError());
    return release_and_exit(r, 1);
  }
  gpu_present_note_renderer(r.renderer);
  SDL_RenderSetLogicalSize(r.renderer, 256, 224);
  // Only whole multiples of 256 x 224 are used: a 1000 x 700 window shows the picture at 3 times,
  // 768 x 672, with borders around it.
  SDL_RenderSetIntegerScale(r.renderer, SDL_TRUE);

  if (gpu_check) {
    if (software) {
      std::printf("gpu road check: renderer %s, %s\n", gpu_present_in_use(), "no GPU renderer here; skipped");
      return release_and_exit(r, 77);
    }
    if (!gpu_road_ready(r.renderer)) {
      bool gpu = std::strncmp(gpu_present_in_use(), "gpu", 3) == 0;
      std::printf("gpu road check: renderer %s, %s\n", gpu_present_in_use(),
                  gpu ? "the road shader did not start" : "no GPU renderer here; skipped");
      // A GPU renderer whose road shader does not start is a failure; having no GPU renderer at
      // all is a skip.
      return release_and_exit(r, gpu ? 1 : 77);
    }
    std::printf("gpu road check: renderer %s\n", gpu_present_in_use());
  }

  // Test and movie runs get no menu unless a menu capture asks for one.
  if ((normal_run || menu_capture) && !port_headless() && !video_driver_is_dummy()) {
    if (!overlay_init(r.window, r.renderer))
      std::fprintf(stderr, "the in-game menu could not start; the game runs without it\n");
  }
  if (menu_capture) {
    // Both sizes must be positive; a word that is not a number reads as 0 and leaves the window at
    // its scaled size.
    if (o.menu_capture_w > 0 && o.menu_capture_h > 0)
      SDL_SetWindowSize(r.window, o.menu_capture_w, o.menu_capture_h);
    overlay_capture_start(o.menu_capture_dir, o.menu_capture_refresh);
    std::printf("menu capture: renderer %s\n", gpu_present_in_use());
  }

  if (!port_headless()) mixer_open_device();
  // The sound file and the event log do not depend on the device, so headless runs can still
  // produce them.
  if (o.sound_wav) mixer_open_wav(o.sound_wav);
  if (o.sound_events) sequencer_open_events(o.sound_events);

  port_set_test_options(o.press, o.expect_return);
  port_set_fast(o.fast);
  port_set_shot(o.shot_refresh, o.shot_path);
  port_set_shots(o.shots_first, o.shots_last, o.shots_every, o.shots_dir);
  if (o.movie) {
    port_set_movie(o.movie, o.movie_offset);
    // Offset switches are passed on only when there is a movie, after it and in command-line
    // order.
    for (const auto& sw : o.movie_switches) port_set_movie_offset_from(sw.refresh, sw.offset);
  }
  if (o.wram_out) port_set_wram_out(o.wram_out_refresh, o.wram_out);
  if (o.compare) port_set_compare(o.compare_refresh, o.compare);
  // A report that cannot be created is only mentioned; the game still runs.
  if (o.debug_report && !port_report_start(argc, argv))
    std::fprintf(stderr, "--debug-report: cannot create the reports folder next to the program\n");
  std::fflush(stdout);

  // The save states name the screen of the last picture and note to the debug report;
  // the menu shows their notices; the services that must forget a loaded-over past join as they come.
  SavestateHooks hooks{};
  // Read at each call, so a state gets the screen shown at that moment.
  hooks.screen_shown = [] { return g_screen_shown; };
  hooks.report_note = port_report_note;
  hooks.toast = overlay_toast;
  savestate_set_hooks(hooks);
  // The window's parts around the picture: the game rectangle below the menu bar, and the
  // menu drawn over the picture with its binding and capture step, before presenting.
  // Without a running menu the rectangle is refused and the picture fills the window.
  PresentWindow present_window{};
  present_window.game_rect = overlay_game_rect;
  present_window.draw_filtered = present_draw_filtered;
  present_window.menu = [](uint32_t refresh) {
    overlay_frame();
    overlay_capture_tick(refresh);
  };
  present_set_window(present_window);

  // The refresh loop passes this window to the save-state notices, so it is set before the run
  // starts.
  port_set_window(r.window);
  // Returns when the player quits or the refresh limit is reached. Without --frames the limit is 0
  // and the game runs until the player leaves.
  code = port_run(r.renderer, o.screens.c_str(), o.test_run ? o.frames : 0);

  // These four must run while the renderer and window still exist; release_and_exit destroys both.
  overlay_shutdown();
  gpu_road_shutdown();
  gpu_present_shutdown();
  present_filter_shutdown();
  return release_and_exit(r, code);
}
