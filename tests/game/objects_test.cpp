// The track objects on a prepared row of the rows table: each handler's effect on the
// car's record (hit state, slide, speed, damage, nitro, fuel, money with its carry),
// the row emptied by a pickup, the prize messages, the touch edges, the sounds (none in
// the attract race), and handlers the code does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "cartridge/rom.h"
#include "game/objects.h"
#include "game/objects_measured.h"
#include "game/objects_ram.h"
#include "game/track.h"
#include "game/track_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace objects_ram;
namespace om = objects_measured;

// One kind serves all the prepared rows: its table entries are written by the fixture, and each
// case points its handler entry at the routine under test.
constexpr uint8_t k_kind = 40;
constexpr uint16_t k_row = 10;
// Must be the base of the same record that p1() reads, since the handlers are run with this offset
// and checked through p1().
constexpr uint32_t k_car = 0x0200;

// Prepares one object of one kind on one row, with the table entries that its handlers look up.
// The helpers are public because the check functions in the case table reach them through a
// TrackObjects reference, which protected access would not allow.
class TrackObjects : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    // Each kind has four bytes, two signed words with the low byte first. The range includes its
    // left end but not its right: with the car at 0, an object at -32 touches and one at 32 does
    // not.
    put_rom(om::k_object_reach + 4 * k_kind, {0xE0, 0xFF, 0x20, 0x00});     // -32, 32
    put_rom(om::k_object_heights + 4 * k_kind, {0xC0, 0xFF, 0x40, 0x00});   // -64, 64
    // With equal priorities a new message always replaces the one on show, so the pickup cases can
    // expect their own message.
    for (uint32_t m = 0; m < 80; m++) put_rom(om::k_message_priorities + 2 * m, {0, 0});
    // A byte offset and not a row number: rows are four bytes long, so row 10 is 40.
    object_row = 4 * k_row;
    refreshes_last_frame = 2;
    damage_factor = 0x4000;   // half the speed / 2
  }

 public:
  // The handler table starts with kind 1, hence the 2 taken off; kind 0 would address the word
  // below it.
  void handler(uint16_t h) { put_rom(om::k_object_handlers + 2 * k_kind - 2, {uint8_t(h), uint8_t(h >> 8)}); }
  // The place is a signed byte in steps of 16, so 5 means 80 and -2 means -32.
  void row(int8_t x16, uint8_t flags, uint8_t spare = 0) {
    put_ram(track_ram::k_rows + 4 * k_row, {uint8_t(x16), k_kind, flags, spare});
  }
  // Fills all sixteen entries alike, so the outcome does not depend on which one is drawn.
  void random_prizes(uint16_t h) {
    for (uint32_t k = 0; k < 16; k++) put_rom(om::k_random_prizes + 2 * k, {uint8_t(h), uint8_t(h >> 8)});
  }
  // This word holds the place and the kind. As the kind is 40, the word is non-zero even at place
  // 0, so reading 0 means that the row was emptied.
  uint16_t row_word() { return ram_rd16(track_ram::k_rows + 4 * k_row); }
};

// Returned by value, yet the fields refer to RAM, so an assignment through the temporary changes
// the record itself.
PlayerRecord p1() { return player1; }

// One run of a handler: `before` adjusts RAM once the row is laid out, and `check` looks at the
// result. `check` is handed the fixture because the functions capture nothing.
struct Case {
  const char* name;
  uint16_t handler;
  int8_t x16;
  uint8_t flags;
  std::function<void()> before;
  std::function<void(TrackObjects&)> check;
};

