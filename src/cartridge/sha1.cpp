/*
 * Hashes bytes in 64-byte blocks and builds a keyed digest by running that hash twice. A context
 * goes through init, then updates of whatever sizes, then final, and it needs init again before it
 * is reused. Between calls it carries the five chaining words, the byte total and the tail that
 * has not filled a block. The keyed pair wraps the same sequence: its init feeds an inner key
 * block, and its final hashes the inner digest behind an outer one.
 */
#include "cartridge/sha1.h"

#include <cstring>

// n must be 1 to 31, since n = 0 would shift right by 32, which is undefined for a 32-bit value.
static inline uint32_t rol(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

static void sha1_block(uint32_t state[5], const uint8_t* p) {
  uint32_t w[80];
  for (int i = 0; i < 16; i++)
    w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 | p[4 * i + 3];
  for (int i = 16; i < 80; i++) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; i++) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    // t needs the old values of all five variables, so it is computed before they move down one
    // place.
    uint32_t t = rol(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rol(b, 30);
    b = a;
    a = t;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

void sha1_init(Sha1Context* c) {
  c->state[0] = 0x67452301;
  c->state[1] = 0xEFCDAB89;
  c->state[2] = 0x98BADCFE;
  c->state[3] = 0x10325476;
  c->state[4] = 0xC3D2E1F0;
  c->length = 0;
  c->used = 0;
}

void sha1_update(Sha1Context* c, const void* data, size_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  c->length += length;
  if (c->used > 0) {
    size_t take = 64 - c->used < length ? 64 - c->used : length;
    std::memcpy(c->block + c->used, p, take);
    c->used += take;
    p += take;
    length -= take;
    // Without this return, an input too short to fill the block would reach the last line, which
    // sets used to the remaining 0 and loses the waiting bytes.
    if (c->used < 64) return;
    sha1_block(c->state, c->block);
    c->used = 0;
  }
  // Whole blocks are hashed straight from the input. With 60 bytes waiting and 70 more, 4 complete
  // the block, 64 are hashed here and 2 are kept.
  for (; length >= 64; p += 64, length -= 64) sha1_block(c->state, p);
  if (length > 0) std::memcpy(c->block, p, length);
  c->used = length;
}

void sha1_final(Sha1Context* c, uint8_t digest[20]) {
  uint64_t bits = c->length * 8;
  c->block[c->used++] = 0x80;
  // The bit count takes the last 8 bytes. With 55 bytes waiting the marker makes 56 and the count
  // still fits; with 56 it makes 57, so this block is zero-filled and the count goes into another.
  if (c->used > 56) {
    std::memset(c->block + c->used, 0, 64 - c->used);
    sha1_block(c->state, c->block);
    c->used = 0;
  }
  std::memset(c->block + c->used, 0, 56 - c->used);
  for (int i = 0; i < 8; i++) c->block[56 + i] = uint8_t(bits >> (56 - 8 * i));
  sha1_block(c->state, c->block);
  for (int i = 0; i < 5; i++) {
    digest[4 * i] = uint8_t(c->state[i] >> 24);
    digest[4 * i + 1] = uint8_t(c->state[i] >> 16);
    digest[4 * i + 2] = uint8_t(c->state[i] >> 8);
    digest[4 * i + 3] = uint8_t(c->state[i]);
  }
  c->used = 0;
}

void sha1(const void* data, size_t length, uint8_t digest[20]) {
  Sha1Context c;
  sha1_init(&c);
  sha1_update(&c, data, length);
  sha1_final(&c, digest);
}

// The padded key XORed with a pad byte: the first block of the inner or outer hash.
static void hmac_pad(const uint8_t* key, size_t key_length, uint8_t pad, uint8_t out[64]) {
  uint8_t k[64] = {};
  if (key_length > 64) {
    // Longer keys are hashed down first, as HMAC defines; the game's own keys never are.
    sha1(key, key_length, k);
  } else if (key_length > 0) {
    std::memcpy(k, key, key_length);
  }
  for (int i = 0; i < 64; i++) out[i] = k[i] ^ pad;
}

void hmac_sha1_init(Sha1Context* c, const uint8_t* key, size_t key_length) {
  uint8_t ipad[64];
  hmac_pad(key, key_length, 0x36, ipad);
  sha1_init(c);
  sha1_update(c, ipad, 64);
}

// The context does not keep the key, so the caller must pass the one given to hmac_sha1_init.
void hmac_sha1_final(Sha1Context* c, const uint8_t* key, size_t key_length, uint8_t digest[20]) {
  uint8_t inner[20], opad[64];
  sha1_final(c, inner);
  hmac_pad(key, key_length, 0x5C, opad);
  Sha1Context outer;
  sha1_init(&outer);
  sha1_update(&outer, opad, 64);
  sha1_update(&outer, inner, 20);
  sha1_final(&outer, digest);
}

void sha1_hex(const uint8_t digest[20], char out[41]) {
  static const char k_hex[] = "0123456789abcdef";
  for (int i = 0; i < 20; i++) {
    out[2 * i] = k_hex[digest[i] >> 4];
    out[2 * i + 1] = k_hex[digest[i] & 15];
  }
  out[40] = 0;
}
