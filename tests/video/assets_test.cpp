/*
 * Builds the asset catalogue from copies of the test cartridge and compares it with blocks
 * unpacked here, then alters single facts to see start-up refuse or skip them. The later tests
 * play the game's part: they put data in game memory, report uploads, fills and sources through
 * the video calls, and ask which asset a slot holds or whether a screen is complete. Catalogue,
 * slots and progress masks are global, so the fixture runs assets_init again before each of its
 * tests.
 */
#include "video/assets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "cartridge/rom.h"
#include "cartridge/rom_release.h"
#include "host/coroutine.h"
#include "host/game_memory.h"
#include "pack/pack.h"
#include "video/asset_hooks.h"
#include "video/video_events.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes& test_cartridge() {
  // A file that cannot be opened gives an empty image, which the size check in SetUp catches
  // before a test body runs.
  static const Bytes image = [] {
    std::ifstream in(ZORVEK_TEST_CARTRIDGE, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return image;
}

uint32_t offset_of(uint32_t bus) { return rom_bus_offset(bus); }

void put(Bytes& image, uint32_t bus, const Bytes& bytes) {
  // Mapping each byte by itself lets a run follow the bus map across a bank end instead of
  // assuming adjacent file offsets.
  for (size_t i = 0; i < bytes.size(); i++) image[offset_of(bus + uint32_t(i))] = bytes[i];
}
void put_word(Bytes& image, uint32_t bus, uint16_t w) { put(image, bus, {uint8_t(w), uint8_t(w >> 8)}); }
uint16_t word_at(const Bytes& image, uint32_t bus) {
  return uint16_t(image[offset_of(bus)] | image[offset_of(bus + 1)] << 8);
}

// The unpacked bytes of the packed block at a bus address of an image.
Bytes unpacked_at(const Bytes& image, uint32_t bus) {
  Bytes out;
  uint32_t o = offset_of(bus);
  // The packed length is not known beforehand, so the rest of the image is offered and the block's
  // end command stops the unpacker.
  PackUnpackResult r = pack_unpack(image.data() + o, image.size() - o, out);
  EXPECT_EQ(r.status, k_unpack_ok);
  return out;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // EXPECT_EXIT takes a regular expression, and the messages hold $, dots and parentheses that
    // must match as themselves.
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}
std::string fatal(const std::string& message) { return "FATAL \\(frame [0-9]+\\): " + escaped(message); }

// The race object records of the test cartridge: pointer i leads to record i.
uint32_t record_of(const Bytes& image, uint32_t i) { return 0x860000u | word_at(image, 0x86AE38 + 2 * i); }

class Assets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test_cartridge().size(), k_rom_size);
    image_ = test_cartridge();
    saved_rom_ = g_rom;
    saved_release_ = g_rom_release;
    // assets_init reads the cartridge through g_rom, and g_rom_release decides whether a broken
    // fact is fatal, so both are set before the call. Each test has its own copy in image_.
    g_rom = image_.data();
    g_rom_release = k_release_usa;
    asset_hooks_log(false);
    assets_init();
  }
  void TearDown() override {
    // image_ is destroyed with the fixture, so g_rom must stop pointing into it.
    g_rom = saved_rom_;
    g_rom_release = saved_release_;
  }

  Bytes image_;
  const uint8_t* saved_rom_ = nullptr;
  uint32_t saved_release_ = 0;
};