TEST_F(TrackObjects, HandlersOnAPreparedRow) {
  // In the sides cases, flags 0x10 mean mode 1 and 0x20 mode 2. Mode 1 can hit twice, halving 0x64
  // to 0x32 and then to 0x19. Mode 0 tries x and then -x - 128: place 8 is x = 128, out of reach
  // for a car at -250, but the second try at -256 is only 6 away and hits. Mode 2 records 16 + 128
  // = 144 and leaves the speed alone.
  const Case k_cases[] = {
      {"solid right at speed", om::k_object_solid, 1, 0,
       [] { p1().speed_word() = 100; p1().speed32() = 0x00640000; p1().bonus_bits() = 0xFF; p1().speed_at_0f() = 0x6400; },
       [](TrackObjects&) {
         // An object on the right gives state 3 and a slide of 0xF000, which is -0x1000 as a
         // signed word; the mirrored case gives state 2 and 0x1000.
         EXPECT_EQ(p1().hit_state(), 3);
         EXPECT_EQ(p1().slide(), 0xF000);
         // The whole speed is in the upper word, so 0x0064 (100) is halved to 0x0032 (50).
         EXPECT_EQ(uint32_t(p1().speed32()), 0x00320000u);
         EXPECT_EQ(p1().damage(), 0x6400 / 2 / 2);
         // 0xFF becomes 0xF7: the hit takes bit 3 and leaves the others.
         EXPECT_EQ(p1().bonus_bits(), 0xF7);
         EXPECT_EQ(effect_word, 0xFF23);
       }},
      {"solid left, damage held at $FFFF", om::k_object_solid, -1, 0,
       [] { p1().speed_word() = 96; p1().damage() = 0xFFF0; p1().speed_at_0f() = 0x6000; },
       [](TrackObjects&) {
         // 96 is fast enough for a hit state. The next case has 95 and gets the slide alone.
         EXPECT_EQ(p1().hit_state(), 2);
         EXPECT_EQ(p1().slide(), 0x1000);
         // The hit adds 0x6000 / 4 = 0x1800, and 0xFFF0 + 0x1800 would wrap round to a small
         // damage, so the word is held at its maximum.
         EXPECT_EQ(p1().damage(), 0xFFFF);
       }},
      {"solid slow or already hit: no new state", om::k_object_solid, 1, 0,
       [] { p1().speed_word() = 95; },
       [](TrackObjects&) { EXPECT_EQ(p1().hit_state(), 0); EXPECT_EQ(p1().slide(), 0xF000); }},
      {"solid with damage off ($1F31 negative)", om::k_object_solid, 1, 0,
       [] { race_switches = 0x8000; p1().speed_at_0f() = 0x6000; },
       [](TrackObjects&) { EXPECT_EQ(p1().damage(), 0); EXPECT_EQ(p1().slide(), 0xF000); }},
      {"solid side-mode row: no plain hit", om::k_object_solid, 1, 0x10,
       [] { p1().speed32() = 0x00640000; },
       [](TrackObjects&) { EXPECT_EQ(uint32_t(p1().speed32()), 0x00640000u); EXPECT_EQ(effect_word, 0); }},
      {"solid during a spin", om::k_object_solid, 1, 0,
       [] { no_hits = 0xFFFF; p1().speed32() = 0x00640000; },
       [](TrackObjects&) { EXPECT_EQ(uint32_t(p1().speed32()), 0x00640000u); }},
      {"touch edge: d = left extent touches", om::k_object_solid, -2, 0,
       [] { p1().speed32() = 0x00640000; },
       [](TrackObjects&) { EXPECT_EQ(uint32_t(p1().speed32()), 0x00320000u); }},
      {"touch edge: d = right extent does not", om::k_object_solid, 2, 0,
       [] { p1().speed32() = 0x00640000; },
       [](TrackObjects&) { EXPECT_EQ(uint32_t(p1().speed32()), 0x00640000u); }},
      {"bump", om::k_object_bump, 0, 0, [] {},
       [](TrackObjects&) { EXPECT_EQ(p1().hit_state(), 6); EXPECT_EQ(p1().bump_time(), 8); EXPECT_EQ(effect_word, 0xFF1D); }},
      {"bump above the car's reach", om::k_object_bump, 0, 0x80, [] {},
       [](TrackObjects&) { EXPECT_EQ(p1().hit_state(), 0); EXPECT_EQ(effect_word, 0); }},
      {"money with carry: 9,999 + 4,000", om::k_object_money, 0, 0,
       [] { champ1.money_lo() = 0x9999; },
       [](TrackObjects& t) {
         // 9,999 + 4,000 = 13,999: the low word keeps the last four decimal digits and the carry
         // puts 1 in the high word.
         EXPECT_EQ(champ1.money_lo(), 0x3999);
         EXPECT_EQ(champ1.money_hi(), 1);
         EXPECT_EQ(t.row_word(), 0);
         EXPECT_EQ(p1().car_colours(), 0x801E);
         EXPECT_EQ(p1().message(), 71);
         EXPECT_EQ(effect_word, 0xFF19);
       }},
      {"money at 99,999,999 stays", om::k_object_money, 0, 0,
       [] { champ1.money_lo() = 0x9999; champ1.money_hi() = 0x9999; },
       [](TrackObjects&) { EXPECT_EQ(champ1.money_lo(), 0x9999); EXPECT_EQ(champ1.money_hi(), 0x9999); }},
      {"player 2's money by $1ECC", om::k_object_money, 0, 0,
       [] { money_offset = uint16_t(champ2.base - champ1.base); },
       [](TrackObjects&) { EXPECT_EQ(champ2.money_lo(), 0x4000); EXPECT_EQ(champ1.money_lo(), 0); }},
      {"money out of reach: row kept", om::k_object_money, 4, 0, [] {},
       [](TrackObjects& t) { EXPECT_EQ(champ1.money_lo(), 0); EXPECT_NE(t.row_word(), 0); EXPECT_EQ(p1().message(), 0); }},
      {"nitro 9 to 10", om::k_object_nitro, 0, 0, [] { p1().nitro_count() = 9; },
       [](TrackObjects&) { EXPECT_EQ(p1().nitro_count(), 10); EXPECT_EQ(p1().message(), 76); }},
      {"nitro stays 10", om::k_object_nitro, 0, 0, [] { p1().nitro_count() = 10; },
       [](TrackObjects& t) { EXPECT_EQ(p1().nitro_count(), 10); EXPECT_EQ(t.row_word(), 0); }},
      {"zone 1", om::k_object_zone1, 5, 0x20,
       [] {}, [](TrackObjects&) { EXPECT_EQ(p1().zone(), 1); EXPECT_EQ(p1().zone_at(), 5); EXPECT_EQ(p1().zone_width(), 0x20); }},
      {"zone 3", om::k_object_zone3, 5, 0x20, [] {}, [](TrackObjects&) { EXPECT_EQ(p1().zone(), 3); }},
      {"zone clear", om::k_object_zone_clear, 5, 0x20, [] { p1().zone() = 2; },
       [](TrackObjects&) { EXPECT_EQ(p1().zone(), 0); EXPECT_EQ(p1().zone_at(), 0); }},
      {"mark keeps the zone", om::k_object_mark, 7, 0x30, [] { p1().zone() = 2; },
       [](TrackObjects&) { EXPECT_EQ(p1().zone(), 2); EXPECT_EQ(p1().zone_at(), 7); EXPECT_EQ(p1().zone_width(), 0x30); }},
      {"spin stop", om::k_object_stop, 7, 0x34, [] {},
       [](TrackObjects&) { EXPECT_EQ(p1().zone(), 4); EXPECT_EQ(p1().zone_width(), 0); EXPECT_EQ(p1().spin_row(), 0x1234); }},
      {"spin stop while spinning", om::k_object_stop, 7, 0x34, [] { p1().flags() = 0x0020; },
       [](TrackObjects&) { EXPECT_EQ(p1().zone(), 0); EXPECT_EQ(p1().spin_row(), 0); }},
      {"sides mode 1: both sides hit", om::k_object_sides, 1, 0x10,
       [] { p1().speed32() = 0x00640000; },
       [](TrackObjects&) { EXPECT_EQ(uint32_t(p1().speed32()), 0x00190000u); }},
      {"sides mode 0: the first touch only", om::k_object_sides, 1, 0x00,
       [] { p1().speed32() = 0x00640000; },
       [](TrackObjects&) { EXPECT_EQ(uint32_t(p1().speed32()), 0x00320000u); EXPECT_EQ(int16_t(object_x), 16); }},
      {"sides mode 0: -x - 128 reached", om::k_object_sides, 8, 0x00,
       [] { p1().speed32() = 0x00640000; p1().lateral_word() = uint16_t(-250); },
       [](TrackObjects&) { EXPECT_EQ(uint32_t(p1().speed32()), 0x00320000u); EXPECT_EQ(int16_t(object_x), -256); }},
      {"sides mode 2: records x + 128", om::k_object_sides, 1, 0x20,
       [] { p1().speed32() = 0x00640000; },
       [](TrackObjects&) { EXPECT_EQ(uint32_t(p1().speed32()), 0x00640000u); EXPECT_EQ(int16_t(object_x), 144); }},
  };
  for (const Case& c : k_cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty RAM, which also wipes what SetUp stored there, so the three
    // settings are written again. The cartridge tables are not in RAM and stay.
    std::memset(g_ram, 0, k_ram_size);
    object_row = 4 * k_row;
    refreshes_last_frame = 2;
    damage_factor = 0x4000;
    handler(c.handler);
    // The spare byte matters to the spin stop, which joins it with the flags byte: 0x12 and 0x34
    // give spin_row 0x1234.
    row(c.x16, c.flags, 0x12);
    // Has to come after the clearing and before the handler runs, or its values would be lost or
    // unused.
    c.before();
    track_object_run(k_car, k_kind);
    c.check(*this);
  }
}

