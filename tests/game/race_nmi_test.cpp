// The one-player race's refresh work and HUD on prepared game memory: the frame taken
// once, the clock, the upload slots over refreshes, the HUD drawn only in a refresh
// that sent nothing else, the raster bands, the stripes and the HUD's tile words.
#include <gtest/gtest.h>

#include "support/upload_log_fixture.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "game/hud.h"
#include "game/hud_ram.h"
#include "game/platform.h"
#include "game/race_frame.h"
#include "game/race_frame_ram.h"
#include "game/race_hud_measured.h"
#include "game/track_ram.h"
#include "video/asset_hooks.h"

namespace {

using namespace race_frame_ram;
using namespace race_hud_measured;

// Figure d of the test cartridge's digit tables; its other HUD words.
constexpr uint16_t figure(int d) { return uint16_t(0x2000 | (345 + d)); }
// Both helpers build tilemap words: the tile number in the low ten bits and the priority bit $2000
// above. Figures take tiles 345 to 354 and shapes start at 400, so a mix-up between the two shows
// as a wrong word.
constexpr uint16_t shape(int n) { return uint16_t(0x2000 | (400 + n)); }

// The tests start from this state and change what they need. The lap tests rely on the three laps
// set here. Checks read either game memory or the text log of uploads and HUD writes, which the
// static helpers below take apart.
class RaceNmi : public UploadLogTest {
 protected:
  void SetUp() override {
    UploadLogTest::SetUp();
    player1.car_colours() = k_car_colours_own;
    ram_wr16(0x1F24, 0x8000);   // no flame
    hud_ram::track_select_number = hud_ram::k_no_track_select;
    track_ram::laps = 3;
  }

  // Sets one upload slot: `bytes` from $7F:source to `vram`, its colour word at `colour_at`.
  static void slot(uint16_t s, uint16_t bytes, uint16_t source, uint16_t vram, uint16_t colour_at, uint16_t colour,
                   bool duplicate = false) {
    using namespace track_ram;
    // The slot tables are parallel arrays of words and s is a byte index into them, so slots are
    // numbered 0, 2, 4 and so on. The bank word holds bank $7F together with the duplicate flag.
    ram_wr16(k_slot_size + s, bytes);
    ram_wr16(k_slot_source + s, source);
    ram_wr16(k_slot_vram + s, vram);
    ram_wr16(k_slot_bank + s, uint16_t(0x7F | (duplicate ? k_slot_duplicate : 0)));
    ram_wr16(k_slot_colour_at + s, colour_at);
    ram_wr16(k_slot_colour + s, colour);
  }

  // The VRAM uploads of the log, a line each.
  static std::string vram_lines() {
    // A kept line gives the VRAM word address, the source address and the byte count, all in hex.
    // Addresses count words and sizes count bytes, so $E00 bytes sent to $2000 end just before
    // $2700.
    std::istringstream in(asset_hooks_text());
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind("upload_at", 0) == 0) out += line + "\n";
    return out;
  }
  // The HUD words written, by VRAM word, and the runs announced in order.
  static std::map<uint16_t, uint16_t> hud_words() {
    // A map keeps one value per address, so a later write to the same word replaces an earlier
    // one, and its size counts distinct words rather than writes.
    std::istringstream in(asset_hooks_text());
    std::string kind;
    std::map<uint16_t, uint16_t> out;
    for (std::string line; std::getline(in, line);) {
      std::istringstream f(line);
      unsigned a = 0, v = 0;
      if (f >> kind && kind == "vs_word" && f >> std::hex >> a >> v) out[uint16_t(a)] = uint16_t(v);
    }
    return out;
  }
  // Run numbers are logged in hex and turned into plain integers here: the log's A is 10 in the
  // expected vectors. The order of the log is kept because the tests compare it.
  static std::vector<unsigned> runs() {
    std::istringstream in(asset_hooks_text());
    std::vector<unsigned> out;
    for (std::string line; std::getline(in, line);) {
      std::istringstream f(line);
      std::string kind;
      unsigned n = 0;
      if (f >> kind && kind == "hud_run" && f >> std::hex >> n) out.push_back(n);
    }
    return out;
  }
  // Restarting the log first means that what is read afterwards belongs to this one refresh.
  // Without it a test over several refreshes would see the earlier uploads again.
  static void refresh() {
    asset_hooks_log(true);
    nmi_race_full();
  }
};