TEST_F(Assets, StartUpUnpacksTheWholeCatalogueAndThe77ObjectBlocks) {
  for (int row = 0; row < k_asset_count; row++) {
    const Asset& a = g_assets[row];
    EXPECT_STREQ(a.name, k_asset_facts[row].name);
    // This row stays null after start-up; video_note_vs_panels fills it once the panel words are
    // in game memory.
    if (row == VS_PANELS_ARRANGEMENT) {
      EXPECT_EQ(a.data, nullptr);
      continue;
    }
    ASSERT_NE(a.data, nullptr) << a.name;
    EXPECT_EQ(a.size, k_asset_facts[row].bytes) << a.name;
    EXPECT_EQ(a.hash, rom_fnv1a(a.data, a.size)) << a.name;
  }
  // Packed rows hold what their block unpacks to; the pieces what their pack holds.
  EXPECT_EQ(Bytes(g_assets[RACE_HUD_MAP].data, g_assets[RACE_HUD_MAP].data + g_assets[RACE_HUD_MAP].size),
            unpacked_at(image_, 0x878B3D));
  // The shutter is one block of 4096 bytes holding two maps of 2048, and map B is the second half.
  Bytes shutter = unpacked_at(image_, k_shutter_address);
  EXPECT_EQ(Bytes(g_assets[RACESTART_SHUTTER_MAP_B].data, g_assets[RACESTART_SHUTTER_MAP_B].data + 2048),
            Bytes(shutter.begin() + 2048, shutter.end()));
  Bytes pack = unpacked_at(image_, k_racestart_pack_address);
  ASSERT_EQ(pack.size(), k_racestart_pack_bytes);
  // The pack's first byte stands for $2700, so $6620 lies at offset 0x3F20, or 16160.
  EXPECT_EQ(Bytes(g_assets[RACESTART_BG3_TILES].data, g_assets[RACESTART_BG3_TILES].data + 32),
            Bytes(pack.begin() + (0x6620 - 0x2700), pack.begin() + (0x6640 - 0x2700)));
  Bytes title = unpacked_at(image_, k_title_pack_address);
  // unpacked_at wants a bus address in an image, so the tail of the title pack is copied to file
  // offset 0, which is where $80:8000 maps.
  Bytes obj1 = unpacked_at([&] {
    Bytes inner(k_rom_size, 0);   // the packed drawing inside the pack, read on its own
    std::copy(title.begin() + 0x3385, title.end(), inner.begin());
    return inner;
  }(), 0x808000);
  EXPECT_EQ(Bytes(g_assets[TITLE_OBJ_1].data, g_assets[TITLE_OBJ_1].data + g_assets[TITLE_OBJ_1].size), obj1);
  // The cursor's word run is the cartridge's bytes as they are.
  EXPECT_EQ(std::memcmp(g_assets[MENU_CURSOR_DRAWINGS].data, image_.data() + offset_of(0x8AC8E4), 194), 0);

  ASSERT_EQ(g_race_obj_block_count, 77u);
  std::set<uint16_t> keys;
  for (uint32_t i = 0; i < g_race_obj_block_count; i++) {
    const RaceObjBlock& b = g_race_obj_blocks[i];
    keys.insert(b.key);
    // With the bits of $FE01 clear, a key is even and below $0200. The set of keys then shows that
    // the 77 keys differ from one another.
    EXPECT_EQ(b.key & 0xFE01, 0);
    EXPECT_EQ(Bytes(b.data, b.data + b.size), unpacked_at(image_, uint32_t(b.bank) << 16 | b.address));
  }
  EXPECT_EQ(keys.size(), 77u);
  for (int slot = 0; slot < k_asset_slots; slot++) EXPECT_EQ(asset_current(uint32_t(slot)), -1);
  // Game memory was the unpacking's scratch and is left cleared.
  for (uint32_t i = 0; i < k_ram_size; i++) ASSERT_EQ(g_ram[i], 0) << i;
  uint32_t before = asset_generation(MENU_BG_DRAWINGS);
  assets_init();
  // Running start-up again raises the generation by one, so a holder of older data can tell that
  // the row was made anew.
  EXPECT_EQ(asset_generation(MENU_BG_DRAWINGS), before + 1);
}

TEST_F(Assets, EveryShopPictureLiesInsideItsListBlock) {
  for (uint32_t n = 0; n < k_shop_slice_count; n++) {
    size_t size = 0;
    const uint8_t* p = assets_shop_picture(n, &size);
    const ShopSlice& s = g_shop_slices.slices[n];
    ASSERT_NE(p, nullptr) << n;
    // The picture is a pointer into the list's own data, not a copy, so it is good just as long as
    // that data is.
    EXPECT_EQ(p, g_assets[s.list].data + s.offset);
    EXPECT_EQ(size % 32, 0u);
  }
}