TEST_F(TrackObjects, RandomPrizes) {
  struct Prize { uint16_t h; uint16_t message; };
  // 0x1234 is none of the named prizes; it shows what is left for other entries, message 78 and
  // 0x0300 in prize_0248.
  const Prize k_prizes[] = {{om::k_prize_nitro, 76},   {om::k_prize_money_4000, 71}, {om::k_prize_money_10000, 77},
                            {om::k_prize_money_1000, 72}, {om::k_prize_fuel, 74},     {om::k_prize_repair, 75},
                            {0x1234, 78}};
  for (const Prize& p : k_prizes) {
    SCOPED_TRACE(p.message);
    std::memset(g_ram, 0, k_ram_size);
    object_row = 4 * k_row;
    handler(om::k_object_random);
    random_prizes(p.h);
    row(0, 0);
    // High enough for even the smallest money prize to carry: 9,500 + 1,000 = 10,500, which is
    // 0x0500 in the low word and 1 in the high word.
    champ1.money_lo() = 0x9500;
    p1().damage() = 500;
    track_object_run(k_car, k_kind);
    EXPECT_EQ(p1().message(), p.message);
    EXPECT_EQ(row_word(), 0);
    uint32_t money = uint32_t(champ1.money_lo()) | uint32_t(champ1.money_hi()) << 16;
    // The prizes that are not money must leave the balance at 9,500.
    uint32_t want = p.message == 71 ? 0x13500 : p.message == 77 ? 0x19500 : p.message == 72 ? 0x10500 : 0x9500;
    EXPECT_EQ(money, want);
    EXPECT_EQ(p1().nitro_count(), p.message == 76 ? 1 : 0);
    EXPECT_EQ(uint32_t(p1().fuel()), p.message == 74 ? 0x0028FFFFu : 0u);
    EXPECT_EQ(p1().damage(), p.message == 75 ? 0 : 500);
    EXPECT_EQ(p1().prize_0248(), p.message == 78 ? 0x0300 : 0);
  }
}

