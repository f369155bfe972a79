/*
 * Checks the shop's money arithmetic, purchases, unlock events and greeting against game memory
 * and the test cartridge's tables. A purchase starts from a list and level written to the panel;
 * the dispatch call decides it, and a pending roll must be run to its end and stored before the
 * money is read. Unlock events instead depend on the mode, the track and a cursor into a cartridge
 * table, which the greeting also uses.
 */
#include <gtest/gtest.h>

#include "game/shop.h"
#include "game/shop_measured.h"
#include "game/shop_ram.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace shop_ram;
using namespace shop_measured;

class Shop : public CartridgeTest {
 protected:
  static constexpr ShopPanel k_panel{0x0100};
  static uint32_t money() { return uint32_t(champ1.money_hi()) << 16 | champ1.money_lo(); }
  // The amount is packed BCD split over two words: 0x00010000 is 10,000, with 1 in the high word
  // and 0 in the low.
  static void set_money(uint32_t bcd) {
    champ1.money_lo() = uint16_t(bcd);
    champ1.money_hi() = uint16_t(bcd >> 16);
  }
  // Looks at a level and buys it, then lets the money roll to its end.
  static void buy(uint16_t list, uint16_t level) {
    k_panel.list() = list;
    k_panel.level() = level;
    shop_buy_dispatch(k_panel.base);
    if (k_panel.flags() & k_roll_pending) {
      int steps = 0;
      // The cap of 20 ends a roll that never finishes, so the check below fails instead of the
      // test hanging.
      while (!shop_money_roll(k_panel.base) && ++steps < 20) {}
      EXPECT_LT(steps, 10) << "a roll turns every digit at once, at most 9 steps";
      shop_money_store(k_panel.base);
    }
  }
};

TEST_F(Shop, BcdMoneyBorrowsAndCarriesAcrossTheWords) {
  struct Case {
    uint32_t a, b, sum, difference;
  };
  // The first row borrows through the whole low word, the second carries out of it, and the last
  // wraps past eight digits to 0.
  static const Case k_cases[] = {
      {0x00010000, 0x00000001, 0x00010001, 0x00009999},
      {0x00009999, 0x00000001, 0x00010000, 0x00009998},
      {0x12345678, 0x12345678, 0x24691356, 0x00000000},
      {0x99999999, 0x00000001, 0x00000000, 0x99999998},
  };
  for (const Case& c : k_cases) {
    EXPECT_EQ(bcd_add32(c.a, c.b), c.sum) << std::hex << c.a << " + " << c.b;
    EXPECT_EQ(bcd_sub32(c.a, c.b), c.difference) << std::hex << c.a << " - " << c.b;
  }
  // Digits past 9 from a bad game memory give some digits, never a hang.
  EXPECT_EQ(bcd_sub32(0x0000000F, 0x00000001), 0x0000000Eu);
}

// The test cartridge's prices: list n, level L costs 1500 (n + 1)(L + 1) + 250 L, so
// the engine list (1, part byte $0393) asks 3,000, 6,250 and 9,500.
TEST_F(Shop, BuyingPartsRefundsThisVisitsPurchaseOnly) {
  struct Case {
    const char* name;
    uint32_t money;
    uint8_t part;        // $0393 before
    uint16_t level;
    uint32_t money_after;
    uint8_t part_after;
    uint8_t sound;
  };
  // Bit 7 of the part byte marks a purchase of this visit and the low bits hold the level. With
  // $81 fitted, 4,000 + 6,250 refunded - 9,500 leaves 750, but 3,000 + 6,250 is only 9,250 and is
  // refused. With $01 nothing is refunded, so 9,000 falls short.
  static const Case k_cases[] = {
      {"exact money leaves 0", 0x9500, 0, 2, 0x0, 0x82, k_sound_confirm},
      {"borrow across the words", 0x00010000, 0, 2, 0x500, 0x82, k_sound_confirm},
      {"too poor", 0x9499, 0, 2, 0x9499, 0x00, k_sound_error},
      {"exchange refunds first", 0x4000, 0x81, 2, 0x750, 0x82, k_sound_confirm},
      {"refund still too poor: nothing changes", 0x3000, 0x81, 2, 0x3000, 0x81, k_sound_error},
      {"bought last visit: no refund", 0x9000, 0x01, 2, 0x9000, 0x01, k_sound_error},
      {"already fitted: a click, free", 0x100, 0x02, 2, 0x100, 0x02, k_sound_click},
      {"down a level, refunded", 0x0, 0x82, 1, 0x3250, 0x81, k_sound_confirm},
  };
  for (const Case& c : k_cases) {
    set_money(c.money);
    k_panel.part(0) = c.part;
    // Cleared so that a sound left by the previous row can't satisfy this one.
    k_panel.sound() = 0;
    buy(1, c.level);
    EXPECT_EQ(money(), c.money_after) << c.name;
    EXPECT_EQ(k_panel.part(0), c.part_after) << c.name;
    EXPECT_EQ(k_panel.sound(), c.sound) << c.name;
    EXPECT_EQ(k_panel.price_flash(), c.sound == k_sound_error ? k_price_flash : 0) << c.name;
    // An error row leaves the flash set, and the next successful row expects 0.
    k_panel.price_flash() = 0;
  }
}

