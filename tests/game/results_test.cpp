#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/frame.h"
#include "game/game_api.h"
#include "game/results.h"
#include "game/results_measured.h"
#include "game/results_ram.h"
#include "host/frame.h"
#include "host/test_options.h"
#include "support/cartridge_fixture.h"

namespace {

using namespace results_ram;
using namespace results_measured;

class Results : public CartridgeTest {
 protected:
  static std::vector<uint16_t> standings() {
    std::vector<uint16_t> order;
    for (uint32_t k = 0; k < k_car_count; k++) order.push_back(ram_rd16(k_standings + 2 * k));
    return order;
  }
  static void points(std::initializer_list<std::pair<uint32_t, uint16_t>> cars) {
    for (auto [car, value] : cars) car_points(car) = value;
  }
  // The composed text as lines, up to its end mark.
  static std::vector<std::string> text_lines() {
    std::vector<std::string> lines(1);
    for (uint32_t k = 0; k < k_text_end - k_text; k++) {
      uint8_t b = g_ram[k_text + k];
      if (b == k_text_stop) return lines;
      if (b == k_line_end)
        lines.emplace_back();
      else
        lines.back() += char(b);
    }
    ADD_FAILURE() << "no end mark";
    return lines;
  }
  static void player_name(const ChampPlayer& p, const std::string& name) {
    for (size_t i = 0; i < name.size(); i++) g_ram[p.name() + i] = uint8_t(name[i]);
  }
};

TEST_F(Results, StandingsListEveryCarMostPointsFirstTiesByCarNumber) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, uint16_t>> cars;
    std::vector<uint16_t> first;
  };
  const Case k_cases[] = {
      {"all zero", {}, {0, 1, 2, 3}},
      {"tie keeps the lower car first", {{7, 20}, {3, 20}, {12, 25}}, {12, 3, 7, 0}},
      {"unsigned: $FFFF above $8000 above 1", {{5, 1}, {9, 0xFFFF}, {2, 0x8000}}, {9, 2, 5, 0}},
  };
  for (const Case& c : k_cases) {
    for (uint32_t car = 0; car < k_car_count; car++) car_points(car) = 0;
    for (auto [car, value] : c.cars) car_points(car) = value;
    slot_order_fill();
    std::vector<uint16_t> order = standings();
    EXPECT_EQ(std::vector<uint16_t>(order.begin(), order.begin() + long(c.first.size())), c.first) << c.name;
    std::vector<uint16_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (uint16_t car = 0; car < k_car_count; car++) EXPECT_EQ(sorted[car], car) << c.name << ": every car once";
    // After the leaders the rest keep their car order.
    EXPECT_TRUE(std::is_sorted(order.begin() + long(c.cars.size()), order.end())) << c.name;
  }
}

// A table line as a player reads it: rank, name, blanks to column 22, three more, points.
std::string table_line(int rank, const std::string& name, int points) {
  std::string line = (rank < 10 ? " " : "") + std::to_string(rank) + " " + name;
  if (line.size() < 22) line.resize(22, ' ');
  return line + "   " + std::to_string(points);
}

TEST_F(Results, TextLinesRankNamePaddedPointsAndTheClosingText) {
  player_name(champ1, "ABCDEFGHIJKLMNOP");   // 16 letters: a player's name stops at 13
  player_name(champ2, "BO");
  points({{0, 12345}, {1, 9}, {19, 3}});
  slot_order_fill();
  results_kind = 0;
  results_text();
  std::vector<std::string> lines = text_lines();
  ASSERT_EQ(lines.size(), 22u);   // 20 cars, the closing text's line end, the empty rest
  EXPECT_EQ(lines[0], " 1 ABCDEFGHIJKLM         12345");
  EXPECT_EQ(lines[1], table_line(2, "BO", 9));
  EXPECT_EQ(lines[2], table_line(3, "CASSIOPEIA ONE", 3));
  EXPECT_EQ(lines[3], table_line(4, "VEGA", 0)) << "no points shows 0";
  EXPECT_EQ(lines[9], table_line(10, "TAURUS", 0));
  EXPECT_EQ(lines[9].substr(0, 3), "10 ") << "rank 10 has no leading blank";
  // A 15-letter driver's name fills its slot; the padding follows it.
  EXPECT_EQ(lines[17], table_line(18, "CAPRICORNUS", 0));
  EXPECT_EQ(lines[20], "");
}

TEST_F(Results, TheLastScreenOfASeriesNamesTheLeaderOfCarsZeroToThree) {
  player_name(champ1, "ANNA");
  player_name(champ2, "BEN");
  // Cars 1 and 2 tie at the top of cars 0-3: the lower number leads; car 5 has more
  // but is not in the series.
  points({{1, 40}, {2, 40}, {0, 10}, {5, 90}});
  slot_order_fill();
  results_kind = 0xFF;
  results_text();
  std::vector<std::string> lines = text_lines();
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[0], table_line(1, "DRACO", 90));
  EXPECT_EQ(lines[1], table_line(2, "BEN", 40));
  EXPECT_EQ(lines[2], table_line(3, "VEGA", 40));
  EXPECT_EQ(lines[20], "");
  EXPECT_EQ(lines[22], "THE SERIES GOES TO");
  EXPECT_EQ(lines[24], std::string(14, ' ') + "BEN");
  EXPECT_EQ(lines[26], "WELL DRIVEN!");
}

