#include "cartridge/rom.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cartridge/sha1.h"
#include "host/state_section.h"
#include "support/test_cartridge.h"

static std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class RomLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    cart_ = read_file(ZORVEK_TEST_CARTRIDGE);
    ASSERT_EQ(cart_.size(), k_rom_size) << "test cartridge " << ZORVEK_TEST_CARTRIDGE;
    char tmpl[] = "/tmp/zorvek-rom-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (dir_.empty()) return;
    std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  std::vector<uint8_t> cart_;
  std::string dir_;
};

TEST_F(RomLoad, StatusesBySizeHeaderAndContent) {
  std::vector<uint8_t> header(k_rom_copier_header, 0xEE);
  auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<uint8_t> changed = cart_;
  changed[0x12345] ^= 0x01;
  std::vector<uint8_t> short_one(cart_.begin(), cart_.end() - 1);

  struct Case { const char* name; std::vector<uint8_t> bytes; int status; };
  const Case cases[] = {
      {"image", cart_, 0},
      {"copier header and image", join(header, cart_), 0},
      {"one byte short", short_one, 3},
      {"header, image and one byte more", join(join(header, cart_), {0}), 3},
      {"image and one byte more", join(cart_, {0}), 3},
      {"header and one byte short", join(header, short_one), 3},
      {"2 MiB", join(cart_, cart_), 3},
      {"empty", {}, 3},
      {"one byte changed", changed, 4},
      {"copier header and one byte changed", join(header, changed), 4},
  };
  for (const Case& c : cases) {
    std::string path = dir_ + "/cart.sfc";
    write_file(path, c.bytes);
    uint8_t* image = reinterpret_cast<uint8_t*>(1);
    size_t size = 99;
    uint32_t release = 77;
    int status = rom_load_release(path.c_str(), &image, &size, &release);
    EXPECT_EQ(status, c.status) << c.name;
    if (status == 0) {
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(size, k_rom_size) << c.name;
      EXPECT_EQ(release, uint32_t(k_release_usa)) << c.name;
      EXPECT_EQ(std::memcmp(image, cart_.data(), k_rom_size), 0) << c.name;
      rom_free(image);
    } else {
      EXPECT_EQ(image, nullptr) << c.name;
      EXPECT_EQ(size, 0u) << c.name;
      EXPECT_EQ(release, 77u) << c.name;
    }
  }
}

TEST_F(RomLoad, MissingFolderAndMissingArguments) {
  uint8_t* image = nullptr;
  size_t size = 0;
  EXPECT_EQ(rom_load_release((dir_ + "/absent.sfc").c_str(), &image, &size, nullptr), 1);
  EXPECT_EQ(rom_load_release((dir_ + "/absent/x.sfc").c_str(), &image, &size, nullptr), 1);
  EXPECT_EQ(rom_load_release(dir_.c_str(), &image, &size, nullptr), 2);
  // A FIFO with no writer and a device are refused as unreadable, without blocking.
  std::string fifo = dir_ + "/fifo.sfc";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(rom_load_release(fifo.c_str(), &image, &size, nullptr), 2);
  EXPECT_EQ(rom_load_release("/dev/zero", &image, &size, nullptr), 2);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(size, 0u);

  std::string path = dir_ + "/cart.sfc";
  write_file(path, cart_);
  EXPECT_EQ(rom_load_release(nullptr, &image, &size, nullptr), 2);
  EXPECT_EQ(rom_load_release(path.c_str(), nullptr, &size, nullptr), 2);
  EXPECT_EQ(rom_load_release(path.c_str(), &image, nullptr, nullptr), 2);
  // The release argument may be left out.
  ASSERT_EQ(rom_load_release(path.c_str(), &image, &size, nullptr), 0);
  rom_free(image);

  // A file that exists but cannot be opened (root opens everything, so only when not root).
  if (geteuid() != 0) {
    chmod(path.c_str(), 0);
    EXPECT_EQ(rom_load_release(path.c_str(), &image, &size, nullptr), 2);
  }
}

