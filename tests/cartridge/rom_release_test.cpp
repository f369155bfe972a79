#include "cartridge/rom_release.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

static std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static int parse(const std::string& text, RomPiece* pieces, int capacity, uint32_t* checksum, int* has,
                 const char** error) {
  return rom_map_parse(text.data(), text.size(), pieces, capacity, checksum, has, error);
}

TEST(RomMapParse, EveryErrorStopsWithItsReason) {
  struct Case { const char* text; int capacity; const char* error; };
  const Case cases[] = {
      {"# fnv1a zz\n0 10 0 data\n", 8, "the map's checksum line has no number"},
      {"# fnv1a \t \n0 10 0 data\n", 8, "the map's checksum line has no number"},
      {"# fnv1a 123456789\n0 10 0 data\n", 8, "the map's checksum line has no number"},
      {"0 10 0\n", 8, "a map line is not three hex numbers and a kind"},
      {"0 1G 0 data\n", 8, "a map line is not three hex numbers and a kind"},
      {"0 000000010 0 data\n", 8, "a map line is not three hex numbers and a kind"},
      {"0x0 10 0 data\n", 8, "a map line is not three hex numbers and a kind"},
      {"0 10 0 Data\n", 8, "a map line's kind is not code, data or anchor"},
      {"0 10 0 datum\n", 8, "a map line's kind is not code, data or anchor"},
      {"0 10 0 data extra\n", 8, "a map line has more than four fields"},
      {"0 10 0 data #\n", 8, "a map line has more than four fields"},
      {"10 10 0 data\n", 8, "a map range is empty or outside the 1 MB ROM"},
      {"20 10 0 data\n", 8, "a map range is empty or outside the 1 MB ROM"},
      {"0 100001 0 data\n", 8, "a map range is empty or outside the 1 MB ROM"},
      {"0 10 100000 code\n", 8, "a map range is empty or outside the 1 MB ROM"},
      {"0 20 FFFF0 anchor\n", 8, "a map range is empty or outside the 1 MB ROM"},
      // The gap after a range, up to the next range or its bank's end, moves with it.
      {"0 10 FFFF0 code\n", 8, "a map range translates addresses past the end of the 1 MB ROM"},
      {"F8000 F8010 FFFF0 data\nF8020 100000 F8020 data\n", 8,
       "a map range translates addresses past the end of the 1 MB ROM"},
      {"0 8000 0 data\nF8000 F8010 FFFF0 data\n", 8, "a map range translates addresses past the end of the 1 MB ROM"},
      {"0 20 0 data\n10 30 10 data\n", 8, "the map's ranges are not in order or overlap"},
      {"100 200 0 data\n0 10 0 data\n", 8, "the map's ranges are not in order or overlap"},
      {"0 10 0 data\n10 20 10 data\n20 30 20 data\n", 2, "the map has more ranges than the program keeps"},
      {"# only a comment\n\n  \t\n", 8, "the map has no ranges"},
      {"", 8, "the map has no ranges"},
  };
  for (const Case& c : cases) {
    RomPiece pieces[8];
    const char* error = nullptr;
    EXPECT_EQ(parse(c.text, pieces, c.capacity, nullptr, nullptr, &error), -1) << c.text;
    EXPECT_STREQ(error, c.error) << c.text;
  }
}

