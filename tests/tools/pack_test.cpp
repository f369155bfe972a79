/*
 * Checks the unpacker and the packer against each other: malformed streams must be refused with
 * the right status and offset, and packed data must unpack to its source. A walk over the packed
 * stream by command length shows that the packer used each command family.
 */
#include "pack/pack.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct UnpackCase {
  const char* name;
  Bytes block;
  int status;
  size_t fault_at;
};

Bytes too_long_block() {
  Bytes b = {0x03, 0, 0, 0};
  // A count byte of 0xFF copies 255 + 5 = 260 bytes. After 252 copies 65,523 bytes are out, so the
  // next one, at packed offset 4 + 3 * 252 = 760, crosses 65,536.
  for (int i = 0; i < 253; i++) b.insert(b.end(), {0xE0, 0x00, 0xFF});   // 3 + 253 * 260 bytes
  b.push_back(0x00);
  return b;
}

TEST(PackUnpack, RefusesWhatTheGameWouldMisread) {
  const UnpackCase cases[] = {
      {"no end command", {0x01, 0x41}, k_unpack_truncated, 2},
      {"literal cut short", {0x05, 0x41, 0x42}, k_unpack_truncated, 0},
      {"middle copy without its operand", {0x03, 1, 2, 3, 0xC0}, k_unpack_truncated, 4},
      {"long copy without its count", {0x03, 1, 2, 3, 0xE0, 0x00}, k_unpack_truncated, 4},
      {"repeat with nothing before", {0x60, 0x00}, k_unpack_reaches_back, 0},
      {"byte delta after one byte", {0x01, 7, 0x40, 0x00}, k_unpack_reaches_back, 2},
      {"word delta after three bytes", {0x03, 1, 2, 3, 0x50, 0x00}, k_unpack_reaches_back, 4},
      {"copy from before the start", {0x03, 1, 2, 3, 0x81, 0x00}, k_unpack_reaches_back, 4},
      {"more than 64 KiB", too_long_block(), k_unpack_too_long, 4 + 3 * 252},
  };
  for (const UnpackCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    PackUnpackResult r = pack_unpack(c.block.data(), c.block.size(), out);
    EXPECT_EQ(r.status, c.status);
    // fault_at is the packed offset of the refused command, not of its missing operand. For a
    // missing end command it is the block's size, 2 in the first case.
    EXPECT_EQ(r.fault_at, c.fault_at);
  }
  // Exactly 64 KiB is a whole block.
  Bytes b = too_long_block();
  // The count byte becomes 8, so the last copy adds the 8 + 5 = 13 bytes still free.
  b[b.size() - 2] = uint8_t(65536 - 3 - 252 * 260 - 5);   // the last copy stops at 65,536 bytes
  Bytes out;
  PackUnpackResult r = pack_unpack(b.data(), b.size(), out);
  EXPECT_EQ(r.status, k_unpack_ok);
  EXPECT_EQ(out.size(), 65536u);
  EXPECT_EQ(r.packed_size, b.size());
}

// Counts the packed stream's commands by family (the command byte's top bits).
std::map<int, int> families(const Bytes& packed) {
  std::map<int, int> n;
  // The step depends on the command: a literal of k bytes takes 1 + k, the copies 1, 2 or 3. A
  // wrong step would count operands as commands.
  for (size_t i = 0; i < packed.size();) {
    uint8_t k = packed[i];
    if (k == 0) break;
    if (k < 0x40) {
      n[0]++;
      i += 1 + k;
    } else if (k < 0x80) {
      n[k & 0xF0]++;
      i++;
    } else {
      int fam = k < 0xC0 ? 0x80 : k < 0xE0 ? 0xC0 : 0xE0;
      n[fam]++;
      i += fam == 0x80 ? 1 : fam == 0xC0 ? 2 : 3;
    }
  }
  return n;
}

TEST(Pack, UsesEveryCommandWhereItPays) {
  Bytes d;
  for (int i = 0; i < 40; i++) d.push_back(uint8_t(i * 5));              // byte ramp
  for (int i = 0; i < 20; i++) d.insert(d.end(), {uint8_t(i * 3), 0x12});   // word ramp (step $0003)
  d.insert(d.end(), 19, 0x99);                                            // byte run
  for (int i = 0; i < 12; i++) d.insert(d.end(), {0xAB, 0xCD});          // word run
  Bytes noise = {0x3C, 0x91, 0x07, 0xE2, 0x5D, 0xA8, 0x16, 0xF3, 0x62, 0x2B, 0xC4, 0x8F};
  d.insert(d.end(), noise.begin(), noise.end());
  d.insert(d.end(), noise.begin() + 2, noise.begin() + 5);                // short copy
  // New bytes keep the two copies apart; the next one reaches back 12 + 3 + 4 = 19 bytes.
  d.insert(d.end(), {0x71, 0x44, 0x1E, 0xB9});
  d.insert(d.end(), noise.begin(), noise.begin() + 9);                   // middle copy
  Bytes far(2000);
  for (size_t i = 0; i < far.size(); i++) far[i] = uint8_t(i * 7919 >> 3 ^ i);
  d.insert(d.end(), far.begin(), far.end());
  // These 200 bytes repeat data from 1,900 bytes back.
  d.insert(d.end(), far.begin() + 100, far.begin() + 300);                // long copy, far back

  Bytes packed = pack_block(d);
  std::map<int, int> n = families(packed);
  for (int fam : {0x00, 0x40, 0x50, 0x60, 0x70, 0x80, 0xC0, 0xE0}) EXPECT_GT(n[fam], 0) << std::hex << fam;
  Bytes out;
  ASSERT_EQ(pack_unpack(packed.data(), packed.size(), out).status, k_unpack_ok);
  EXPECT_EQ(out, d);
}

TEST(Pack, SizeBounds) {
  Bytes out;
  EXPECT_FALSE(pack_block(Bytes(65537).data(), 65537, out));
  EXPECT_EQ(pack_block(Bytes{}), Bytes({0x00}));
  EXPECT_EQ(pack_block(Bytes{0x42}), Bytes({0x01, 0x42, 0x00}));
  // 64 KiB of one value: a literal, a run, then the longest copies (3 bytes per 260).
  EXPECT_LE(pack_block(Bytes(65536, 0)).size(), 3 + 65536 / 260 * 3 + 6);
}

}  // namespace