// One altered copy of the test cartridge per broken fact.
struct BrokenCase {
  const char* name;
  std::function<void(Bytes&)> alter;
  const char* message;
};

void add_object_record(Bytes& image, uint32_t pointer_index, uint32_t record, uint16_t key, uint32_t source) {
  // Pointer i is a word at $86:AE38 + 2 * i, and index 200 gives $86:AFC8. The record it names
  // takes six bytes: key word, source bank, a zero, source address word. Records placed side by
  // side therefore need a stride of 6.
  put_word(image, 0x86AE38 + 2 * pointer_index, uint16_t(record));
  put_word(image, record, key);
  put(image, record + 2, {uint8_t(source >> 16), 0});
  put_word(image, record + 4, uint16_t(source));
}

// Replaces a packed block with another made from its unpacked bytes.
void repack(Bytes& image, uint32_t bus, const std::function<void(Bytes&)>& change) {
  Bytes unpacked = unpacked_at(image, bus);
  change(unpacked);
  // The new block goes to the old address whatever its packed length. Leftovers of the old block
  // do no harm to reading it, because the unpacker stops at the new end command.
  put(image, bus, pack_block(unpacked));
}

uint32_t object_source(const Bytes& image, uint32_t i) {
  uint32_t r = record_of(image, i);
  return uint32_t(image[offset_of(r + 2)]) << 16 | word_at(image, r + 4);
}

// Each entry breaks one fact and names the check expected to catch it. A single 0x00 is an end
// command with nothing before it, hence the empty blocks. One extra key makes 78 and fails the
// final count, while 20 extra keys, $0160 to $0186, make 97 and meet a separate limit first. The
// title pack case puts an end command at offset 0x9F07 - 0x8000 = 0x1F07, where a packed drawing
// starts inside the unpacked pack.
const BrokenCase k_broken[] = {
    {"a block unpacking empty", [](Bytes& im) { put(im, 0x87F861, {0x00}); },
     "assets_init: decompressed block has zero length"},
    {"a 78th object block",
     [](Bytes& im) { add_object_record(im, 200, 0x86BB00, 0x01FE, object_source(im, 0)); },
     "assets_init: the object blocks are not the 77 measured"},
    {"an object block unpacking empty", [](Bytes& im) { put(im, object_source(im, 5), {0x00}); },
     "assets_init: an object block unpacked empty"},
    {"two sources for one object key",
     [](Bytes& im) { add_object_record(im, 200, 0x86BB00, word_at(im, record_of(im, 3)), object_source(im, 4)); },
     "assets_init: two object blocks share one slot"},
    {"97 object blocks",
     [](Bytes& im) {
       for (uint32_t k = 0; k < 20; k++)
         add_object_record(im, 100 + k, 0x86BB00 + 6 * k, uint16_t(0x0100 + 2 * k + 0x60), object_source(im, 0));
     },
     "assets_init: more object blocks than expected"},
    {"a shutter not 4096 bytes long", [](Bytes& im) { repack(im, k_shutter_address, [](Bytes& b) { b.pop_back(); }); },
     "assets_init: racestart shutter decompression failed"},
    {"a race-start pack not 40208 bytes long",
     [](Bytes& im) { repack(im, k_racestart_pack_address, [](Bytes& b) { b.erase(b.begin() + 40000, b.end()); }); },
     "assets_init: racestart pack decompression failed"},
    {"a title pack unpacking empty", [](Bytes& im) { put(im, k_title_pack_address, {0x00}); },
     "assets_init: title pack decompression failed"},
    {"a packed drawing in the title pack unpacking empty",
     [](Bytes& im) { repack(im, k_title_pack_address, [](Bytes& b) { b[0x9F07 - 0x8000] = 0x00; }); },
     "assets_init: title pack sub-block has zero length"},
    {"a shop list block too short for its pictures",
     [](Bytes& im) { repack(im, 0x8F8000, [](Bytes& b) { b.erase(b.end() - 32, b.end()); }); },
     "assets_init: a shop picture slice lies outside its list block"},
};