TEST(RomMapParse, ReadsRangesCommentsAndTheChecksum) {
  // Tabs, CR LF, either case, comments of every kind, touching and gapped ranges, and a
  // last line without its line end.
  const std::string text =
      "# a release map\r\n"
      "#\n"
      "# fnv1a\n"
      "# fnv1a \n"
      "   \t\n"
      "# fnv1a \t deadBEEF and a remark\n"
      "\t000000 00009E 000000 code\r\n"
      "  0000a0\t0000E4  0000a0 data  \n"
      "0000E4 00042A 0000E4 anchor\n"
      "00042A 008000 00052A data\n"
      "  # an indented comment\n"
      "0F8000 00100000 000F7FF0 data";
  RomPiece pieces[8];
  uint32_t checksum = 0;
  int has = 0;
  const char* error = "unset";
  ASSERT_EQ(parse(text, pieces, 8, &checksum, &has, &error), 5) << error;
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(checksum, 0xDEADBEEFu);
  const RomPiece expected[] = {
      {0x000000, 0x00009E, 0, 0},    {0x0000A0, 0x0000E4, 0, 1}, {0x0000E4, 0x00042A, 0, 0},
      {0x00042A, 0x008000, 0x100, 1}, {0x0F8000, 0x100000, -0x10, 1},
  };
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(pieces[i].start, expected[i].start) << i;
    EXPECT_EQ(pieces[i].end, expected[i].end) << i;
    EXPECT_EQ(pieces[i].delta, expected[i].delta) << i;
    EXPECT_EQ(pieces[i].same, expected[i].same) << i;
  }

  // A range that ends at the image's end is followed at once by the next one, or ends
  // its bank: nothing it moves lies past the image.
  EXPECT_EQ(parse("F8000 F8010 FFFF0 data\nF8010 100000 F8010 data\n", pieces, 8, &checksum, &has, &error), 2);
  EXPECT_EQ(parse("0 8000 F8000 code\n", pieces, 8, &checksum, &has, &error), 1);

  // No checksum line; the map is exactly as full as the table.
  EXPECT_EQ(parse("0 8 0 code\n8 10 8 data\n", pieces, 2, &checksum, &has, &error), 2);
  EXPECT_EQ(has, 0);
  EXPECT_EQ(checksum, 0u);
}

TEST(RomFnv1a, PublishedValues) {
  EXPECT_EQ(rom_fnv1a("", 0), 0x811C9DC5u);
  EXPECT_EQ(rom_fnv1a("a", 1), 0xE40C292Cu);
  EXPECT_EQ(rom_fnv1a("foobar", 6), 0xBF9CF968u);
}

class ReleaseMap : public ::testing::Test {
 protected:
  void SetUp() override {
    usa_ = read_file(ZORVEK_TEST_CARTRIDGE);
    eu_ = read_file(ZORVEK_TEST_CARTRIDGE_EU);
    std::vector<uint8_t> map = read_file(ZORVEK_TEST_MAP_EU);
    eu_map_.assign(map.begin(), map.end());
    ASSERT_EQ(usa_.size(), k_rom_size);
    ASSERT_EQ(eu_.size(), k_rom_size);
    ASSERT_FALSE(eu_map_.empty());
    saved_rom_ = g_rom;
  }
  void TearDown() override {
    for (const RomExtraMap* m : registered_) rom_release_unregister_map(m);
    EXPECT_TRUE(rom_release_apply(nullptr, k_release_usa, nullptr, 0));
    g_rom = saved_rom_;
  }
  // A map for an image of this test only, chosen for that image's FNV-1a.
  void use_map(const std::string& text, const std::vector<uint8_t>& image) {
    texts_.push_back(text);
    maps_.push_back({k_release_europe, "test_map.txt", nullptr, 0, rom_fnv1a(image.data(), image.size())});
  }
  void register_maps() {
    for (size_t i = 0; i < maps_.size(); i++) {
      maps_[i].text = texts_[i].data();
      maps_[i].size = texts_[i].size();
      rom_release_register_map(&maps_[i]);
      registered_.push_back(&maps_[i]);
    }
  }
  std::vector<uint8_t> usa_, eu_;
  std::string eu_map_;
  std::vector<std::string> texts_;
  std::vector<RomExtraMap> maps_;
  std::vector<const RomExtraMap*> registered_;
  const uint8_t* saved_rom_ = nullptr;
};

static std::string apply_detail(const std::vector<uint8_t>& image, uint32_t release, bool* ok) {
  char detail[256] = "unset";
  *ok = rom_release_apply(image.data(), release, detail, sizeof detail);
  return detail;
}