TEST(RomText, StatusAndReleaseNames) {
  const char* const texts[] = {
      "ROM verified",
      "ROM file not found",
      "Failed to read ROM file",
      "Invalid ROM size (expected 1048576 bytes, or 1049088 with a 512-byte copier header)",
      "Invalid ROM SHA-1 (expected Zorvek: the USA, Japanese or European cartridge)",
      "The decomp's map for this release does not fit the ROM",
  };
  for (int i = 0; i < 6; i++) EXPECT_STREQ(rom_status_text(i), texts[i]);
  EXPECT_STREQ(rom_status_text(6), "Unknown ROM error");
  EXPECT_STREQ(rom_status_text(-1), "Unknown ROM error");
  EXPECT_STREQ(rom_release_name(0), "USA");
  EXPECT_STREQ(rom_release_name(1), "Japan");
  EXPECT_STREQ(rom_release_name(2), "Europe");
  EXPECT_STREQ(rom_release_name(3), "unknown");
}

TEST(RomFixed, CopyLivesAtOneAddressOutsideTheSavedState) {
  // The fixed image is the one every other test reads: the test cartridge goes back in.
  struct Reinstall {
    ~Reinstall() { test_cartridge_install(); }
  } reinstall;
  std::vector<uint8_t> image(k_rom_size);
  for (size_t i = 0; i < image.size(); i++) image[i] = uint8_t(i * 13 + (i >> 15));
  const uint8_t* fixed = rom_fixed_copy(image.data(), image.size());
  ASSERT_NE(fixed, image.data());
  EXPECT_EQ(std::memcmp(fixed, image.data(), k_rom_size), 0);
  image[5] ^= 0xFF;
  EXPECT_EQ(rom_fixed_copy(image.data(), image.size()), fixed);
  EXPECT_EQ(fixed[5], image[5]);
  EXPECT_EQ(rom_fixed_copy(fixed, k_rom_size), fixed);
  // Other sizes and no image come back unchanged.
  EXPECT_EQ(rom_fixed_copy(image.data(), k_rom_size - 1), image.data());
  EXPECT_EQ(rom_fixed_copy(nullptr, k_rom_size), nullptr);
  // The pointer is game state; the image it points at is not.
  EXPECT_TRUE(state_section_contains(&g_rom, sizeof g_rom));
  EXPECT_TRUE(state_section_contains(&g_rom_pieces, sizeof g_rom_pieces));
  EXPECT_TRUE(state_section_contains(&g_rom_piece_count, sizeof g_rom_piece_count));
  EXPECT_FALSE(state_section_contains(fixed, 1));
  rom_free(const_cast<uint8_t*>(fixed));  // never frees the fixed copy
  EXPECT_EQ(fixed[5], image[5]);
}

// A small release map: USA file offsets to the other release's.
static const RomPiece k_test_pieces[] = {
    {0x000000, 0x000100, 0, 0},          // code, in place
    {0x000100, 0x000180, 0x40, 1},       // data, 64 bytes on
    {0x008010, 0x008020, -0x10, 0},      // bank 1, 16 bytes back
    {0x010000, 0x018000, 0x8000, 1},     // all of bank 2, now bank 3
};

class RomMap : public ::testing::Test {
 protected:
  void SetUp() override {
    g_rom_pieces = k_test_pieces;
    g_rom_piece_count = int(sizeof k_test_pieces / sizeof k_test_pieces[0]);
  }
  void TearDown() override {
    g_rom_pieces = nullptr;
    g_rom_piece_count = 0;
  }
};

TEST(RomNoMap, EveryAddressUnchangedAndEveryRangeTheSame) {
  ASSERT_EQ(g_rom_pieces, nullptr);
  for (uint32_t a : {0x000000u, 0x008000u, 0x80FFFFu, 0x1F8000u, 0x7E1234u, 0x308000u, 0xC01234u}) {
    EXPECT_EQ(zorvek_rom(a), a);
    EXPECT_EQ(zorvek_rom_us(a), a);
    EXPECT_EQ(zorvek_rom_range_same(a, 0x100), 1);
    EXPECT_EQ(zorvek_rom_range_same(a, 0), 1);
  }
}

