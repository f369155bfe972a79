/*
 * Drives the NMI dispatcher and the raster interrupt chain through work RAM and checks what they
 * leave behind. The dispatch tests write a vector with install, call run_nmi_dispatch, then read
 * RAM back or expect the process to exit with a given code and message. The chain tests count
 * calls in the s_ variables, which the handlers use up, so they have to be loaded again before
 * another run. Death tests run their statement in a child process, so RAM changed there stays
 * unchanged in the parent.
 */
#include "game/interrupts.h"

#include "host/interrupts.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/cartridge_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "cartridge/rom.h"

#include "host/frame.h"
#include "host/game_memory.h"
#include "video/asset_hooks.h"

namespace {

// Lays out what the dispatcher reads: the opcode byte at $0000, the 24-bit jump target in
// $0001-$0003 and, at $0008, the 16-bit sub-target that chooses between handlers sharing a target.
void install(uint8_t opcode, uint32_t target, uint16_t sub) {
  g_ram[0x0000] = opcode;
  ram_wr24(0x0001, target);
  ram_wr16(0x0008, sub);
}

class Dispatch : public CartridgeTest {
 protected:
  void SetUp() override {
    CartridgeTest::SetUp();
    interrupt_set_dispatch_override(nullptr);
    asset_hooks_log(true);
  }
  void TearDown() override {
    asset_hooks_log(false);
    CartridgeTest::TearDown();
  }
};

TEST_F(Dispatch, VectorsAtRunStart) {
  // The 0xEE fill tells a word that was set to zero from one that was never written.
  std::memset(g_ram, 0xEE, 0x200);
  interrupt_vectors_init();
  // Two long jumps, each opcode 0x5C and a little-endian 24-bit address: 07 88 80 is 0x808807 and
  // B2 89 80 is 0x8089B2.
  const uint8_t expected[8] = {0x5C, 0x07, 0x88, 0x80, 0x5C, 0xB2, 0x89, 0x80};
  EXPECT_EQ(std::memcmp(g_ram, expected, 8), 0);
  EXPECT_EQ(ram_rd16(0x0008), 0x8934);
  EXPECT_EQ(ram_rd16(0x019A), 0);
  EXPECT_EQ(ram_rd16(0x002A), 0);
  EXPECT_EQ(ram_rd16(0x0026), 0);
  EXPECT_EQ(ram_rd16(0x0028), 0);
  EXPECT_EQ(g_ram[0x002C], 0xEE) << "nothing else is touched";
}

TEST_F(Dispatch, UnrecognisedVectorsAreFatal) {
  struct Case {
    const char* name;
    uint8_t opcode;
    uint32_t target;
    uint16_t sub;
    const char* message;
  };
  // The rows go down the levels of the lookup: opcode, target, then the sub-target under a given
  // target. Messages are matched as regular expressions, hence the escaped dollar sign and
  // parentheses.
  const Case cases[] = {
      {"opcode", 0x5B, 0x808807, 0x8934, "unexpected NMI vector opcode 0x5B at \\$0000"},
      {"target", 0x5C, 0x808808, 0x8934, "unknown NMI vector target 0x808808"},
      {"general sub-target", 0x5C, 0x808807, 0x8935, "unknown NMI dispatch target 0x8935"},
      {"two-task screens", 0x5C, 0x808807, 0xB97B,
       "the two-task screens \\(championship, shop\\) are not supported yet"},
      {"race sub-target", 0x5C, 0x858377, 0x1234, "unknown race NMI target 0x1234"},
      {"VS sub-target", 0x5C, 0x839721, 0x9778, "unknown VS race NMI target 0x9778"},
      {"mode 1 sub-target", 0x5C, 0x858AF2, 0x8B06, "unknown mode 1 NMI target 0x8B06"},
  };
  for (const Case& c : cases) {
    install(c.opcode, c.target, c.sub);
    EXPECT_EXIT(run_nmi_dispatch(), testing::ExitedWithCode(1), std::string("FATAL \\(frame [0-9]+\\): ") + c.message)
        << c.name;
  }
}

// Each handler is found: it goes as far as the first game routine not converted yet,
// which names itself.
TEST_F(Dispatch, EveryTargetReachesItsHandler) {
  struct Case {
    uint32_t target;
    uint16_t sub;
    uint8_t flags;   // $0026
    const char* reached;
  };
  const Case cases[] = {
      {0x808807, 0x8934, 0x00, nullptr},  {0x808807, 0xD784, 0x00, nullptr},
      {0x808807, 0xE175, 0x00, nullptr},  {0x808807, 0xE28C, 0x00, nullptr},
      {0x808807, 0xFBD1, 0x04, nullptr},  {0x808807, 0xFC14, 0x04, nullptr},
      {0x808807, 0xFC5F, 0x04, nullptr},  {0x808807, 0xFCAD, 0x04, nullptr},
      {0x808807, 0xFCCB, 0x04, nullptr},  {0x808807, 0xFCE9, 0x04, nullptr},
      {0x858377, 0x838A, 0x00, nullptr}, {0x858377, 0x83CE, 0x00, nullptr},
      {0x838623, 0x0000, 0x00, nullptr},       {0x839721, 0x9777, 0x00, "nmi_vs_full"},
      {0x858AF2, 0x8B05, 0x00, nullptr}, {0x858AF2, 0x8B49, 0x00, "nmi_mode1_full"},
  };
  for (const Case& c : cases) {
    install(0x5C, c.target, c.sub);
    g_ram[0x0026] = c.flags;
    // A death test fails when its statement simply returns, so the exit with code 0 makes a
    // finished handler checkable; a fatal stop would give code 1.
    if (!c.reached) {
      // Converted all the way: the handler returns.
      EXPECT_EXIT(
          {
            run_nmi_dispatch();
            std::exit(0);
          },
          testing::ExitedWithCode(0), "")
          << std::hex << c.target << " " << c.sub;
      continue;
    }
    EXPECT_EXIT(run_nmi_dispatch(), testing::ExitedWithCode(1),
                std::string("the game reached ") + c.reached + ", which is not converted yet")
        << std::hex << c.target << " " << c.sub;
  }
}

// The general handler's plain refresh with the pads left alone runs to its end.
TEST_F(Dispatch, GeneralHandlerCountsTheRefresh) {
  install(0x5C, 0x808807, 0x8934);
  ram_wr16(0x0026, 0x0007);   // both shadows, and no pad reading
  // Starting at 0xFFFF makes a single increment wrap to 0. In $0026 the two low bits are used up
  // and bit 2 survives, so 7 becomes 4.
  ram_wr16(0x0024, 0xFFFF);
  run_nmi_dispatch();
  EXPECT_EQ(ram_rd16(0x0024), 0x0000);
  EXPECT_EQ(ram_rd16(0x0026), 0x0004);
  EXPECT_EQ(ram_rd16(0x002C), 4096 - 2 * 640);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // tolerates later log lines.
  EXPECT_EQ(asset_hooks_text().rfind("race_start_nmi 808934\n", 0), 0u);
}

// A raster chain the tests drive: `bands` band calls, then the split, then `bands2`
// second-band calls; the last second band clears the raster line.
int s_bands, s_bands2, s_calls;
// Values the handlers store at $0005 to select the next handler. They are variables so that a test
// can replace one and break the chain.
uint16_t s_band, s_split, s_band2;

void test_full() { ram_wr16(0x0005, s_bands ? s_band : s_split); }
void test_band() {
  s_calls++;
  if (--s_bands == 0) ram_wr16(0x0005, s_split);
}
// A nonzero raster line keeps the second bands going until test_band2 clears it. With no second
// bands, 0x1111 matches no handler of the chain, which ends it.
void test_split() {
  s_calls++;
  ram_wr16(0x0005, s_bands2 ? s_band2 : 0x1111);
  g_irq_v = 200;
}
void test_band2() {
  s_calls++;
  if (--s_bands2 == 0) g_irq_v = 0;
}

const RasterChain k_test_chain = {0x8A26, 0x8A84, 0x8BE3, test_full, test_band, test_split, test_band2,
                                  "the VS race's raster IRQs: more than 128 in one frame"};

void run_chain(int bands, int bands2) {
  s_bands = bands;
  s_bands2 = bands2;
  s_calls = 0;
  s_band = k_test_chain.band;
  s_split = k_test_chain.split;
  s_band2 = k_test_chain.band2;
  interrupt_run_raster_chain(k_test_chain);
}

TEST_F(Dispatch, RasterChainRunsUpTo128Calls) {
  // 100 bands, 1 split and 27 second bands make exactly 128 calls, the last total accepted. One
  // more second band makes 129 and is fatal, as are 129 bands before the split is even reached.
  run_chain(100, 27);
  EXPECT_EQ(s_calls, 128);
  EXPECT_EQ(asset_hooks_text(), "race_set_view 0\nrace_set_view 1\nrace_set_view 0\n");
  EXPECT_EXIT(run_chain(100, 28), testing::ExitedWithCode(1),
              "FATAL \\(frame [0-9]+\\): the VS race's raster IRQs: more than 128 in one frame");
  EXPECT_EXIT(run_chain(129, 0), testing::ExitedWithCode(1), "more than 128 in one frame");
}

TEST_F(Dispatch, SecondBandsStopWithTheRasterLine) {
  run_chain(3, 5);
  EXPECT_EQ(s_calls, 3 + 1 + 5);
  EXPECT_EQ(s_bands2, 0);
  // Without a split the second bands never run.
  s_calls = 0;
  s_bands = 2;
  s_bands2 = 5;
  s_split = 0x2222;   // the bands end on another handler
  // Switching the log on again starts it empty, so the text below covers this second run alone. It
  // lacks the view 1 line because the split handler did not run.
  asset_hooks_log(true);
  interrupt_run_raster_chain(k_test_chain);
  EXPECT_EQ(s_calls, 2);
  EXPECT_EQ(asset_hooks_text(), "race_set_view 0\nrace_set_view 0\n");
}

TEST_F(Dispatch, RasterLineByHalves) {
  // Each half write must keep the other byte: 0x1234 becomes 0x1278, then 0x0178.
  platform_set_irq_v(0x1234);
  platform_set_irq_v_low(0x78);
  EXPECT_EQ(g_irq_v, 0x1278);
  platform_set_irq_v_high(0x01);
  EXPECT_EQ(g_irq_v, 0x0178);
  // The NMI flag follows bit 7 of the value, so 0x01 leaves it off and 0x81 turns it on.
  platform_set_interrupts(0x01);
  EXPECT_EQ(nmi_enabled, 0);
  platform_set_interrupts(0x81);
  EXPECT_EQ(nmi_enabled, 1);
}

}  // namespace
