/*
 * Checks money kept as binary-coded decimal: first the four-digit adder, then the prizes and
 * bonuses paid into a balance of two words, then the award and the bonus skip that cover both
 * players. The fixture writes its own small prize and bonus entries into the cartridge image, so
 * the expected sums follow from numbers seen here. Each test sets balances, places and bonus bits
 * in RAM, makes the call and reads the eight digits back as one hex number.
 */
#include <gtest/gtest.h>

#include "support/cartridge_fixture.h"
#include "game/boot_ram.h"
#include "game/money.h"

namespace {

using namespace boot_ram;

struct DecimalCase {
  uint16_t a, b;
  unsigned carry_in;
  uint16_t sum;
  unsigned carry_out;
};

TEST(AdcDecimal16, NibbleCarriesAndTheCarryOut) {
  // 0x1234 + 0x8765 with a carry in starts with 4 + 5 + 1 = 10, so a 0 is written and a 1 carried;
  // the same happens in all four digits, leaving 0x0000 and a carry out.
  static const DecimalCase k_cases[] = {
      {0x0999, 0x0001, 0, 0x1000, 0},
      {0x1234, 0x8765, 1, 0x0000, 1},
      {0x9999, 0x0001, 0, 0x0000, 1},
      {0x5000, 0x5000, 0, 0x0000, 1},
      {0x0019, 0x0019, 0, 0x0038, 0},
      {0x4321, 0x1234, 1, 0x5556, 0},
  };
  for (const DecimalCase& c : k_cases) {
    // 7 is neither carry value, so an adder that left the output unwritten would fail.
    unsigned out = 7;
    EXPECT_EQ(adc_decimal16(c.a, c.b, c.carry_in, &out), c.sum) << std::hex << c.a << "+" << c.b;
    EXPECT_EQ(out, c.carry_out) << std::hex << c.a << "+" << c.b;
  }
}

class Money : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    // Prizes: place 0 50,000, place 1 1, place 2 5,000. Bonuses: bit 0 1,000, bit 15 16,000.
    put_rom(0x84A2B3, {0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x50, 0x00, 0x00});
    // Amounts are stored low word first in four bytes each, so bit 15's entry lies 60 bytes on.
    put_rom(0x84A2DB, {0x00, 0x10, 0x00, 0x00});
    put_rom(0x84A2DB + 4 * 15, {0x00, 0x60, 0x01, 0x00});
  }
  static void set_money(const ChampPlayer& p, uint16_t hi, uint16_t lo) {
    p.money_hi() = hi;
    p.money_lo() = lo;
  }
  static uint32_t money(const ChampPlayer& p) { return uint32_t(p.money_hi()) << 16 | p.money_lo(); }
};

TEST_F(Money, PrizeCarriesFromTheLowWordIntoTheHighWord) {
  set_money(champ1, 0x0000, 0x9999);
  champ1.place() = 1;
  unsigned out = 7;
  prize_one(champ1.place().index, champ1.money_lo().index, champ1.bonus().index, 0, &out);
  EXPECT_EQ(money(champ1), 0x00010000u);
  EXPECT_EQ(out, 0u);
}

TEST_F(Money, BonusBitsArePaidLowestFirstAndConsumed) {
  set_money(champ1, 0x0001, 0x2345);
  champ1.place() = 0;
  champ1.bonus() = 0x8001;
  prize_one(champ1.place().index, champ1.money_lo().index, champ1.bonus().index, 0, nullptr);
  EXPECT_EQ(money(champ1), 0x00079345u);   // 12,345 + 50,000 + 1,000 + 16,000
  EXPECT_EQ(champ1.bonus(), 0u);
}

TEST_F(Money, OutOfThePlacesPaysNothing) {
  set_money(champ1, 0x0000, 0x0100);
  champ1.place() = 0x8000;
  champ1.bonus() = 0x0001;
  unsigned out = 0;
  prize_one(champ1.place().index, champ1.money_lo().index, champ1.bonus().index, 1, &out);
  EXPECT_EQ(money(champ1), 0x00000100u);
  EXPECT_EQ(champ1.bonus(), 1u);
  EXPECT_EQ(out, 1u);   // the caller's carry passes through
}

TEST_F(Money, MoneyStopsAtTheLargestAmountItsLineShows) {
  // 99,998,000 + 5,000 would carry out of the eighth digit.
  set_money(champ1, 0x9999, 0x8000);
  champ1.place() = 2;
  set_money(champ2, 0x0000, 0x0500);
  champ2.place() = 0x8000;
  unsigned out = 7;
  // 8000 + 5000 leaves 3000 and a carry, and 9999 + 1 carries again, so the balance is held at all
  // nines and the carry is dropped.
  prize_money_award(0, &out);
  EXPECT_EQ(money(champ1), 0x99999999u);
  EXPECT_EQ(out, 0u);
  EXPECT_EQ(money(champ2), 0x00000500u);   // no stray carry reaches player 2
}

TEST_F(Money, AwardPaysBothPlayersByTheirPlaces) {
  set_money(champ1, 0x0000, 0x0000);
  set_money(champ2, 0x0000, 0x0001);
  champ1.place() = 2;
  champ2.place() = 0;
  champ2.bonus() = 0x0001;
  prize_money_award(0, nullptr);
  EXPECT_EQ(money(champ1), 0x00005000u);
  EXPECT_EQ(money(champ2), 0x00051001u);
}

TEST_F(Money, SkipBonusOnlyForALaterSystemAndPlayer2Follows) {
  set_money(champ1, 0x0001, 0x5000);
  set_money(champ2, 0x0000, 0x0000);
  // Only bit 12 differs between the two modes. Player 2 then goes from 0 to 90,000, not 75,000, so
  // it ends with player 1's balance and not with a payment of its own.
  game_mode = 0x0010;
  money_skip_bonus(nullptr);
  EXPECT_EQ(money(champ1), 0x00015000u);
  EXPECT_EQ(money(champ2), 0u);
  game_mode = 0x1010;
  money_skip_bonus(nullptr);
  EXPECT_EQ(money(champ1), 0x00090000u);   // 15,000 + 75,000
  EXPECT_EQ(money(champ2), 0x00090000u);
}

}  // namespace