TEST_F(ReleaseMap, EuropeanImageIdentifiedMappedAndReadAsTheUsa) {
  uint8_t* image = nullptr;
  size_t size = 0;
  uint32_t release = 99;
  ASSERT_EQ(rom_load_release(ZORVEK_TEST_CARTRIDGE_EU, &image, &size, &release), 0);
  EXPECT_EQ(release, uint32_t(k_release_europe));
  char detail[256] = "unset";
  ASSERT_TRUE(rom_release_apply(image, release, detail, sizeof detail)) << detail;
  EXPECT_STREQ(detail, "");
  rom_free(image);
  EXPECT_EQ(rom_release_current(), uint32_t(k_release_europe));
  EXPECT_EQ(g_release, uint32_t(k_release_europe));
  EXPECT_EQ(g_rom_pieces, g_pieces);
  EXPECT_EQ(g_rom_piece_count, 14);

  // Every USA byte the map carries reads the same through the map as in the USA image,
  // except the header's changed bytes; and each translation goes back to where it began.
  g_rom = eu_.data();
  int differing = 0;
  for (uint32_t off = 0; off < k_rom_size; off++) {
    uint32_t bus = 0x800000 | (off >> 15) << 16 | 0x8000 | (off & 0x7FFF);
    if (rom_byte(bus) != usa_[off]) {
      differing++;
      EXPECT_TRUE(off >= 0x7FC0 && off < 0x7FE0) << std::hex << off;
    }
    if (off % 61 == 0) {
      uint32_t there = zorvek_rom(bus);
      ASSERT_EQ(zorvek_rom_us(there), bus) << std::hex << bus;
      ASSERT_EQ(zorvek_rom(bus & 0x7FFFFF), there & 0x7FFFFF) << std::hex << bus;
    }
  }
  EXPECT_GT(differing, 0);
  EXPECT_EQ(rom_byte(0x00FFD9), 2);  // the region byte, read at its own place
  // Moved stretches.
  EXPECT_EQ(zorvek_rom(0x818000), 0x828000u);
  EXPECT_EQ(zorvek_rom(0x028000), 0x018000u);
  EXPECT_EQ(zorvek_rom(0x038000), 0x03FFC0u);
  EXPECT_EQ(zorvek_rom(0x838040), 0x838000u);
  EXPECT_EQ(zorvek_rom(0x948000), 0x958000u);
  EXPECT_EQ(zorvek_rom_us(0x03FFC0), 0x038000u);

  // Equal ranges: a data range; the code and the header are not.
  EXPECT_EQ(zorvek_rom_range_same(0x818000, 0x8000), 1);
  EXPECT_EQ(zorvek_rom_range_same(0x958000, 0x8000), 1);
  EXPECT_EQ(zorvek_rom_range_same(0x948000, 4), 0);
  EXPECT_EQ(zorvek_rom_range_same(0x80FFD0, 0x10), 0);

  // The "is off" note, once for its text.
  static const char k_table[] = "the header table";
  testing::internal::CaptureStderr();
  EXPECT_EQ(rom_release_same_or_off(0x80FFC0, 0x20, k_table), 0);
  EXPECT_EQ(rom_release_same_or_off(0x80FFC0, 0x20, k_table), 0);
  EXPECT_EQ(rom_release_same_or_off(0x818000, 0x100, k_table), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "release Europe: the header table is off (its ROM source is not the USA's)\n");

  // Keys: a European address back to the USA catalogue key that lands there.
  const uint32_t keys[] = {0, 0x8A8000, 0x828000, 0x818000};
  EXPECT_EQ(rom_release_key(0x818000, keys, 4), 0x828000u);
  EXPECT_EQ(rom_release_key(0x828000, keys, 4), 0x818000u);
  EXPECT_EQ(rom_release_key(0x998000, keys, 4), 0x998000u);
}

