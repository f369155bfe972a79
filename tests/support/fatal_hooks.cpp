// The unit test program registers the fatal-error hooks as the program's start-up
// does, so a fatal error in a test names the refresh, closes an open debug report and
// names the release exactly as in a run.
#include "cartridge/rom.h"
#include "host/fatal.h"
#include "host/frame.h"
#include "host/report.h"

namespace {

const bool s_fatal_hooks = [] {
  FatalHooks hooks{};
  hooks.frame_number = port_frame_number;
  hooks.report_folder = port_report_dir;
  hooks.report_stop = port_report_stop;
  hooks.release_name = [] { return rom_release_name(g_rom_release); };
  fatal_set_hooks(hooks);
  return true;
}();

}  // namespace