// Counter 3 adds 2 hundredths, 2 adds 2 and 1 adds 1 before going back to 3, which makes 5 over
// three refreshes. The frame waits just for the first of them, so the clock runs on whether or not
// a frame is taken.
TEST_F(RaceNmi, AFrameIsTakenOnceAndTheClockGainsFiveHundredthsInThreeRefreshes) {
  player1.flags() = k_race_started;
  race_frame_flags = k_frame_waits;
  clock_counter = 3;
  ram_wr16(0x1E4E, 0x318C);    // the frame's window table
  ram_wr16(0x01DC, 4);         // its backdrop half
  int flips = 0;
  for (int i = 0; i < 3; i++) {
    uint16_t before = ram_rd16(0x00B4);
    refresh();
    // The word at $00B4 changes when a frame is taken. Comparing it around each refresh shows that
    // the waiting frame is used once and not again in the two refreshes that follow.
    flips += ram_rd16(0x00B4) != before;
  }
  EXPECT_EQ(flips, 1);
  EXPECT_EQ(race_frame_flags & k_frame_waits, 0);
  EXPECT_EQ(uint8_t(clock_hundredths), 0x05);
  EXPECT_EQ(ram_rd16(0x4CD0), 0x318C);
  EXPECT_EQ(ram_rd16(0x4CD3), 0x318C + 432);
  EXPECT_EQ(ram_rd16(0x00E2), 4);
  EXPECT_EQ(ram_rd16(0x00BA), 3);   // the shared tail ran each time

  struct Case {
    const char* name;
    uint16_t counter, flags, work;
    uint8_t seconds, hundredths;
    uint16_t minutes;
    uint8_t seconds_after, hundredths_after;
    uint16_t minutes_after, counter_after;
  };
  // Seconds and hundredths are BCD, minutes plain binary. In the first case $99 + 2 leaves $01 and
  // carries, $59 then becomes $00 and carries again, and the minutes go from 0 to 1. When the race
  // has not started or is paused, the counter stands still too.
  const Case k_cases[] = {
      {"59.99 + 2", 3, k_race_started, 0, 0x59, 0x99, 0, 0x00, 0x01, 1, 2},
      {"counter 1 gives 1", 1, k_race_started, 0, 0x10, 0x09, 2, 0x10, 0x10, 2, 3},
      {"counter 0 counts as 1", 0, k_race_started, 0, 0x00, 0x00, 0, 0x00, 0x01, 0, 3},
      {"not started", 3, 0, 0, 0x00, 0x00, 0, 0x00, 0x00, 0, 3},
      {"paused", 3, k_race_started, k_race_paused, 0x00, 0x00, 0, 0x00, 0x00, 0, 3},
  };
  // State carries over from case to case, so every input is written again before the refresh. No
  // frame waits here, which keeps the clock as the thing under test.
  for (const Case& c : k_cases) {
    clock_counter = c.counter;
    player1.flags() = c.flags;
    work_flags = c.work;
    clock_seconds = c.seconds;
    clock_hundredths = c.hundredths;
    clock_minutes = c.minutes;
    refresh();
    EXPECT_EQ(uint8_t(clock_seconds), c.seconds_after) << c.name;
    EXPECT_EQ(uint8_t(clock_hundredths), c.hundredths_after) << c.name;
    EXPECT_EQ(uint16_t(clock_minutes), c.minutes_after) << c.name;
    EXPECT_EQ(uint16_t(clock_counter), c.counter_after) << c.name;
  }
}