// The attract race makes no sound request; an unknown handler, and kind 0, change nothing.
TEST_F(TrackObjects, QuietAndInertCases) {
  handler(om::k_object_money);
  row(0, 0);
  demo_race = 0xFF;   // the attract race
  track_object_run(k_car, k_kind);
  EXPECT_EQ(effect_word, 0);
  // The money is still paid in the attract race; only the sound request is left out.
  EXPECT_EQ(champ1.money_lo(), 0x4000);

  for (uint16_t h : {uint16_t(0x0000), uint16_t(0xFA35), uint16_t(0xFD27)}) {
    handler(h);
    row(0, 0);
    // A copy of the whole RAM, so a write to any byte shows up, not just one to the car's record.
    std::vector<uint8_t> before(g_ram, g_ram + k_ram_size);
    track_object_run(k_car, k_kind);
    EXPECT_EQ(std::vector<uint8_t>(g_ram, g_ram + k_ram_size), before) << h;
  }
  put_rom(0x83FFFE, {0x68, 0xFD});   // kind 0 must not read a handler below the table
  row(7, 0);
  // row() has stored kind 40, so the kind byte is set to 0 afterwards. The place of 7 stays, which
  // keeps the row from looking empty.
  ram_wr8(track_ram::k_rows + 4 * k_row + 1, 0);
  std::vector<uint8_t> before(g_ram, g_ram + k_ram_size);
  track_object_run(k_car, 0);
  EXPECT_EQ(std::vector<uint8_t>(g_ram, g_ram + k_ram_size), before);
}