TEST_F(ReleaseMap, RefusalsLeaveNoMapInstalled) {
  bool ok = true;
  // Japan: no map in this build (unless one has been added to the tree).
  if (!zorvek_map_jp) {
    EXPECT_EQ(apply_detail(usa_, k_release_japan, &ok),
              "the map for the Japan release (map/jp_map.txt) is not included in this build");
    EXPECT_FALSE(ok);
  }
  EXPECT_EQ(apply_detail(usa_, 7, &ok), "the program has no map for a release numbered 7");
  EXPECT_FALSE(ok);

  // The European image with its region byte changed: its map, checksum line and all, fits
  // but for the region.
  std::vector<uint8_t> wrong_region = eu_;
  wrong_region[0x7FD9] = 1;
  char line[32];
  std::snprintf(line, sizeof line, "# fnv1a %08X\n", rom_fnv1a(wrong_region.data(), k_rom_size));
  std::string refit = eu_map_;
  size_t at = refit.find("# fnv1a ");
  ASSERT_NE(at, std::string::npos);
  refit.replace(at, refit.find('\n', at) + 1 - at, line);
  use_map(refit, wrong_region);

  // Images that differ from the European one in a byte outside the header, each with a
  // map of its own that does not fit it.
  std::vector<uint8_t> other[3] = {eu_, eu_, eu_};
  for (int i = 0; i < 3; i++) other[i][0x40000 + i] ^= 0x5A;
  use_map("0 10 0 data\n0 8 0 code\n", other[0]);
  use_map("0 100000 0 data\n", other[1]);
  use_map("# fnv1a 1234ABCD\n0 100000 0 data\n", other[2]);
  register_maps();

  EXPECT_EQ(apply_detail(wrong_region, k_release_europe, &ok), "the ROM's header region byte $01 does not say Europe");
  EXPECT_FALSE(ok);
  EXPECT_EQ(apply_detail(other[0], k_release_europe, &ok),
            "the decomp's test_map.txt cannot be read: the map's ranges are not in order or overlap");
  EXPECT_FALSE(ok);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "the decomp's test_map.txt was not made for this ROM (its FNV-1a 00000000, the ROM's %08X)",
                rom_fnv1a(other[1].data(), k_rom_size));
  EXPECT_EQ(apply_detail(other[1], k_release_europe, &ok), expected);
  EXPECT_FALSE(ok);
  std::snprintf(expected, sizeof expected,
                "the decomp's test_map.txt was not made for this ROM (its FNV-1a 1234ABCD, the ROM's %08X)",
                rom_fnv1a(other[2].data(), k_rom_size));
  EXPECT_EQ(apply_detail(other[2], k_release_europe, &ok), expected);
  EXPECT_FALSE(ok);
  // The USA image called European: no map chosen for it, so the built-in one (absent here).
  if (!zorvek_map_eu) {
    EXPECT_EQ(apply_detail(usa_, k_release_europe, &ok),
              "the map for the Europe release (map/eu_map.txt) is not included in this build");
    EXPECT_FALSE(ok);
  }

  // A refusal after a map was installed takes the map away.
  ASSERT_EQ(apply_detail(eu_, k_release_europe, &ok), "");
  ASSERT_TRUE(ok);
  ASSERT_NE(g_rom_pieces, nullptr);
  apply_detail(wrong_region, k_release_europe, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(g_rom_pieces, nullptr);
  EXPECT_EQ(g_rom_piece_count, 0);
  EXPECT_EQ(rom_release_current(), uint32_t(k_release_usa));
  EXPECT_EQ(zorvek_rom(0x818000), 0x818000u);
}

TEST_F(ReleaseMap, IdentityMapKeepsEveryAddressAndEveryRangeTheSame) {
  EXPECT_EQ(rom_release_identity_for_tests(), uint32_t(k_release_usa));
  ASSERT_NE(g_rom_pieces, nullptr);
  EXPECT_EQ(g_rom_piece_count, 1);
  for (uint32_t bank = 0; bank < 0x20; bank++) {
    for (uint32_t a : {0x8000u, 0x8001u, 0xC123u, 0xFFFFu}) {
      for (uint32_t fast : {0u, 0x800000u}) {
        uint32_t bus = fast | bank << 16 | a;
        EXPECT_EQ(zorvek_rom(bus), bus);
        EXPECT_EQ(zorvek_rom_us(bus), bus);
        EXPECT_EQ(zorvek_rom_range_same(bus, 1), 1);
      }
    }
  }
  EXPECT_EQ(zorvek_rom_range_same(0x808000, 0x100000), 1);
  EXPECT_EQ(zorvek_rom_range_same(0x9FFFFF, 1), 1);
  EXPECT_EQ(zorvek_rom_range_same(0x9FFFFF, 2), 0);  // past the image's end
  const uint32_t keys[] = {0x8A8000};
  EXPECT_EQ(rom_release_key(0x8A8000, keys, 1), 0x8A8000u);
}

TEST(RomReleaseNote, EachTextOnce) {
  static const char k_a[] = "the bonus helper's prize tables";
  static const char k_b[] = "the intro's band offset (the USA's value used)";
  testing::internal::CaptureStderr();
  rom_release_note(k_a);
  rom_release_note(k_a);
  rom_release_note_off(k_b);
  rom_release_note_off(k_b);
  rom_release_note(k_b);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "release USA: the bonus helper's prize tables\n"
            "release USA: the intro's band offset (the USA's value used) is off (its ROM source is not the USA's)\n");
  // Without a map every range is the same, and no note is printed.
  testing::internal::CaptureStderr();
  EXPECT_EQ(rom_release_same_or_off(0x8A8000, 16, "the cheats"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