TEST_F(Results, TheTextIsLaidIntoTheMapFromTheLeftMargin) {
  points({{0, 7}});
  slot_order_fill();
  results_text();
  text_screen_init();
  text_buffer_screen();
  auto cell = [](uint32_t column, uint32_t row) { return ram_rd16(0x10000 + 2 * column + 64 * row); };
  EXPECT_EQ(cell(0, k_text_top), 0x003D) << "left of the margin stays blank";
  EXPECT_EQ(cell(k_text_left, k_text_top), 0x3800 | (37 | 0x80)) << "the blank before rank 1";
  EXPECT_EQ(cell(k_text_left + 1, k_text_top), 0x3800 | (27 | 0x80)) << "the digit 1";
  EXPECT_EQ(cell(k_text_left + 1, k_text_top + 9), 0x3800 | (26 | 0x80)) << "the 0 of rank 10";
  EXPECT_EQ(cell(k_text_left, k_text_top + 20), 0x003D);
}

TEST_F(Results, BadTablesStopWithAMessageInsteadOfHanging) {
  struct Case {
    const char* name;
    uint32_t at;
    Bytes bytes;
    const char* message;
  };
  const Case k_cases[] = {
      {"a zero power of ten", k_powers + 4, {0, 0}, "a power of ten of 0"},
      {"1 where 10000 should be", k_powers, {1, 0}, "not 10000 down to 1"},
      {"an unended closing text", k_closing_text, {0x41, 0x41}, "without its end byte"},
  };
  for (const Case& c : k_cases) {
    put_rom(c.at, c.bytes);
    points({{0, 65535}});
    slot_order_fill();
    EXPECT_EXIT((results_text(), std::exit(0)), testing::ExitedWithCode(1), c.message) << c.name;
    image_ = test_cartridge_image();
    g_rom = image_.data();
  }
  // Standings from a restored game memory that name a car past the 20.
  slot_order_fill();
  ram_wr16(k_standings + 6, 33);
  EXPECT_EXIT((results_text(), std::exit(0)), testing::ExitedWithCode(1), "car 33");
}

// ---- the ticker, run in-process on the split screen ----

struct TickerRun {
  uint16_t mode, place1, bonus1, place2, bonus2;
};
TickerRun s_ticker;
uint16_t s_message2, s_left2;
uint32_t s_returned_at;

void ticker_test_screen() {
  game_mode = s_ticker.mode;
  champ1.place() = s_ticker.place1;
  champ1.bonus() = s_ticker.bonus1;
  champ2.place() = s_ticker.place2;
  champ2.bonus() = s_ticker.bonus2;
  ticker_screen();
  s_returned_at = port_frame_number();
  s_message2 = ticker_second.message();
  s_left2 = ticker_second.awards_left();
}

struct RegisterTicker {
  RegisterTicker() { game_add_test_screen("t_ticker", ticker_test_screen); }
} s_register;

TEST(Ticker, EachHalfPlaysItsSceneThenOneMessagePerAwardBit) {
  struct Case {
    const char* name;
    TickerRun run;
    uint32_t frames;   // the refresh the screen returns at
    uint16_t message2;
  };
  // One refresh of set-up, the 272 of the first phase, 160 an award message, then 30
  // of fading out; the screen ends with the later half. The second task runs after the
  // first within a refresh, so its half ends one refresh later.
  constexpr uint32_t k_plain = 1 + 272 + 30;
  const Case k_cases[] = {
      {"one player, no bits", {0x0010, 0, 0, 0, 0x0005}, k_plain, 0},
      {"player 2 with bits 0 and 2", {0x0031, 3, 0, 12, 0x0005}, k_plain + 2 * 160 + 1, 4},
      {"player 1 out: no messages", {0x0031, 0x8000 | 12, 0x0003, 1, 0}, k_plain + 1, 0},
      {"player 1 placed with one bit", {0x0031, 1, 0x8000, 2, 0}, k_plain + 160, 0},
  };
  port_set_fast(true);
  for (const Case& c : k_cases) {
    port_set_test_options(0, true);
    s_ticker = c.run;
    s_message2 = 0xFFFF;
    EXPECT_EQ(port_run(nullptr, "t_ticker", 2000), 0) << c.name;
    EXPECT_EQ(s_returned_at, c.frames) << c.name;
    EXPECT_EQ(s_message2, c.message2) << c.name;
    EXPECT_EQ(s_left2, 0) << c.name;
  }
}

}  // namespace
