/*
 * Records a seven-refresh session into a report directory, checks the files it leaves, then plays
 * its inputs.txt back as a movie and compares the pad words refresh by refresh. The two halves
 * share nothing but that file, so the test ties the written format to the movie parser. Settings
 * must be in place before the report starts, because its header lists them, and the globals are
 * put back at the end.
 */
#include "host/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/game_memory.h"
#include "host/test_options.h"
#include "input/input.h"
#include "services/settings.h"

namespace {

// Binary mode keeps every byte for the memory dumps. A file that cannot be opened reads as an
// empty string, so the caller's comparison fails.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A session recorded into a report and played back from its "inputs.txt" gives the
// game the same pad words at the same refreshes.
TEST(DebugReport, InputsReplayTheSessionAndAStopLeavesTheMoment) {
  settings_defaults(settings_current());
  settings_current()->race_refreshes = 3;
  settings_current()->race_60 = true;
  // The newline inside the last argument must come out as a space in the options line; otherwise
  // "12 B" would start a line of its own and replay as an event.
  char a0[] = "zorvek", a1[] = "--frames", a2[] = "90", a3[] = "tricky\n12 B";
  char* argv[] = {a0, a1, a2, a3};
  ASSERT_TRUE(port_report_start(4, argv));
  ASSERT_NE(port_report_dir(), nullptr);
  // Copied because port_report_dir() returns null once the report is stopped, while the files are
  // read after that.
  std::string dir = port_report_dir();

  struct Refresh {
    uint32_t refresh;
    uint16_t pads[4];
    bool presence[3];
  };
  // Refreshes 0 and 6 change nothing and must leave no event line. Refresh 5 releases pads 1 and 2
  // together and needs a line for each.
  const Refresh session[] = {
      {0, {0, 0, 0, 0}, {true, false, false}},
      {1, {0x8080, 0, 0, 0}, {true, false, false}},
      {2, {0x8080, 0x0800, 0, 0}, {true, false, false}},
      {3, {0x0100, 0x0800, 0, 0}, {true, true, false}},
      {4, {0x0100, 0x0800, 0x1000, 0}, {true, true, false}},
      {5, {0, 0, 0x1000, 0}, {true, true, false}},
      {6, {0, 0, 0x1000, 0}, {true, true, false}},
  };
  for (const Refresh& r : session) port_report_inputs(r.refresh, r.pads, r.presence);
  std::memset(g_ram, 0, k_ram_size);
  g_ram[0x0123] = 0x45;
  port_report_mark(6);
  port_report_note(6, "Slot 2: empty");
  // Changed between the mark and the stop, so each dump shows which moment it holds: 0x45 in
  // wram_6.bin, 0x67 in wram_stop.bin.
  g_ram[0x0123] = 0x67;
  port_report_stop(7, "the game reached nowhere");
  EXPECT_EQ(port_report_dir(), nullptr) << "a stopped report is closed";

  std::string inputs = read_file(dir + "inputs.txt");
  EXPECT_EQ(inputs,
            "# Zorvek port, a tester's session (--debug-report). Replay with\n"
            "# --movie inputs.txt, the same options plus the replay options\n"
            "# below, and no --movie-offset.\n"
            "# options: --frames 90 tricky 12 B\n"
            "# settings: split_smooth=false race_refreshes=3 race_60=true\n"
            "# renderer: auto (in use: none), picture_filter=sharp crt_curvature=false internal_scale=1 gpu_road=on\n"
            "# menu settings: speed_units=game\n"
            "# cheats: shop_unlock=false\n"
            "# replay options: --race-refreshes 3 --race-60\n"
            "# pad2: present\n# pad3: absent\n# pad4: absent\n"
            "1 BA\n"
            "2 2:U\n"
            "3 R\n"
            "# pad3 plugged at frame 3 (not replayed)\n"
            "4 3:S\n"
            "5 .\n"
            "5 2:.\n"
            "# F12 at frame 6 (wram_6.bin)\n"
            "# menu: Slot 2: empty at frame 6\n"
            "# stop at frame 7\n");
  std::string marked = read_file(dir + "wram_6.bin"), stopped = read_file(dir + "wram_stop.bin");
  // The sizes are asserted because indexing a shorter string below would be out of range.
  ASSERT_EQ(marked.size(), k_ram_size);
  ASSERT_EQ(stopped.size(), k_ram_size);
  EXPECT_EQ(marked[0x0123], 0x45);
  EXPECT_EQ(stopped[0x0123], 0x67);
  EXPECT_EQ(read_file(dir + "stop.txt"), "frame 7\nthe game reached nowhere\n");

  // Played back, every refresh's recorded words come out as the test masks.
  test_options_reset();
  port_set_movie((dir + "inputs.txt").c_str(), 0);
  test_reset_playback();
  EXPECT_TRUE(g_force_present[0]);
  EXPECT_FALSE(g_force_present[1]) << "a pad plugged in later is not replayed";
  for (const Refresh& r : session) {
    test_apply_input(r.refresh);
    EXPECT_EQ(g_test_mask, r.pads[0]) << r.refresh;
    // Pad 1 has its own mask, so pads 2 to 4 sit at indexes 0 to 2.
    for (int p = 1; p < 4; p++) EXPECT_EQ(g_test_mask_p[p - 1], r.pads[p]) << r.refresh << " pad " << p + 1;
  }
  test_options_reset();
  port_input_shutdown();
  settings_defaults(settings_current());
  std::string cmd = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