// One refresh has $E00 bytes to spend. A slot of $1800 therefore goes as $E00 and then $A00, with
// the source moved on by $E00 to $1E00 and the VRAM address by half of that to $2700.
TEST_F(RaceNmi, ALargeDrawingGoesOverRefreshesItsColourWordLastAndTheHudWaits) {
  using namespace track_ram;
  slot(0, 0x1800, 0x1000, 0x2000, 0x45F0, 0x0042);
  oldest_slot = 0;
  next_slot = 2;
  race_frame_flags = k_hud_redraw;
  refresh();
  EXPECT_EQ(vram_lines(), "upload_at 2000 7F1000 E00\n");
  EXPECT_EQ(ram_rd16(0x45F0), 0);   // not visible yet
  EXPECT_EQ(uint16_t(oldest_slot), 0);
  EXPECT_TRUE(runs().empty());
  refresh();
  EXPECT_EQ(vram_lines(), "upload_at 2700 7F1E00 A00\n");
  EXPECT_EQ(ram_rd16(0x45F0), 0x0042);
  // The slot is released, and its colour word written, in the refresh that sends its last part.
  // The HUD still waits because this refresh also sent something, and its redraw flag stays set so
  // the request is not lost.
  EXPECT_EQ(uint16_t(oldest_slot), 2);
  EXPECT_TRUE(runs().empty());
  EXPECT_TRUE(race_frame_flags & k_hud_redraw);
  refresh();   // nothing left to send: the HUD's turn
  EXPECT_EQ(vram_lines(), "");
  // Runs 6 and 7 are not part of a redraw. The word count below is taken over distinct addresses,
  // so it would also fall short if two runs wrote to the same place.
  EXPECT_EQ(runs(), (std::vector<unsigned>{1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(hud_words().size(), size_t(k_hud_words));
  EXPECT_FALSE(race_frame_flags & k_hud_redraw);
}

TEST_F(RaceNmi, UploadSlotsWithinTheBudget) {
  using namespace track_ram;
  // The frame's queued block leaves an odd budget: the part that follows is even.
  race_frame_flags = k_frame_waits;
  // The budget of 3584 bytes loses 3 for this block and 400 for the strip at $57A0, which leaves
  // 3181. The slot's part is rounded down to 3180, or $C6C, since VRAM is addressed in words and
  // an odd count would split one.
  ram_wr16(0x1E02, 3);
  ram_wr16(0x1DFE, 0x8000);
  ram_wr8(0x1E04, 0x7F);
  ram_wr16(0x1E00, 0x0800);
  slot(0, 0x2000, 0x0000, 0x3000, 0, 0);
  oldest_slot = 0;
  next_slot = 2;
  refresh();
  EXPECT_EQ(vram_lines(),
            "upload_at 800 7F8000 3\nupload_at 57A0 7E230C 190\nupload_at 3000 7F0000 C6C\n");
  // A slot sent in part is rewritten in place: its size shrinks by the bytes sent and its VRAM
  // address grows by half as many, so the next refresh can carry on from the slot's own words.
  EXPECT_EQ(ram_rd16(k_slot_size), 0x2000 - 0xC6C);
  EXPECT_EQ(ram_rd16(k_slot_vram), 0x3000 + 0xC6C / 2);

  // Duplicates are passed over; a whole slot costs its bytes and 100 more.
  slot(0, 0x0200, 0x0000, 0x3000, 0, 0, true);
  // Slot 0 costs nothing as a duplicate. Slot 2 takes 1024 bytes plus 100, so 3584 falls to 2460,
  // which is $99C. That is less than slot 4's $C00, so slot 4 goes in part and stays the oldest.
  slot(2, 0x0400, 0x0400, 0x3400, 0, 0);
  slot(4, 0x0C00, 0x0800, 0x3800, 0, 0);
  next_slot = 6;
  refresh();
  EXPECT_EQ(vram_lines(), "upload_at 3400 7F0400 400\nupload_at 3800 7F0800 99C\n");
  EXPECT_EQ(uint16_t(oldest_slot), 4);

  // An odd next index that only duplicates lie before: the walk still ends.
  for (uint16_t s = 0; s < 256; s += 2) slot(s, 0x40, 0, 0x3000, 0, 0, true);
  // The walk moves in steps of two and would not meet an odd end index by equality, so the low bit
  // has to be dropped: 5 ends at 4 and $FF at $FE. With 1 the walk runs from 2 through the last
  // slot and wraps to 0.
  for (uint16_t next : {5, 0xFF, 1}) {
    oldest_slot = 2;
    next_slot = next;
    refresh();
    EXPECT_EQ(vram_lines(), "") << next;
    EXPECT_EQ(uint16_t(oldest_slot), next & 0xFE) << next;
  }
}

TEST_F(RaceNmi, RasterBandsDownTheScreen) {
  struct Case {
    const char* name;
    std::vector<uint8_t> lines;   // from the list start
    uint16_t irq_line_after_nmi;  // 255: off
    unsigned streams_in_nmi;      // channels the band at the top started
    std::vector<uint16_t> irq_lines;   // armed by each band interrupt in turn
  };
  const Case k_cases[] = {
      {"no bands", {0}, 255, 0, {}},
      {"two bands", {40, 90, 0}, 40, 0, {90, 255}},
      {"a band at the top", {3, 60, 0}, 60, 3, {255}},
      {"a first band below the window", {220, 0}, 255, 0, {}},
      {"a later band below the window", {40, 230, 0}, 40, 0, {255}},
  };
  for (const Case& c : k_cases) {
    band_start = 52;
    race_frame_flags = k_frame_waits;
    for (size_t i = 0; i < c.lines.size(); i++) {
      ram_wr8(merged_lines + 52 + i, c.lines[i]);
      // Masks alternate $0E and $0C down the list, three channels and then two, so a band that
      // used its neighbour's mask would start the wrong number of streams.
      ram_wr8(merged_masks + 52 + i, uint8_t(0x0E - 2 * (i % 2)));
    }
    refresh();
    EXPECT_EQ(g_irq_v, c.irq_line_after_nmi) << c.name;
    // The difference is kept in 16 bits and wraps for small lines: 40 gives 36, while 3 gives
    // $FFFF and an empty list's 0 gives $FFFC.
    EXPECT_EQ(uint16_t(band_line_less4), uint16_t(c.lines[0] - 4)) << c.name;
    if (!c.irq_lines.empty()) {
      EXPECT_EQ(uint16_t(irq_offset), 0x87BA) << c.name;
    }
    EXPECT_EQ(asset_hooks_count(k_note_stream), c.streams_in_nmi) << c.name;
    for (uint16_t line : c.irq_lines) {
      // The band index must be read before the interrupt, which moves it on by one. The mask
      // checked below belongs to the band just handled, not to the one armed next.
      uint16_t band = band_current;
      asset_hooks_log(true);
      irq_race_band();
      EXPECT_EQ(uint16_t(band_current), band + 1) << c.name;
      EXPECT_EQ(g_irq_v, line) << c.name;
      // The band's kick byte names its streams: $0E three, $0C two.
      EXPECT_EQ(asset_hooks_count(k_note_stream), ram_rd8(merged_masks + band) == 0x0E ? 3u : 2u) << c.name;
    }
  }
}

TEST_F(RaceNmi, StripesCycleAndTheHorizonScrolls) {
  // There are five blocks of 64 bytes, each with eight entries of four equal words. The value 100b
  // + e names both block and entry, so an entry that strayed into another block would show.
  for (uint32_t b = 0; b < 5; b++)
    for (uint32_t e = 0; e < 8; e++)
      for (uint32_t k = 0; k < 4; k++) ram_wr16(k_stripe_blocks + 64 * b + 8 * e + 2 * k, uint16_t(100 * b + e));
  race_cycle_blocks();
  // Every entry takes the value of the one after it and the last takes the first one's, within its
  // own block: entry 7 of block 2 goes from 207 to 200.
  for (uint32_t b = 0; b < 5; b++)
    for (uint32_t e = 0; e < 8; e++)
      for (uint32_t k = 0; k < 4; k++)
        EXPECT_EQ(ram_rd16(k_stripe_blocks + 64 * b + 8 * e + 2 * k), uint16_t(100 * b + (e + 1) % 8));

  struct Case {
    const char* name;
    uint16_t low;
    uint8_t high;
    int16_t curve;
    uint16_t lean, work;
    uint16_t bg1, bg2;
  };
  // The position is 24 bits, high byte over low word, and the scroll is its upper 16 bits plus 60.
  // $1080 + $0100 = $1180 gives $11; $0080 - $0100 borrows through the high byte and gives $FFFF,
  // so the sum wraps to 59. Leaning takes an eighth off the first background alone: 588 - 73 =
  // 515.
  const Case k_cases[] = {
      {"right", 0x1080, 0x00, 0x0100, 0, 0, 0x0011 + 60, 0x0011 + 60},
      {"left carries the borrow", 0x1080, 0x00, -0x0200, 0, 0, 0x000E + 60, 0x000E + 60},
      {"left past zero", 0x0080, 0x00, -0x0100, 0, 0, uint16_t(0xFFFF + 60), uint16_t(0xFFFF + 60)},
      {"leaning", 0x1080, 0x02, 0, 0x8000, 0, uint16_t(0x0210 + 60 - (0x0210 + 60) / 8), 0x0210 + 60},
      {"paused", 0x1080, 0x00, 0x0100, 0, k_race_paused, 0x0010 + 60, 0x0010 + 60},
  };
  for (const Case& c : k_cases) {
    horizon_scroll_low = c.low;
    horizon_scroll_high = c.high;
    curve_shown = uint16_t(c.curve);
    horizon_lean = c.lean;
    work_flags = c.work;
    // This byte offset picks the place in both scroll tables where the results land, hence the + 4
    // in the reads below.
    backdrop_offset_shown = 4;
    race_view_scrolls();
    EXPECT_EQ(ram_rd16(0x1536 + 4), c.bg1) << c.name;
    EXPECT_EQ(ram_rd16(0x1556 + 4), c.bg2) << c.name;
  }
}

// The HUD's words for a range of race states, through the game frame's digits and the
// refresh work's drawing.
TEST_F(RaceNmi, HudWords) {
  using namespace hud_ram;
  struct Case {
    const char* name;
    int16_t speed;
    uint8_t kph;
    uint16_t track_select;
    std::vector<uint16_t> upper;   // the large number's upper row
  };
  const uint16_t b = k_hud_blank;
  auto big = [](int d) { return uint16_t(k_big_digit_upper + d); };
  // Leading zeros are blanked but the units are drawn even for 0. Speed counts by its size, so
  // reversing reads the same as going forward. A track select number replaces the speed and is
  // shown one higher, 7 as 8. Results above 9999 are held there: $7FFF would come to 79081.
  const Case k_cases[] = {
      {"standing", 0, 1, k_no_track_select, {b, b, b, big(0)}},
      {"kph", 100, 1, k_no_track_select, {b, big(2), big(4), big(1)}},     // 800 x 19771 >> 16 = 241
      {"reversing, kph", -100, 1, k_no_track_select, {b, big(2), big(4), big(1)}},
      {"mph", 100, 0, k_no_track_select, {b, big(1), big(5), big(0)}},     // 800 x $3000 >> 16 = 150
      {"track select", 100, 1, 7, {b, b, b, big(8)}},
      {"past 9999", 0x7FFF, 1, k_no_track_select, {big(9), big(9), big(9), big(9)}},
      {"1005 keeps its zeros", 0, 1, 1004, {big(1), big(0), big(0), big(5)}},
  };
  for (const Case& c : k_cases) {
    player1_speed = uint16_t(c.speed);
    speed_in_kph = c.kph;
    track_select_number = c.track_select;
    // The digits step works out the tile words and asks for a redraw, and the draw step writes
    // them to VRAM. They must run in this order, or the draw would show the previous case's
    // number.
    race_hud_digits();
    EXPECT_TRUE(race_frame_flags & k_hud_redraw) << c.name;
    asset_hooks_log(true);
    race_hud_draw();
    auto words = hud_words();
    for (int i = 0; i < 4; i++) EXPECT_EQ(words[uint16_t(0x7F21 + i)], c.upper[i]) << c.name << " " << i;
    // The large figures are two tiles high, with the lower row 32 words further on. Taking off the
    // upper base gives the digit back, which works because the units cell is not blank in any
    // case.
    EXPECT_EQ(words[0x7F44], uint16_t(c.upper[3] - k_big_digit_upper + k_big_digit_lower)) << c.name;
    EXPECT_EQ(words[0x7E0F], c.track_select) << c.name;
  }
  // The units' tile words of the last case, where the drawing reads them.
  EXPECT_EQ(ram_rd16(0x004A), k_big_digit_upper + 5);
  EXPECT_EQ(ram_rd16(0x004C), k_big_digit_lower + 5);

  struct Cells {
    const char* name;
    uint16_t energy;
    std::vector<uint16_t> want;
  };
  // A filled first cell has its own shape, while an empty one looks like the others. Each cell
  // stands for two halves: 13 gives six full cells and a half one, and 15 is held at the 14 that
  // seven cells can show.
  const uint16_t full0 = shape(0), full = shape(1), half = shape(2), empty = shape(3);
  const Cells k_energy[] = {
      {"empty", 0, {empty, empty, empty, empty, empty, empty, empty}},
      {"13 halves", 13, {full0, full, full, full, full, full, half}},
      {"14 halves", 14, {full0, full, full, full, full, full, full}},
      {"15 halves stay at seven cells", 15, {full0, full, full, full, full, full, full}},
  };
  for (const Cells& c : k_energy) {
    energy_halves = c.energy;
    asset_hooks_log(true);
    race_hud_draw();
    auto words = hud_words();
    for (int i = 0; i < 7; i++) EXPECT_EQ(words[uint16_t(0x7C62 + i)], c.want[i]) << c.name << " " << i;
  }

  struct Gauge {
    const char* name;
    uint16_t word;
    uint16_t item;
    std::vector<uint16_t> cells;
  };
  // The gauge's value is the high byte of the word, at two per cell: 9 fills four cells and half
  // of the fifth. With the top bit set the rest of that byte selects an item with its own icon and
  // first cell instead, and a selector of $7F ends on shapes 21 and 41.
  const uint16_t g0 = shape(4), g1 = shape(5), g2 = shape(6);
  const Gauge k_gauges[] = {
      {"9", 0x0900, g0, {g2, g2, g2, g2, g1}},
      {"10", 0x0A00, g0, {g2, g2, g2, g2, g2}},
      {"3", 0x0300, g0, {g2, g1, g0, g0, g0}},
      {"an item's own gauge", 0x8200, shape(12), {shape(32), g0, g0, g0, g0}},
      {"a selector past the table", 0xFF00, shape(21), {shape(41), g0, g0, g0, g0}},
  };
  for (const Gauge& c : k_gauges) {
    gauge_word = c.word;
    asset_hooks_log(true);
    race_hud_draw();
    auto words = hud_words();
    EXPECT_EQ(words[0x7F3B], c.item) << c.name;
    for (int i = 0; i < 5; i++) EXPECT_EQ(words[uint16_t(0x7F57 + i)], c.cells[i]) << c.name << " " << i;
  }

  struct Clock {
    const char* name;
    uint16_t minutes;
    uint8_t seconds, hundredths;
    std::vector<uint16_t> want;
  };
  // Minutes are split into decimal figures while seconds and hundredths give one figure per BCD
  // nibble. The limit of 99 holds the minutes alone, so at 100:00.00 the other figures still read
  // zero.
  const Clock k_clocks[] = {
      {"1:02.34", 1, 0x02, 0x34, {figure(0), figure(1), figure(0), figure(2), figure(3), figure(4)}},
      {"99 minutes", 99, 0x59, 0x99, {figure(9), figure(9), figure(5), figure(9), figure(9), figure(9)}},
      {"100 minutes show 99", 100, 0x00, 0x00, {figure(9), figure(9), figure(0), figure(0), figure(0), figure(0)}},
  };
  for (const Clock& c : k_clocks) {
    clock_minutes = c.minutes;
    clock_seconds = c.seconds;
    clock_hundredths = c.hundredths;
    asset_hooks_log(true);
    race_hud_draw();
    auto words = hud_words();
    for (int i = 0; i < 6; i++) EXPECT_EQ(words[uint16_t(0x7C4D + i)], c.want[i]) << c.name << " " << i;
  }

  // The lap: one more than completed, at most the race's laps; before the line, lap 1.
  for (auto [lap_word, want] : {std::pair<int16_t, int>{-1, 1}, {0, 1}, {1, 2}, {2, 3}, {5, 3}}) {
    // With three laps in the race, a stored 2 shows 3 and a stored 5 shows 3 as well. The word is
    // signed: -1 is kept as $FFFF and must read as lap 1, not as a huge count.
    car_entry(0).lap() = uint16_t(lap_word);
    asset_hooks_log(true);
    race_hud_draw();
    EXPECT_EQ(hud_words()[0x7C3A], figure(want)) << lap_word;
  }
  // Run 10 runs down a column.
  for (int i = 0; i < 5; i++) ram_wr16(hud_ram::k_column_words + 2 * i, uint16_t(0x2100 + i));
  asset_hooks_log(true);
  race_hud_draw();
  // A tilemap row is 32 words, so cells below one another lie 32 addresses apart. Writing this run
  // with the usual step of one would lay it across the row.
  auto words = hud_words();
  for (int i = 0; i < 5; i++) EXPECT_EQ(words[uint16_t(0x7EDE + 32 * i)], 0x2100 + i);
}

}  // namespace

namespace {

using namespace race_frame_ram;
using namespace race_hud_measured;

// A frame waits from the start here, so a single call of the refresh work also sends what belongs
// to a frame: the car's drawing, the flame and the queued block.
class RaceNmiUploads : public UploadLogTest {
 protected:
  void SetUp() override {
    UploadLogTest::SetUp();
    player1.car_colours() = k_car_colours_own;
    race_frame_flags = k_frame_waits;
  }
  static std::string vram_lines() {
    std::istringstream in(asset_hooks_text());
    std::string line, out;
    // The strip at $57A0 goes out with a taken frame and is left out to keep the expected text
    // short. Its 400 bytes still come off the budget, as the sums in the tests show.
    while (std::getline(in, line))
      if (line.rfind("upload_at", 0) == 0 && line.rfind("upload_at 57A0", 0) != 0) out += line + "\n";
    return out;
  }
};

// The frame's player car drawing and nitro flame come out of the unpacked object blocks
// through the graphics cache.
TEST_F(RaceNmiUploads, TheCarsDrawingAndTheFlameFromTheUnpackedBlocks) {
  // A flame record begins with the graphics key and the byte count. Both are read from the
  // cartridge so that the expected upload follows its tables.
  uint16_t flame_key = rom_word(k_flame_records + 16);
  uint16_t flame_bytes = rom_word(k_flame_records + 16 + 2);
  ASSERT_NE(flame_bytes, 0);
  // The car needs a key other than the flame's, or the two cache entries set below would be the
  // same word and both drawings would come from one block.
  uint16_t car_key = flame_key == 2 ? 4 : 2;
  // A cache entry holds the block's offset in bank $7F. The car's source is that plus its drawing
  // offset, $0400 + $40 = $0440, while the flame starts at its block's first byte.
  ram_wr16(track_ram::k_cache + car_key, 0x0400);
  ram_wr16(track_ram::k_cache + (flame_key & 0x1FE), 0x2000);
  car_drawing_key = car_key;
  car_drawing_count = 0x200;
  car_drawing_offset = 0x40;
  flame_frame_drawn = 16;
  nmi_race_full();
  char want[96];
  std::snprintf(want, sizeof want, "upload_at 1000 7F0440 200\nupload_at 1380 7F2000 %X\n", unsigned(flame_bytes));
  EXPECT_EQ(vram_lines(), want);
  // Everything sent this refresh came off the budget.
  EXPECT_EQ(uint16_t(race_upload_budget), uint16_t(0x0E00 - 400 - 0x200 - flame_bytes));
}

// A queued block far over the budget leaves it negative, not wrapped round: the slots wait.
TEST_F(RaceNmiUploads, AHugeQueuedBlockLeavesNothingForTheSlots) {
  flame_frame_drawn = 0x8000;
  // The sum is 3584 - 61440 - 400 = -58256. Kept in 16 bits it would wrap to 7280 and the slot
  // would be sent, so the budget has to stop at the lowest signed value.
  queued_count = 0xF000;
  queued_bank = 0x7F;
  ram_wr16(track_ram::k_slot_size, 0x40);
  ram_wr16(track_ram::k_slot_bank, 0x7F);
  track_ram::next_slot = 2;
  nmi_race_full();
  EXPECT_EQ(int16_t(uint16_t(race_upload_budget)), INT16_MIN);
  EXPECT_EQ(uint16_t(track_ram::oldest_slot), 0);
}

TEST_F(RaceNmiUploads, DrawingsNamedWrongStopTheRun) {
  flame_frame_drawn = 0x8000;
  car_drawing_key = 4;   // never unpacked
  car_drawing_count = 0x80;
  ram_wr16(track_ram::k_cache + 4, track_ram::k_cache_empty);
  EXPECT_EXIT(nmi_race_full(), testing::ExitedWithCode(1), "the car's drawing names a graphics key not unpacked");
  // Each expected exit runs in a child process, so the settings here carry on in the parent. A
  // count of 0 switches the car's drawing off, which lets the run get as far as the flame's check.
  car_drawing_count = 0;
  flame_frame_drawn = 13;
  EXPECT_EXIT(nmi_race_full(), testing::ExitedWithCode(1), "the flame's frame past its drawings");
  flame_frame_drawn = 184;
  EXPECT_EXIT(nmi_race_full(), testing::ExitedWithCode(1), "the flame's frame past its drawings");
}

// The HUD's set-up at the load: font, map with the lap count, tile 349's drawing, the 52
// words with their runs, then the two strips, in that order.
TEST_F(RaceNmiUploads, TheHudsSetUpInItsOrder) {
  track_ram::laps = 5;
  hud_ram::track_select_number = hud_ram::k_no_track_select;
  race_frame_flags = 0;
  race_hud_setup(0x0100);
  std::istringstream in(asset_hooks_text());
  std::string order, line;
  // HUD words are counted rather than listed. The count is written out and cleared when the next
  // source, upload or run line comes, so it stands after the run it belongs to.
  int words = 0;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind;
    f >> kind;
    if (kind == "vs_word") {
      words++;
      continue;
    }
    if (kind == "source" || kind == "upload_at" || kind == "hud_run") {
      if (words) order += "words " + std::to_string(words) + "\n";
      words = 0;
      std::string rest;
      std::getline(f, rest);
      order += kind + rest + "\n";
    }
  }
  // The order matters because the areas overlap. The font covers VRAM words $5AC0 to $5F7F, which
  // include tile 349 at $5AE8 and run 11's tile at $5AE0, and the map covers $7C00 to $7F7F, where
  // the other runs write. Sent later, either would wipe out what was put on top.
  EXPECT_EQ(order,
            "source 8F85F5\nupload_at 5AC0 7F0000 980\n"
            "source 878B3D\nupload_at 7C00 7F0000 700\nupload_at 5AE8 83A45C 10\n"
            "hud_run 1 7E0F\nwords 1\nhud_run 2 7C62\nwords 7\nhud_run 3 7F21\nwords 4\nhud_run 4 7F41\nwords 4\n"
            "hud_run 5 7C4D\nwords 6\nhud_run 8 7C22\nwords 2\nhud_run 9 7C3A\nwords 1\nhud_run A 7EDE\nwords 5\n"
            "hud_run B 5AE0\nwords 8\nhud_run C 7F3C\nwords 2\nhud_run D 7F5C\nwords 2\nhud_run E 7F3B\nwords 1\n"
            "hud_run F 7F57\nwords 5\nhud_run 10 7C5C\nwords 4\n"
            "upload_at 57A0 7E230C 190\nupload_at 5868 7E249C 190\n");
  // The lap count in the map's top row, tens then units; tile 348's drawing kept for run 11.
  EXPECT_EQ(ram_rd16(0x10000 + 0x78), 0x2000 | 345);
  // The map is unpacked at $7F0000, which is $10000 in this memory. Byte $7A is word $3D of the
  // top row, so the units figure lands at VRAM $7C3D, three cells after the current lap at $7C3A.
  EXPECT_EQ(ram_rd16(0x10000 + 0x7A), 0x2000 | (345 + 5));
  EXPECT_EQ(ram_rd16(0x0080), rom_word(k_hud_marker_drawings));
  // The set-up draws the HUD itself, so it leaves no redraw request behind for the first refresh.
  EXPECT_FALSE(race_frame_flags & k_hud_redraw);
}

}  // namespace