TEST_F(Assets, EachBrokenStartUpFactIsFatal) {
  for (const BrokenCase& c : k_broken) {
    Bytes broken = test_cartridge();
    c.alter(broken);
    g_rom = broken.data();
    // assets_init exits in a child process, so the catalogue made by SetUp stays intact here.
    // g_rom points at this turn's copy until the next turn or TearDown changes it.
    EXPECT_EXIT(assets_init(), testing::ExitedWithCode(1), fatal(c.message)) << c.name;
  }
}

TEST_F(Assets, RecordsThatAreNotBlocksAndRepeatsAreSkipped) {
  Bytes image = test_cartridge();
  uint32_t source = object_source(image, 0);
  add_object_record(image, 150, 0x86BB00, 0x0041, source);                       // a key bit of $FE01
  add_object_record(image, 151, 0x86BB06, 0x0060, 0x7E0000 | (source & 0xFFFF)); // not a cartridge bank
  add_object_record(image, 152, 0x86BB0C, 0x0062, source & 0xFF7FFF);            // below $8000
  add_object_record(image, 153, 0x86BB12, word_at(image, record_of(image, 0)), source);   // a repeat
  g_rom = image.data();
  assets_init();
  // The four added records leave the count as it was. The repeat passes because key and source
  // both match; the same key with another source is fatal, as k_broken shows.
  EXPECT_EQ(g_race_obj_block_count, 77u);
}

// With another release, the start-up facts are notes and the run goes on.
TEST_F(Assets, AnotherReleaseNotesABrokenFactAndGoesOn) {
  Bytes broken = test_cartridge();
  put(broken, 0x87F861, {0x00});
  g_rom = broken.data();
  // The same empty block is fatal under the USA release. Here its row is left null and the
  // remaining rows and object blocks are still loaded.
  g_rom_release = k_release_europe;
  testing::internal::CaptureStderr();
  assets_init();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("assets_init: decompressed block has zero length"), std::string::npos) << err;
  EXPECT_EQ(g_assets[TITLE_TEXT_DRAWINGS].data, nullptr);
  EXPECT_NE(g_assets[TITLE_OBJ_DRAWINGS].data, nullptr);
  EXPECT_EQ(g_race_obj_block_count, 77u);
}

// ---- capture ----------------------------------------------------------------------

void put_7f(const Asset& a, uint32_t at = 0) { std::memcpy(g_ram + 0x10000 + at, a.data, a.size); }

TEST_F(Assets, ACartridgeUploadSetsItsSlotAndALaterOneReplacesIt) {
  video_upload_vram(0x1000, 0x88F87F, 2816);
  // The slot is found from the cartridge source of the upload. Both sources go to word $1000 and
  // share slot 3, so the second takes the place of the first.
  EXPECT_EQ(asset_current(3), MENU_TEXT_B);
  video_upload_vram(0x1000, 0x888601, 5952);
  EXPECT_EQ(asset_current(3), PASSWORD_TEXT_DRAWINGS);
  EXPECT_EQ(asset_current(2), -1);
}

TEST_F(Assets, AnUnpackedUploadMatchesByItsBytesAtItsOwnSizeOnly) {
  put_7f(g_assets[INTRO_M7_MAP]);
  // The bytes in $7F are right but the length is 2 short of the map's 160, and a matching prefix
  // does not count.
  video_upload_vram(0x0000, 0x7F0000, 158);
  EXPECT_EQ(asset_current(1), -1);
  video_upload_vram(0x0000, 0x7F0000, 160);
  EXPECT_EQ(asset_current(1), INTRO_M7_MAP);
  // Unpacked title objects also mark the title's objects as sent.
  EXPECT_FALSE(assets_title_objs_loaded());
  for (int row : {TITLE_OBJ_0, TITLE_OBJ_1, TITLE_OBJ_2}) {
    put_7f(g_assets[row]);
    video_upload_vram(0x4000, 0x7F0000, g_assets[row].size);
    EXPECT_EQ(asset_current(4), row);
  }
  EXPECT_TRUE(assets_title_objs_loaded());
}

