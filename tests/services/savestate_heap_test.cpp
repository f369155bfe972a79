/*
 * Drives the state heap and the fixed blocks with small allocation scripts and checks where each
 * block lands. A table of scripts runs step by step against the one shared heap, comparing header
 * offsets and the top after each step. A second table holds faults that must end the process with
 * a given message. Since g_heap and g_heap_top are shared by the tests, each heap test resets them
 * before its first allocation, and offsets therefore count from 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "services/state_heap.h"

namespace {

// One step of a heap script: 'a' allocates `size` bytes as block `id` and expects its
// header at `offset`; 'f' frees block `id`. Every step then expects the heap's top.
struct HeapStep {
  char op;
  int id;
  size_t size;
  // Read for 'a' steps only; 'f' rows carry a 0 here that is not compared.
  long offset;
  size_t top;
};

struct HeapCase {
  const char* name;
  std::vector<HeapStep> steps;
};

// A block takes a 16-byte header plus its size rounded up to 16, and at least 16 bytes of room.
// 100 bytes give 112 + 16 = 128, and 0 bytes give 16 + 16 = 32, so the top goes from 128 to 160 in
// the first script.
const HeapCase k_heap_cases[] = {
    {"fit: sizes round up to 16, zero gives 16",
     {{'a', 0, 100, 0, 128}, {'a', 1, 0, 128, 160}, {'a', 2, 16, 160, 192}}},
    {"top shrink: freeing the last block lowers the top",
     {{'a', 0, 32, 0, 48}, {'a', 1, 64, 48, 128}, {'f', 1, 0, 0, 48}, {'a', 2, 16, 48, 80}}},
    {"split: a big free block gives the front and keeps the rest",
     {{'a', 0, 256, 0, 272}, {'a', 1, 16, 272, 304}, {'f', 0, 0, 0, 304},
      {'a', 2, 64, 0, 304},     // 192 left over: split into a free block at 80
      {'a', 3, 176, 80, 304},   // takes the rest exactly
      {'a', 4, 16, 304, 336}}},
    {"no split when 31 bytes or fewer would remain",
     {{'a', 0, 48, 0, 64}, {'a', 1, 16, 64, 96}, {'f', 0, 0, 0, 96},
      {'a', 2, 32, 0, 96},     // 16 left: the whole block is taken
      {'a', 3, 16, 96, 128}}},
    {"absorb: free neighbours merge to serve a larger block",
     {{'a', 0, 32, 0, 48}, {'a', 1, 32, 48, 96}, {'a', 2, 32, 96, 144}, {'a', 3, 16, 144, 176},
      {'f', 0, 0, 0, 176}, {'f', 1, 0, 0, 176}, {'f', 2, 0, 0, 176},
      {'a', 4, 128, 0, 176}}},
    {"a free last block is reused at exactly the size asked",
     {{'a', 0, 32, 0, 48}, {'a', 1, 64, 48, 128}, {'a', 2, 16, 128, 160},
      {'f', 1, 0, 0, 160}, {'f', 2, 0, 0, 128},   // block 1 is now the free last block
      {'a', 3, 200, 48, 272}}},
    {"first fit: the first free block that fits, not the best",
     {{'a', 0, 128, 0, 144}, {'a', 1, 16, 144, 176}, {'a', 2, 48, 176, 240}, {'a', 3, 16, 240, 272},
      {'f', 0, 0, 0, 272}, {'f', 2, 0, 0, 272},
      {'a', 4, 48, 0, 272}}},
};

class StateHeapScript : public ::testing::TestWithParam<HeapCase> {};

// Each script is one test, so a wrong offset in one leaves the others to run. The ids index
// `blocks`, so a script may use 0 to 7.
TEST_P(StateHeapScript, BlocksLandWhereTheAllocatorPutsThem) {
  state_heap_reset();
  void* blocks[8] = {};
  for (size_t i = 0; i < GetParam().steps.size(); i++) {
    const HeapStep& s = GetParam().steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (s.op == 'a') {
      blocks[s.id] = state_heap_alloc(s.size);
      auto* p = static_cast<uint8_t*>(blocks[s.id]);
      // The pointer handed out lies behind the header, so the header size is taken off to get the
      // offset in the table: the first block is at g_heap + 16 and gives 0.
      EXPECT_EQ(p - g_heap - long(k_state_heap_header), s.offset);
      EXPECT_EQ(uintptr_t(p) % 16, 0u);
      // Filling the whole requested size would overwrite a neighbour's header if two blocks
      // overlapped, and later steps that walk or free those blocks would then go wrong.
      std::memset(p, 0xEE, s.size);   // the block's bytes are the caller's
    } else {
      state_heap_free(blocks[s.id]);
    }
    // Checked after frees too: freeing a block in the middle must leave the top alone, and freeing
    // the last one must lower it.
    EXPECT_EQ(g_heap_top, s.top);
  }
  state_heap_reset();
}

INSTANTIATE_TEST_SUITE_P(Cases, StateHeapScript, ::testing::ValuesIn(k_heap_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The size word counts the rounded room without the header: 40 becomes 48, not 64.
TEST(StateHeap, HeaderHoldsSizeInUseFlagAndZeros) {
  state_heap_reset();
  void* a = state_heap_alloc(40);
  uint32_t words[4];
  std::memcpy(words, static_cast<uint8_t*>(a) - 16, 16);
  EXPECT_EQ(words[0], 48u);
  EXPECT_EQ(words[1], 1u);
  // The OR is zero only when both words are.
  EXPECT_EQ(words[2] | words[3], 0u);
  state_heap_reset();
}

struct FatalCase {
  const char* name;
  void (*run)();
  const char* message;
};

const FatalCase k_fatal_cases[] = {
    {"double free",
     [] {
       void* a = state_heap_alloc(16);
       // Keeps `a` from being the last block. Without it the first free would lower the top to 0,
       // and the second would meet a pointer above the top, which is a different message.
       state_heap_alloc(16);
       state_heap_free(a);
       state_heap_free(a);
     },
     "the state heap: a block freed twice"},
    {"foreign pointer",
     [] {
       static uint8_t elsewhere[32];
       state_heap_alloc(16);
       state_heap_free(elsewhere + 16);
     },
     "the state heap: a block freed that it did not give"},
    {"pointer inside a block",
     [] {
       // Offset by 16, the pointer is still aligned and inside the heap, so only a check against
       // the real block starts can refuse it.
       auto* a = static_cast<uint8_t*>(state_heap_alloc(64));
       state_heap_free(a + 16);
     },
     "the state heap: a block freed that it did not give"},
    {"pointer above the top",
     [] {
       state_heap_alloc(64);
       // This is where the next block's bytes would begin if one were allocated.
       state_heap_free(g_heap + g_heap_top + 16);
     },
     "the state heap: a block freed that it did not give"},
    {"too big", [] { state_heap_alloc(k_state_heap_size + 1); }, "the state heap: a block larger than the heap"},
    {"the whole heap plus its header", [] { state_heap_alloc(k_state_heap_size); }, "the state heap is full"},
    {"full after filling it exactly",
     [] {
       // The size plus its 16-byte header reaches the end of the heap exactly, so even one more
       // byte has no room.
       state_heap_alloc(k_state_heap_size - 16);
       state_heap_alloc(1);
     },
     "the state heap is full"},
};

TEST(StateHeap, FaultsAreFatalWithTheirMessages) {
  for (const FatalCase& c : k_fatal_cases) {
    SCOPED_TRACE(c.name);
    state_heap_reset();
    // EXPECT_EXIT runs the case in a child process, so the parent's heap is untouched by it. The
    // message is a regular expression, hence the escaped brackets; the frame number may be any.
    EXPECT_EXIT(c.run(), testing::ExitedWithCode(1), std::string("FATAL \\(frame [0-9]+\\): ") + c.message);
  }
  state_heap_reset();
}

TEST(StateHeap, FillingTheHeapExactlyIsAllowed) {
  state_heap_reset();
  void* a = state_heap_alloc(k_state_heap_size - 16);
  EXPECT_EQ(a, g_heap + 16);
  EXPECT_EQ(g_heap_top, k_state_heap_size);
  state_heap_free(a);
  EXPECT_EQ(g_heap_top, 0u);
}

// Sizes round up to 16 here with no header: 5 takes 16 and 17 takes 32, so 48 bytes are used.
TEST(FixedBlocks, BumpAlignedThenTheOrdinaryHeapWithOneNote) {
  port_fixed_reset_for_tests();
  auto* a = static_cast<uint8_t*>(port_fixed_alloc(5));
  auto* b = static_cast<uint8_t*>(port_fixed_alloc(17));
  EXPECT_EQ(a, g_fixed);
  EXPECT_EQ(b, g_fixed + 16);
  EXPECT_EQ(g_fixed_used, 48u);
  EXPECT_FALSE(port_fixed_overflowed());

  testing::internal::CaptureStderr();
  auto* big = static_cast<uint8_t*>(port_fixed_alloc(k_fixed_size));   // 48 bytes too many
  auto* small = static_cast<uint8_t*>(port_fixed_alloc(16));           // would fit, but the rest goes there too
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(big < g_fixed || big >= g_fixed + k_fixed_size);
  EXPECT_TRUE(small < g_fixed || small >= g_fixed + k_fixed_size);
  EXPECT_EQ(uintptr_t(big) % 16, 0u);
  // Neither overflowing request may move the fixed count.
  EXPECT_EQ(g_fixed_used, 48u);
  EXPECT_TRUE(port_fixed_overflowed());
  EXPECT_EQ(err.rfind("save states: the fixed blocks are full (", 0), 0u) << err;
  EXPECT_NE(err.find("bytes); the rest from the general heap"), std::string::npos) << err;
  // The first line end must be the last character, so the second overflowing request added no note
  // of its own.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line only: " << err;
  // Both blocks came from the general heap, so they are given back with std::free; a pointer into
  // g_fixed must not be.
  std::free(big);
  std::free(small);
  port_fixed_reset_for_tests();
}

}  // namespace