// A higher-priority message on show keeps its place; an equal one is replaced.
TEST_F(TrackObjects, MessagePriority) {
  // A larger number wins: message 60 has priority 5, so 71 with 3 is refused, while 72 with an
  // equal 5 takes its place.
  put_rom(om::k_message_priorities + 2 * 60, {5, 0});
  put_rom(om::k_message_priorities + 2 * 71, {3, 0});
  put_rom(om::k_message_priorities + 2 * 72, {5, 0});
  p1().message() = 60;
  car_message_request(k_car, 71);
  EXPECT_EQ(p1().message(), 60);
  car_message_request(k_car, 72);
  EXPECT_EQ(p1().message(), 72);
}

}  // namespace

namespace {

// Track 0 of the test cartridge as the race loads it: every object handler lies on its
// rows, and a car driven through each row at the object's place meets them all.
TEST_F(TrackObjects, Track0CarriesEveryHandler) {
  // Drops the row and settings made by SetUp, so that the rows come from the track loaders alone.
  std::memset(g_ram, 0, k_ram_size);
  race_track = 0;
  track_settings_load();
  track_setup_load();
  const uint16_t k_all[] = {om::k_object_solid, om::k_object_bump,  om::k_object_money,      om::k_object_nitro,
                            om::k_object_random, om::k_object_sides, om::k_object_zone1,     om::k_object_zone2,
                            om::k_object_zone3,  om::k_object_mark,  om::k_object_zone_clear, om::k_object_stop};
  std::vector<uint16_t> seen;
  uint16_t length = track_ram::track_length;
  uint8_t zones_seen = 0;
  for (uint16_t r = 0; r < length; r++) {
    uint32_t at = track_ram::k_rows + 4u * r;
    if (ram_rd16(at) == 0) continue;
    uint8_t kind = ram_rd8(at + 1);
    // A row with a place but no kind would be non-zero and still name no object.
    ASSERT_NE(kind, 0) << "row " << r;
    EXPECT_LT(r, length - 20) << "an object on the grid rows";
    // Handlers are gathered and not kinds, because the check at the end asks for each routine,
    // whichever kind leads to it.
    seen.push_back(rom_word(om::k_object_handlers + 2 * kind - 2));
    object_row = uint16_t(4 * r);
    // Puts the car exactly at the object's place. The int8_t cast keeps places on the left
    // negative: 0xFE becomes -32 and not 4064.
    p1().lateral_word() = uint16_t(int8_t(ram_rd8(at)) * 16);
    track_object_run(k_car, kind);
    // One bit for each zone value, read after each object because a later one may replace the
    // zone. Values 0 to 4 fill bits 0 to 4, which is 0x1F.
    zones_seen |= uint8_t(1 << p1().zone());
  }
  for (uint16_t h : k_all) EXPECT_NE(std::find(seen.begin(), seen.end(), h), seen.end()) << std::hex << h;
  EXPECT_EQ(champ1.money_lo(), 0x4000);   // the money row; the random prize may add more
  EXPECT_GE(p1().nitro_count(), 1);
  EXPECT_EQ(zones_seen & 0x1F, 0x1F);    // none, refuel, repair, boost and the spin stop
  EXPECT_EQ(p1().hit_state(), 6);        // the bump came first
}

}  // namespace