TEST_F(Assets, TheCursorsWordRunMatchesOnIts97thWordUnlessBroken) {
  const uint8_t* w = g_assets[MENU_CURSOR_DRAWINGS].data;
  auto word = [&](int i) { return uint16_t(w[2 * i] | w[2 * i + 1] << 8); };
  video_write_vram_word(0x6000, 0x1234);   // words before the run do not matter
  for (int i = 0; i < 96; i++) video_write_vram_word(uint32_t(0x6001 + i), word(i));
  EXPECT_EQ(asset_current(4), -1);
  // The run is 194 bytes, or 97 words. It began at $6001, so the last word goes to $6001 + 96 =
  // $6061, and the slot is set when that word arrives.
  video_write_vram_word(0x6061, word(96));
  EXPECT_EQ(asset_current(4), MENU_CURSOR_DRAWINGS);

  // Filling 65,536 bytes empties slot 4, so the -1 expected at the end cannot be hidden by the
  // match above.
  video_fill_vram(0, 0, 65536);
  for (int i = 0; i < 97; i++) {
    // A colour upload before word 50 breaks the run. The words after it continue the address and
    // data sequence, yet the 97 words no longer count as one run.
    if (i == 50) video_upload_cgram(0, 0x7E0500, 32);
    video_write_vram_word(uint32_t(0x6000 + i), word(i));
  }
  EXPECT_EQ(asset_current(4), -1);
}

TEST_F(Assets, AFillOfAllOfVramEmptiesEverySlotAndRecord) {
  video_upload_vram(0x1000, 0x88F87F, 2816);
  video_upload_vram(0x4000, 0x96EE52, 13120);
  video_note_source(0x8D8000, 0);
  ASSERT_NE(asset_current(0), -1);
  // One byte less than the whole of VRAM leaves slots and stream records alone; the fill of 65,536
  // below clears them.
  video_fill_vram(0, 0x00, 65535);
  EXPECT_EQ(asset_current(0), MENU_BG_DRAWINGS);
  video_fill_vram(0, 0x00, 65536);
  for (uint32_t slot = 0; slot < 6; slot++) EXPECT_EQ(asset_current(slot), -1);
  EXPECT_EQ(g_shop_streams, 0u);
}

