// The layers' scroll lists and the merged band list, built from prepared game memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/race_frame.h"
#include "game/race_frame_ram.h"

namespace {

using namespace race_frame_ram;

struct Entry {
  int count;
  uint16_t address;
  bool operator==(const Entry&) const = default;
};

// Reads a list from the top: the 4-line head, then entries up to the end byte.
std::vector<Entry> list_at(uint16_t start) {
  std::vector<Entry> out;
  EXPECT_EQ(ram_rd8(start), 4);
  EXPECT_EQ(ram_rd8(start + 1), 0);
  for (uint16_t at = uint16_t(start + 3); ram_rd8(at) != 0 && out.size() < 12; at = uint16_t(at + 3))
    out.push_back({ram_rd8(at), ram_rd16(at + 1)});
  return out;
}

int lines_of(const std::vector<Entry>& list) {
  int n = 0;
  for (const Entry& e : list) n += e.count & 0x7F;
  return n;
}

// The unit tests run with the USA test cartridge loaded: bank $83's addresses stand as
// they are.
class RaceFrame : public testing::Test {
 protected:
  void SetUp() override { std::memset(g_ram, 0, k_ram_size); }
};

// BG1's record, with the list's end at $1F58, the line table offset $0D7C and the road's
// first band line at the list index in $0164.
TEST_F(RaceFrame, ScrollListsFromTheBottomUp) {
  const uint16_t road_base = 0x0D7C + 0x0796 - 876;  // + 4 x first line
  struct Case {
    const char* name;
    int16_t camera, lift;
    uint8_t first_band;
    std::vector<Entry> want;  // from the top, after the head
  };
  const Case k_cases[] = {
      // v = 76, o = 12: sky 12, backdrop 64, ground 40, road from line 120 (100 lines).
      {"road under the horizon", -100, 0, 120,
       {{0x8C, 0xA5DC}, {64, 0x1536}, {0xA8, 0xA968 + 4 * 76}, {0xE4, uint16_t(road_base + 480)}}},
      // A road of 180 lines: its lower 53 continue 127 lines (508 bytes) further.
      {"a road over 127 lines", -300, 0, 40,
       {{0xA4, 0xA968}, {0xFF, uint16_t(road_base + 160)}, {0xB5, uint16_t(road_base + 160 + 508)}}},
      // The first band line above 4 counts as 4.
      {"the road from the top", -300, 0, 2,
       {{0xFF, uint16_t(road_base + 16)}, {0xD9, uint16_t(road_base + 16 + 508)}}},
      // Lifted by 20 with no road: ground from 76 to 195, then 20 lines of one value.
      {"a lifted bottom", -100, -20, 0,
       {{0x8C, 0xA5DC}, {64, 0x1536}, {0xF8, 0xA968 + 4 * 76}, {20, 0xA5D8}}},
      // Lifted by 150: 66 lines left, over the ground's first line 76.
      {"lifted by 150", -100, -150, 0,
       {{0x8C, 0xA5DC}, {54, 0x1536}, {127, 0xA5D8}, {23, 0xA5D8}}},
      {"lifted past the screen", -100, -300, 120, {{127, 0xA5D8}, {89, 0xA5D8}}},
      // A high camera: backdrop 212-215, sky 212 lines as 127 + 85 from $A7D8.
      {"a sky over 127 lines", 100, 0, 0, {{0xFF, 0xA5DC}, {0xD5, 0xA7D8}, {4, 0x1536}}},
      // The road reaches up into the backdrop: its first line decides.
      {"road over the backdrop", 0, 0, 100, {{0xE0, 0xA5DC}, {0xF8, uint16_t(road_base + 400)}}},
  };
  for (const Case& c : k_cases) {
    SCOPED_TRACE(c.name);
    std::memset(g_ram, 0xEE, 0x2000);
    ram_wr16(0x00D0, 0x1F58);
    ram_wr16(0x0242, uint16_t(c.lift));
    ram_wr16(0x0164, 30);
    ram_wr8(0x4CFE + 30, c.first_band);
    ram_wr16(0x1E3E, 0x0D7C);
    camera_height = uint16_t(c.camera);
    backdrop_offset = 0;
    build_half(k_halves0[0]);
    uint16_t start = ram_rd16(0x00D0);
    EXPECT_EQ(ram_rd16(0x1F58), 0);
    EXPECT_EQ(start, 0x1F58 - 3 * (c.want.size() + 1));
    EXPECT_EQ(ram_rd8(start + 2), 0xEE);  // the head's address byte left alone
    std::vector<Entry> got = list_at(start);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(lines_of(got), 216);
    EXPECT_EQ(int16_t(ram_rd16(0x1538)), 75 - c.camera);
  }
}

TEST_F(RaceFrame, BothLayersInTheFreeHalf) {
  for (uint16_t parity : {0, 1}) {
    std::memset(g_ram, 0, k_ram_size);
    ram_wr16(0x00B4, parity);
    camera_height = uint16_t(-100);
    ram_wr16(0x0164, 2);
    ram_wr8(0x4CFE + 2, 120);
    ram_wr16(0x0168, 2);
    ram_wr8(0x4D4A + 2, 130);
    ram_wr16(0x1E3E, 0x0D7C);
    ram_wr16(0x1E40, 0x035C);
    scroll_tables_build();
    uint16_t half = parity ? 4 : 0;
    EXPECT_EQ(backdrop_offset, half);
    std::vector<Entry> bg1 = list_at(bg1_list), bg2 = list_at(bg2_list);
    ASSERT_EQ(bg1.size(), 4u);
    ASSERT_EQ(bg2.size(), 4u);
    EXPECT_EQ(bg1[1], (Entry{64, uint16_t(0x1536 + half)}));
    EXPECT_EQ(bg2[1], (Entry{64, uint16_t(0x1556 + half)}));
    EXPECT_EQ(bg2[3], (Entry{0x80 | 90, uint16_t(0x035C + 0x0E56 - 876 + 4 * 130)}));
    EXPECT_EQ(ram_rd16(0x1538 + half), 175);
    EXPECT_EQ(ram_rd16(0x1558 + half), 175);
    // The other half's lists are left alone, and all stay where the line lists can reach.
    for (uint16_t end : {k_bg1_list_end[!parity], k_bg2_list_end[!parity]})
      for (int i = -24; i < 2; i++) ASSERT_EQ(ram_rd8(end + i), 0) << end << " " << i;
    EXPECT_GE(uint16_t(bg1_list), 0x1F40);
    EXPECT_LT(k_bg2_list_end[1] + 2, 0x1FEB);
  }
}

// The double-buffered words as pairs: the half this frame writes, then the half on show.
// From one frame to the next (the refresh work flips the parity between them) the two
// words of each pair trade places, and the lists start below the new ends: a road-less
// list is the head and four entries, 15 bytes.
TEST_F(RaceFrame, DoubleBufferedWordsTradePlacesEachFrame) {
  struct Words { uint16_t bg1_end, bg1_shown, bg2_end, bg2_shown, backdrop, backdrop_shown; };
  const Words k_by_parity[2] = {{0x1F58, 0x1F74, 0x1F90, 0x1FAC, 0, 4}, {0x1F74, 0x1F58, 0x1FAC, 0x1F90, 4, 0}};
  camera_height = uint16_t(-100);
  for (uint16_t parity : {1, 0, 1}) {
    ram_wr16(0x00B4, parity);
    scroll_tables_build();
    const Words& w = k_by_parity[parity];
    EXPECT_EQ(ram_rd16(0x1E2E), w.bg1_end) << parity;
    EXPECT_EQ(ram_rd16(0x1E30), w.bg1_shown) << parity;
    EXPECT_EQ(ram_rd16(0x1E32), w.bg2_end) << parity;
    EXPECT_EQ(ram_rd16(0x1E34), w.bg2_shown) << parity;
    EXPECT_EQ(ram_rd16(0x00E0), w.backdrop) << parity;
    EXPECT_EQ(ram_rd16(0x00E2), w.backdrop_shown) << parity;
    EXPECT_EQ(ram_rd16(0x00D0), w.bg1_end - 15) << parity;
    EXPECT_EQ(ram_rd16(0x00D2), w.bg2_end - 15) << parity;
    EXPECT_EQ(ram_rd16(w.bg1_end), 0) << parity;
  }
}

// Band lists of the two roads (0 ends each) and what the merge writes.
TEST_F(RaceFrame, BandListsMerged) {
  struct Case {
    const char* name;
    uint16_t parity;
    std::vector<uint8_t> main, second;
    uint8_t head0, head1;
    std::vector<uint8_t> lines, masks;
  };
  const Case k_cases[] = {
      {"one road", 1, {90, 100, 130}, {90, 100, 130}, 0x39, 0xEE, {90, 100, 130, 0}, {0x8E, 0x0E, 0x0E}},
      {"main road first", 0, {90, 110}, {100, 110}, 25, 0x39, {90, 100, 110, 0}, {0x82, 0x8C, 0x0E}},
      {"second road first, main ends first", 1, {100}, {90, 120}, 41, 0x39, {90, 100, 120, 0},
       {0x8C, 0x82, 0x0C}},
      {"no road", 0, {}, {}, 0x39, 0xEE, {0}, {}},
  };
  for (const Case& c : k_cases) {
    SCOPED_TRACE(c.name);
    std::memset(g_ram, 0xEE, 0x8000);
    ram_wr16(0x00B4, c.parity);
    ram_wr16(0x0164, 10);
    ram_wr16(0x0168, 20);
    for (size_t i = 0; i <= c.main.size(); i++) ram_wr8(0x4CFE + 10 + i, i < c.main.size() ? c.main[i] : 0);
    for (size_t i = 0; i <= c.second.size(); i++) ram_wr8(0x4D4A + 20 + i, i < c.second.size() ? c.second[i] : 0);
    race_bands_merge();
    int start = c.parity ? 2 : 52;
    EXPECT_EQ(band_start, start);
    uint32_t head = 0x047E + (c.parity ? 2 : 0);
    EXPECT_EQ(ram_rd8(head), c.head0);
    EXPECT_EQ(ram_rd8(head + 1), c.head1);
    for (size_t i = 0; i < c.lines.size(); i++) EXPECT_EQ(ram_rd8(0x0486 + start + i), c.lines[i]) << i;
    for (size_t i = 0; i < c.masks.size(); i++) EXPECT_EQ(ram_rd8(0x0596 + start + i), c.masks[i]) << i;
    EXPECT_EQ(ram_rd8(0x0596 + start + c.masks.size()), 0xEE);  // the end has no mask
  }
}

// View 2's record, and a list that never ends stops inside the band tables.
TEST_F(RaceFrame, SecondViewAndAListWithoutItsEnd) {
  std::memset(g_ram + 0x4D96, 7, 0x200);
  ram_wr16(0x00B6, 0);
  race_bands_merge2();
  EXPECT_EQ(ram_rd16(0x00C6), 52);
  EXPECT_EQ(ram_rd8(0x0482), 0x39);
  EXPECT_EQ(ram_rd8(0x050E + 52), 7);
  EXPECT_EQ(ram_rd8(0x061E + 52), 0x8E);
  EXPECT_EQ(ram_rd8(0x050E + 135), 0);
  EXPECT_EQ(ram_rd8(0x050E + 136), 0);  // nothing past the view's band lines
  EXPECT_EQ(ram_rd8(0x0486), 0);        // view 1 untouched
}

}  // namespace