TEST_F(Shop, UpgradesHoldTheLevelPlusOneAndTheChoiceCostsNothing) {
  // The special list (6): level 1 is upgrade 6 ($0399) at 21,250.
  set_money(0x30000);
  buy(6, 1);
  // Bit 7 for this visit plus level 1 + 1; the price is 1500 x 7 x 2 + 250 = 21,250, which leaves
  // 8,750 of 30,000.
  EXPECT_EQ(k_panel.part(6), 0x82);
  EXPECT_EQ(money(), 0x8750u);
  buy(6, 1);
  EXPECT_EQ(k_panel.sound(), k_sound_click) << "owned: level + 1 in the byte";
  EXPECT_EQ(money(), 0x8750u);
  // Paint (list 0) sets the choice byte directly.
  buy(0, 3);
  EXPECT_EQ(k_panel.choice(), 3);
  EXPECT_EQ(money(), 0x8750u);
  // Leaving the shop makes purchases final: the next visit's exchange refunds nothing.
  shop_purchases_final(0);
  EXPECT_EQ(k_panel.part(6), 0x02);
  EXPECT_EQ(shop_list_level(6, 0), 0) << "kind 6 reads $0398";
  EXPECT_EQ(shop_list_level(7, 0), 0x02) << "kind 7 reads $0399";
  EXPECT_EQ(shop_list_level(0, 0), 4) << "kind 0 reads $0392 + 1";
}

TEST_F(Shop, UnlockEventsRaiseTheirListsCounterAndStepTheCursor) {
  // Level 0's events follow tracks 1, 4, 7 ... and raise lists 0, 1, 2 ...
  struct Case {
    const char* name;
    // The mode's high byte selects the level's table. The cursor is a byte offset in steps of 4,
    // one entry each, so the event at 4 moves it to 8.
    uint16_t mode, track, cursor;
    uint8_t counter_before;
    int list;   // the counter raised, -1 for none
    uint16_t cursor_after;
  };
  static const Case k_cases[] = {
      {"a flagged track", 0x0000, 1, 0, 1, 0, 4},
      {"the next event", 0x0000, 4, 4, 1, 1, 8},
      {"a track without an event", 0x0000, 2, 4, 1, -1, 4},
      {"level 1's events", 0x0100, 7, 8, 1, 2, 12},
      {"a counter at 255 stays", 0x0000, 1, 0, 255, 0, 4},
      {"level 3 has no table", 0x0300, 1, 0, 1, -1, 0},
      {"a track past the 47", 0x0000, 47, 0, 1, -1, 0},
      {"a cursor past the table", 0x0200, 1, 0x1000, 1, -1, 0x1000},
  };
  for (const Case& c : k_cases) {
    // All counters start equal, so a raise of the wrong list shows up in the loop below.
    for (uint32_t n = 0; n < k_lists; n++) unlock_counter(n) = c.counter_before;
    game_mode = c.mode;
    current_track = c.track;
    shop_cursor = c.cursor;
    result_tally();
    result_slot_step();
    for (uint32_t n = 0; n < k_lists; n++) {
      // A counter at 255 must hold, since one more would wrap the byte to 0.
      uint8_t expected = int(n) == c.list && c.counter_before < 255 ? uint8_t(c.counter_before + 1) : c.counter_before;
      EXPECT_EQ(unlock_counter(n), expected) << c.name << " list " << n;
    }
    EXPECT_EQ(shop_cursor, c.cursor_after) << c.name;
  }
  EXPECT_EQ(g_ram[champ1.name()], 0) << "the name after the counters is never raised";
  // A counter offset past the sixteen lists is refused, not added into the name.
  game_mode = 0;
  current_track = 1;
  shop_cursor = 0;
  // An entry's second word is its counter offset. Lists use 0 to 15, so 16 would land on the first
  // byte of the name.
  put_rom(k_unlock_entries + 2, {16, 0});
  result_tally();
  EXPECT_EQ(g_ram[champ1.name()], 0);
}

TEST_F(Shop, TheGreetingIsTheEventsTextOrTheUsualOne) {
  game_mode = 0;
  shop_cursor = 4;
  current_track = 4;
  // The entry's first word is the text's address within bank $85. Cursor 4 stands on the second
  // entry, whose track is 4, so track 5 gets the usual greeting.
  EXPECT_EQ(shop_greeting(), 0x850000u | rom_word(k_unlock_entries + 4));
  current_track = 5;
  EXPECT_EQ(shop_greeting(), k_greeting_default);
}

TEST_F(Shop, AnItemKindPastTheTableStops) {
  k_panel.list() = 1;
  k_panel.level() = 0;
  // List 1's word in the item table is an offset from $A892; the sum is cut to 16 bits to stay in
  // bank $81.
  uint32_t record = 0x810000 | uint16_t(0xA892 + rom_word(k_item_table + 2));
  put_rom(record + k_record_kind, {0x34, 0x12});
  // If the dispatch returned, exit(0) would end the child with the wrong status and fail the
  // check. The bytes $34 $12 read as $1234, the address in the message.
  EXPECT_EXIT((shop_buy_dispatch(k_panel.base), std::exit(0)), testing::ExitedWithCode(1),
              "\\$80:1234: a shop item kind past its table");
}

}  // namespace
