// SHA-1 (FIPS 180-4) and HMAC-SHA1 (RFC 2104): cartridge identity, save-state files.
#pragma once
#include <cstddef>
#include <cstdint>

struct Sha1Context {
  uint32_t state[5];
  uint64_t length;       // bytes hashed so far
  uint8_t block[64];
  size_t used;           // bytes waiting in block
};

void sha1_init(Sha1Context* c);
void sha1_update(Sha1Context* c, const void* data, size_t length);
void sha1_final(Sha1Context* c, uint8_t digest[20]);
void sha1(const void* data, size_t length, uint8_t digest[20]);

// Keys of at most 64 bytes; the same key is passed to both ends.
void hmac_sha1_init(Sha1Context* c, const uint8_t* key, size_t key_length);
void hmac_sha1_final(Sha1Context* c, const uint8_t* key, size_t key_length, uint8_t digest[20]);

// 40 lower-case hexadecimal digits and a terminator.
void sha1_hex(const uint8_t digest[20], char out[41]);