TEST_F(Assets, QueriesOutOfRange) {
  size_t size = 123;
  // Rows run from 0 to 78, so 79 is the first one refused. The size is preset to 123 to show that
  // a refused query writes 0 to it and does not leave the old value.
  EXPECT_EQ(asset_bytes(79, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_NE(asset_bytes(78, &size), nullptr);
  EXPECT_EQ(size, g_assets[ENDING_SHIP_OBJ].size);
  EXPECT_EQ(asset_current(6), -1);
  EXPECT_EQ(asset_generation(79), 0u);
  EXPECT_FALSE(assets_intro_piece_sent(22));
  EXPECT_EQ(assets_shop_picture(63, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(assets_champ_half(2), nullptr);
  EXPECT_EQ(assets_shop_half(2), nullptr);
}

TEST_F(Assets, VsPanelsAreBuiltFromThePanelWordsWithEachPanelsPalette) {
  // Two conditions come before the build: slot 0 must hold the VS background drawings, and the
  // words must lie at $7F:0000. Each is broken in turn in a child process, so the build further
  // down starts from clean state here.
  EXPECT_EXIT(video_note_vs_panels(0, 0x7F0000), testing::ExitedWithCode(1),
              fatal("VS panels arrangement named without VS background drawings loaded"));
  video_upload_vram(0x0000, 0x8DF696, 4288);
  ASSERT_EQ(asset_current(0), VS_BG_DRAWINGS);
  EXPECT_EXIT(video_note_vs_panels(0, 0x7E0000), testing::ExitedWithCode(1),
              fatal("VS panels named from an unexpected buffer (measured: $7F:0000)"));
  // 896 words are 32 columns by 28 rows. Values from 0 to 133 leave the palette bits clear, so
  // what the build adds can be seen.
  for (uint32_t i = 0; i < 896; i++) ram_wr16(0x10000 + 2 * i, uint16_t(i % 134));
  uint32_t generation = asset_generation(VS_PANELS_ARRANGEMENT);
  video_note_vs_panels(0x7000, 0x7F0000);
  EXPECT_EQ(asset_current(1), VS_PANELS_ARRANGEMENT);
  EXPECT_EQ(asset_generation(VS_PANELS_ARRANGEMENT), generation + 1);
  size_t size = 0;
  const uint8_t* p = asset_bytes(VS_PANELS_ARRANGEMENT, &size);
  ASSERT_EQ(size, 1792u);
  auto entry = [&](int x, int y) { return uint16_t(p[2 * (32 * y + x)] | p[2 * (32 * y + x) + 1] << 8); };
  EXPECT_EQ(entry(0, 0), 0);
  // The palette number sits in bits 10 to 12. Columns from 16 add $0400 and rows from 14 add
  // $0800, so each quarter has its own palette. Entry (15, 14) is word 463, 463 % 134 = 61, giving
  // $083D; entry (31, 27) is word 895, giving 91 and $0C5B.
  EXPECT_EQ(entry(16, 0), 0x0400 | 16);
  EXPECT_EQ(entry(15, 14), 0x0800 | (14 * 32 + 15) % 134);
  EXPECT_EQ(entry(31, 27), 0x0C00 | (27 * 32 + 31) % 134);
  EXPECT_EQ(g_assets[VS_PANELS_ARRANGEMENT].hash, rom_fnv1a(p, size));
}

TEST_F(Assets, RaceCarColoursComeFromThePlayersBufferOrTheCartridgeBlock) {
  // A long jump opcode at 0 with target $85:8377 makes race_vec return kind 1. The word at $024A
  // then points to the top car's colours at $7E:2140. The checked upload is 30 bytes, 15 colours
  // from number 241 on.
  ram_wr8(0x0000, 0x5C);
  ram_wr24(0x0001, 0x858377);
  ram_wr16(0x024A, 0x2140);
  video_upload_cgram(241, 0x7E2140, 30);
  video_upload_cgram(241, 0x93801E, 30);
  video_upload_cgram(0, 0x8D8B70, 64);   // other colours are not the car's
  EXPECT_EXIT(video_upload_cgram(241, 0x7E2160, 30), testing::ExitedWithCode(1),
              fatal("race: the car's colours not sent from $7E:($024A) or $93:801E (0x7E2160)"));
  // This target is kind 2, the two-view race, where the message also names the mode and the car.
  // $93:8000 is refused although its bank is right: the address has to be $801E.
  ram_wr24(0x0001, 0x858AF2);
  EXPECT_EXIT(video_upload_cgram(241, 0x938000, 30), testing::ExitedWithCode(1),
              fatal("race: mode 1: the top car's colours not from $7E:($024A) or $93:801E (0x938000)"));
  // In a two-view race the bottom view's uploads are the bottom car's: player 2's buffer,
  // whose pointer is at $02FD, or the cartridge block; the top car's buffer is not.
  ram_wr16(0x02FD, 0x2180);
  assets_race_set_view(1);
  video_upload_cgram(241, 0x7E2180, 30);
  video_upload_cgram(241, 0x93801E, 30);
  EXPECT_EXIT(video_upload_cgram(241, 0x7E2140, 30), testing::ExitedWithCode(1),
              fatal("race: mode 1: the bottom car's colours not from $7E:($02FD) or $93:801E (0x7E2140)"));
  // The view is kept between uploads, so it is set back to 0. The buffers then change roles: $2140
  // is accepted again and $2180, just accepted for the bottom car, is fatal.
  assets_race_set_view(0);
  video_upload_cgram(241, 0x7E2140, 30);
  EXPECT_EXIT(video_upload_cgram(241, 0x7E2180, 30), testing::ExitedWithCode(1),
              fatal("race: mode 1: the top car's colours not from $7E:($024A) or $93:801E (0x7E2180)"));
  // Outside the races any source goes.
  ram_wr24(0x0001, 0x808807);
  video_upload_cgram(241, 0x7E2160, 30);
}

TEST_F(Assets, SourcesStepTheShopTheChampionshipTheTickerAndTheVsRace) {
  const uint32_t shop[4] = {0x8D8000, 0x888000, 0x878190, 0x8D895F};
  // Each source in order sets the next bit of the mask: 1, 3, 7, 15. The shop counts as loaded
  // once the four bits are set.
  const uint32_t steps[4] = {1, 3, 7, 15};
  for (int i = 0; i < 4; i++) {
    EXPECT_FALSE(assets_shop_loaded());
    video_note_source(shop[i], 0);
    EXPECT_EQ(g_shop_streams, steps[i]);
  }
  EXPECT_TRUE(assets_shop_loaded());
  video_fill_vram(0, 0, 65536);
  video_note_source(shop[0], 0);
  video_note_source(shop[2], 0);   // out of order
  // The third source right after the first clears the mask, dropping the bit already earned.
  EXPECT_EQ(g_shop_streams, 0u);

  // The championship's five blocks, here from the second task's half.
  video_fill_vram(0, 0, 65536);
  // While this flag is set, the sources count in the second mask. Four of the five give 15, the
  // fifth completes the screen, and the first mask stays 0, so one half can finish the loading
  // alone. The flag is global and is cleared again before the later checks.
  g_in_task2 = 1;
  for (uint32_t source : {0x878190u, 0x90C320u, 0x8786BEu, 0x8F83CCu}) video_note_source(source, 0);
  EXPECT_EQ(g_champ_streams_mask[1], 15);
  EXPECT_FALSE(assets_champ_loaded());
  video_note_source(0x988000, 0);
  g_in_task2 = 0;
  EXPECT_EQ(g_champ_streams_mask[0], 0);
  EXPECT_TRUE(assets_champ_loaded());

  video_note_source(0x888601, 0);
  EXPECT_EQ(assets_ticker()->step, 1u);
  EXPECT_FALSE(assets_ticker_loaded());

  uint32_t generation = g_race_generation;
  // This source marks the race as a VS race and starts a new generation, but one block does not
  // make the race loaded.
  video_note_source(0x9B8125, 0);
  EXPECT_TRUE(assets_race_vs());
  EXPECT_EQ(g_race_generation, generation + 1);
  EXPECT_FALSE(assets_race_loaded());
}

TEST_F(Assets, TheShuttersMapsArriveFromWhereTheGameUnpackedThem) {
  put_7f(g_assets[RACESTART_SHUTTER_MAP_A]);
  put_7f(g_assets[RACESTART_SHUTTER_MAP_B], 0x800);
  video_upload_vram(0x0000, 0x7F0000, 2048);
  EXPECT_FALSE(assets_racestart_shutter_loaded());
  // Unpacked maps are recognised by content. Flipping one bit makes map B unknown, so its upload
  // does not complete the shutter; flipping the same bit again restores it, and the same upload
  // then does.
  g_ram[0x10800] ^= 1;   // map B altered
  video_upload_vram(0x0800, 0x7F0800, 2048);
  EXPECT_FALSE(assets_racestart_shutter_loaded());
  g_ram[0x10800] ^= 1;
  video_upload_vram(0x0800, 0x7F0800, 2048);
  EXPECT_TRUE(assets_racestart_shutter_loaded());
  // After the call this holds the VRAM word address of the latest upload.
  EXPECT_EQ(g_upload_vram_word, 0x0800u);
}

TEST(RaceVec, TheLongJumpAtZeroNamesTheRaceKind) {
  // The byte at 0 must be $5C, the processor's long jump, before the three-byte target at 1
  // counts: the last case has a race target behind opcode 0 and gives kind 0. Two different
  // targets share kind 3, and an unlisted target gives 0.
  const struct {
    uint8_t op;
    uint32_t target;
    uint32_t kind;
  } cases[] = {{0x5C, 0x858377, 1}, {0x5C, 0x858AF2, 2}, {0x5C, 0x839721, 3}, {0x5C, 0x838623, 3},
               {0x5C, 0x808807, 0}, {0x00, 0x858377, 0}};
  for (const auto& c : cases) {
    ram_wr8(0, c.op);
    ram_wr24(1, c.target);
    EXPECT_EQ(race_vec(), c.kind) << std::hex << c.target;
  }
}

}  // namespace