TEST_F(RomMap, TranslatesBothWays) {
  struct Case { uint32_t usa; uint32_t release; };
  const Case forward[] = {
      {0x808050, 0x808050},  // code in place
      {0x008100, 0x008140},  // data moved
      {0x808100, 0x808140},  // FastROM stays FastROM
      {0x00817F, 0x0081BF},  // last byte of the piece
      {0x008180, 0x0081C0},  // just past its end, same 32 KiB bank: same delta
      {0x00FFFF, 0x01803F},  // the bank's last byte, still with that delta
      {0x018000, 0x018000},  // next bank, before the next piece: unchanged
      {0x018010, 0x018000},
      {0x81801F, 0x81800F},
      {0x018020, 0x018010},  // past the piece in its bank
      {0x028000, 0x038000},
      {0x82FFFF, 0x83FFFF},
      {0x048000, 0x048000},  // after the last piece, another bank
      {0x7E8000, 0x7E8000},  // work memory
      {0x7F9000, 0x7F9000},
      {0x308000, 0x308000},  // road coprocessor banks
      {0xB08100, 0xB08100},
      {0x3F8000, 0x3F8000},
      {0x001234, 0x001234},  // not the cartridge half
      {0x800100, 0x800100},
  };
  for (const Case& c : forward) EXPECT_EQ(zorvek_rom(c.usa), c.release) << std::hex << c.usa;

  const Case back[] = {
      {0x808050, 0x808050}, {0x008100, 0x008140}, {0x80817F, 0x8081BF}, {0x018010, 0x018000},
      {0x01801F, 0x01800F}, {0x028000, 0x038000}, {0x82FFFF, 0x83FFFF},
      {0x0081C0, 0x0081C0},  // no piece ends up there: unchanged
      {0x058000, 0x058000}, {0x7E8100, 0x7E8100}, {0x308140, 0x308140}, {0x000140, 0x000140},
  };
  for (const Case& c : back) EXPECT_EQ(zorvek_rom_us(c.release), c.usa) << std::hex << c.release;
}

TEST_F(RomMap, RangeSameOnlyInsideOneDataPiece) {
  struct Case { uint32_t address; uint32_t length; int same; };
  const Case cases[] = {
      {0x008100, 0x80, 1},   {0x808100, 0x80, 1},  {0x008101, 0x7F, 1}, {0x008100, 0x81, 0},
      {0x0080FF, 2, 0},      {0x008000, 4, 0},     {0x028000, 0x8000, 1}, {0x028000, 0x8001, 0},
      {0x008100, 0, 0},      {0x7E8100, 1, 0},     {0x308100, 1, 0},     {0x000100, 1, 0},
      {0x018010, 4, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zorvek_rom_range_same(c.address, c.length), c.same) << std::hex << c.address << " +" << c.length;
}

TEST_F(RomMap, ReadsFollowTheMapByteByByte) {
  static uint8_t image[k_rom_size];
  for (size_t i = 0; i < k_rom_size; i++) image[i] = uint8_t(i ^ (i >> 8) ^ (i >> 16));
  const uint8_t* saved = g_rom;
  g_rom = image;
  EXPECT_EQ(rom_byte(0x008100), image[0x140]);
  EXPECT_EQ(rom_word(0x80817F), image[0x1BF] | image[0x1C0] << 8);
  EXPECT_EQ(rom_long(0x028000), uint32_t(image[0x18000] | image[0x18001] << 8 | image[0x18002] << 16));
  // A read running off the end of bank 2 goes on at the start of USA bank 3, unmapped.
  EXPECT_EQ(rom_word(0x02FFFF), image[0x1FFFF] | image[0x18000] << 8);
  g_rom_pieces = nullptr;
  EXPECT_EQ(rom_long(0x00FFFE), uint32_t(image[0x7FFE] | image[0x7FFF] << 8 | image[0x8000] << 16));
  EXPECT_EQ(rom_word(0x9F8000), image[0xF8000] | image[0xF8001] << 8);
  g_rom = saved;
}
