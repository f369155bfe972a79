/*
 * Checks SHA-1 and HMAC-SHA1 against fixed digests, compared as hex text. Each SHA-1 message is
 * hashed in one call and again through init, update and final in uneven pieces, so a mistake in
 * carrying a partial block between updates shows up as a differing digest. The HMAC cases share
 * the same context type and update call, with their own init and final around it.
 */
#include "cartridge/sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The buffer holds 40 hex digits and a terminator, which the conversion to a string relies on to
// find the end.
static std::string hex_of(const uint8_t digest[20]) {
  char out[41];
  sha1_hex(digest, out);
  return out;
}

static std::string sha1_of(const std::string& data) {
  uint8_t d[20];
  sha1(data.data(), data.size(), d);
  return hex_of(d);
}

// Hashes data in pieces of the given sizes, cycling through them.
static std::string sha1_streamed(const std::string& data, const std::vector<size_t>& pieces) {
  // The list must not be empty and needs a nonzero size, or the loop cannot advance. Empty data
  // skips the loop, so the digest comes from init and final alone.
  Sha1Context c;
  sha1_init(&c);
  size_t at = 0;
  for (size_t i = 0; at < data.size(); i++) {
    // The last piece is cut to what remains: 3 bytes in pieces of 63 give a single update of 3.
    size_t n = std::min(pieces[i % pieces.size()], data.size() - at);
    sha1_update(&c, data.data() + at, n);
    at += n;
  }
  uint8_t d[20];
  sha1_final(&c, d);
  return hex_of(d);
}

static std::string pattern(size_t n) {
  std::string s(n, '\0');
  // The bytes repeat only after 256 positions, so the 64-byte blocks of one message differ and
  // mixing them up would change the digest.
  for (size_t i = 0; i < n; i++) s[i] = char((i * 7 + 3) & 255);
  return s;
}

TEST(Sha1, PublishedVectors) {
  struct Case { std::string data; const char* digest; };
  const Case cases[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "a49b2446a02c645bf419f995b67091253a04a259"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sha1_of(c.data), c.digest) << "length " << c.data.size();
    // The same digest however the data arrives.
    EXPECT_EQ(sha1_streamed(c.data, {1}), c.digest);
    EXPECT_EQ(sha1_streamed(c.data, {63, 1, 64, 65, 7}), c.digest);
    // 55 and 9 fill one block exactly, 200 spans several, and the 0 checks that an empty update
    // changes nothing.
    EXPECT_EQ(sha1_streamed(c.data, {55, 9, 200, 0, 3}), c.digest);
  }
}

// Lengths around the 56-byte point where the length field no longer fits the last block.
TEST(Sha1, PaddingBoundaries) {
  // Padding adds one marker byte and an 8-byte length: 55 + 1 + 8 = 64 just fits, while 56 needs
  // another block. 119 and 120 repeat this one block later.
  struct Case { size_t length; const char* digest; };
  const Case cases[] = {
      {55, "ddf57317ef34bfee3b6df83d359098930eb278bc"},  {56, "a0d492bb0fc889d0eca3bc137066ab6f4f74f369"},
      {63, "c55856749bef509bdfe6bfebfc7bf4e793e82132"},  {64, "bede92be29c3874e1b54ddc77988d606fc857a8e"},
      {65, "b05a80522b053d6dc7e0a517d0e70212c7dad11f"},  {119, "504e27376a6e0f0dba8295b85cb25dc4dfa17d23"},
      {120, "82134b02fb3f702491be9bed581eeab59334acb2"}, {128, "a09133e6730ffe899efb70204cb5646cd5dc24ee"},
  };
  for (const Case& c : cases) {
    std::string data = pattern(c.length);
    EXPECT_EQ(sha1_of(data), c.digest) << "length " << c.length;
    EXPECT_EQ(sha1_streamed(data, {c.length - 1, 1}), c.digest) << "length " << c.length;
  }
}

TEST(HmacSha1, Rfc2202Vectors) {
  struct Case { std::string key; std::string data; const char* digest; };
  std::string key4;
  for (int i = 1; i <= 25; i++) key4 += char(i);
  const Case cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {key4, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
      // A key of exactly one block is used as it is.
      {std::string(64, '\x0b'), std::string(200, 'x'), "540f74f55c7b213cc6b0b72619c9827bf3dd713a"},
  };
  for (const Case& c : cases) {
    const uint8_t* key = reinterpret_cast<const uint8_t*>(c.key.data());
    // Splits at 0 and at the full size make one of the two updates empty.
    for (size_t split : {size_t(0), size_t(1), size_t(7), c.data.size()}) {
      // Without this guard, the unsigned subtraction below would wrap for data shorter than the
      // split.
      if (split > c.data.size()) continue;
      Sha1Context ctx;
      hmac_sha1_init(&ctx, key, c.key.size());
      sha1_update(&ctx, c.data.data(), split);
      sha1_update(&ctx, c.data.data() + split, c.data.size() - split);
      uint8_t d[20];
      // The key is passed again here and must be the one given to init.
      hmac_sha1_final(&ctx, key, c.key.size(), d);
      EXPECT_EQ(hex_of(d), c.digest) << "key length " << c.key.size() << ", split at " << split;
    }
  }
}
