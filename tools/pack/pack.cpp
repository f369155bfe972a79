#include "pack.h"

#include <algorithm>
#include <cstring>

namespace {

// Command families and their reach.
enum Op : uint8_t { k_op_none, k_op_literal, k_op_byte_delta, k_op_word_delta, k_op_byte_repeat,
                    k_op_word_repeat, k_op_short, k_op_middle, k_op_long };

constexpr int k_literal_max = 63;
constexpr int k_byte_run_min = 3, k_byte_run_max = 18;    // bytes
constexpr int k_word_run_min = 2, k_word_run_max = 17;    // words
constexpr int k_short_len = 3, k_short_dist_max = 66;
constexpr int k_middle_min = 4, k_middle_max = 11, k_middle_dist_max = 1026;
constexpr int k_long_min = 5, k_long_max = 260, k_long_dist_max = 8194;
constexpr int k_copy_dist_min = 3;

constexpr int k_hash_bits = 15;
// How many earlier places with the same three bytes are tried at each position. Deep
// enough that the builder's blocks lose almost nothing against an exhaustive search;
// shallow enough that a 64 KiB block of noise packs in milliseconds.
constexpr int k_chain_depth = 256;

struct Choice {
  uint8_t op;
  uint16_t len;    // bytes of output
  uint16_t dist;   // copies only
};

// The best back-references at one position, one per copy command.
struct Matches {
  uint16_t short_dist = 0;            // 0: no 3-byte match within 66
  uint16_t middle_len = 0, middle_dist = 0;
  uint16_t long_len = 0, long_dist = 0;
};

inline uint32_t hash3(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  return (v * 2654435761u) >> (32 - k_hash_bits);
}

// Bytes equal at a and b, at most `limit`, eight at a time.
int match_length(const uint8_t* a, const uint8_t* b, int limit) {
  int len = 0;
  while (len + 8 <= limit) {
    uint64_t x, y;
    std::memcpy(&x, a + len, 8);
    std::memcpy(&y, b + len, 8);
    if (x != y) return len + (__builtin_ctzll(x ^ y) >> 3);
    len += 8;
  }
  while (len < limit && a[len] == b[len]) len++;
  return len;
}

void find_matches(const uint8_t* d, size_t n, std::vector<Matches>& m) {
  m.assign(n, Matches{});
  if (n < 3) return;
  std::vector<int32_t> head(size_t(1) << k_hash_bits, -1);
  std::vector<int32_t> prev(n, -1);
  for (size_t i = 0; i + 3 <= n; i++) {
    uint32_t h = hash3(d + i);
    int cap = int(std::min<size_t>(k_long_max, n - i));
    Matches& r = m[i];
    int depth = 0;
    for (int32_t p = head[h]; p >= 0 && depth < k_chain_depth; p = prev[p], depth++) {
      int dist = int(i) - p;
      if (dist > k_long_dist_max) break;
      if (dist < k_copy_dist_min) continue;
      // How far this place can help: past the longest copy found so far (only if it
      // matches at that byte), and up to each nearer command's own limit.
      int limit = 0;
      if (r.long_len < cap && (r.long_len == 0 || d[p + r.long_len] == d[i + r.long_len])) limit = cap;
      int middle_cap = std::min(cap, k_middle_max);
      if (dist <= k_middle_dist_max && r.middle_len < middle_cap) limit = std::max(limit, middle_cap);
      if (dist <= k_short_dist_max && r.short_dist == 0) limit = std::max(limit, k_short_len);
      if (limit == 0) continue;
      int len = match_length(d + p, d + i, limit);
      if (len < 3) continue;
      if (dist <= k_short_dist_max && r.short_dist == 0) r.short_dist = uint16_t(dist);
      if (dist <= k_middle_dist_max && std::min(len, k_middle_max) > r.middle_len) {
        r.middle_len = uint16_t(std::min(len, k_middle_max));
        r.middle_dist = uint16_t(dist);
      }
      if (len > r.long_len) {
        r.long_len = uint16_t(len);
        r.long_dist = uint16_t(dist);
      }
      // Nearer places come first: once a copy reaches the cap, every place further back
      // is either no better for a command or out of its reach.
      if (r.long_len == cap) break;
    }
    prev[i] = head[h];
    head[h] = int32_t(i);
  }
}

// Length of the byte delta run that continues at i (0 when none can start there).
int byte_delta_len(const uint8_t* d, size_t n, size_t i) {
  if (i < 2) return 0;
  uint8_t a = d[i - 1], s = uint8_t(d[i - 1] - d[i - 2]);
  int len = 0;
  size_t cap = std::min<size_t>(k_byte_run_max, n - i);
  while (size_t(len) < cap && d[i + len] == uint8_t(a + (len + 1) * s)) len++;
  return len;
}

int byte_repeat_len(const uint8_t* d, size_t n, size_t i) {
  if (i < 1) return 0;
  int len = 0;
  size_t cap = std::min<size_t>(k_byte_run_max, n - i);
  while (size_t(len) < cap && d[i + len] == d[i - 1]) len++;
  return len;
}

inline uint16_t word_at(const uint8_t* d, size_t i) { return uint16_t(d[i] | d[i + 1] << 8); }

// Whole words of the word delta run (step 0: the word repeat) that continues at i.
int word_run_words(const uint8_t* d, size_t n, size_t i, bool repeat) {
  if (i < (repeat ? 2u : 4u)) return 0;
  uint16_t a = word_at(d, i - 2);
  uint16_t s = repeat ? 0 : uint16_t(a - word_at(d, i - 4));
  int words = 0;
  size_t cap = std::min<size_t>(k_word_run_max, (n - i) / 2);
  while (size_t(words) < cap && word_at(d, i + 2 * words) == uint16_t(a + (words + 1) * s)) words++;
  return words;
}

void emit(const uint8_t* d, size_t i, const Choice& c, std::vector<uint8_t>& out) {
  switch (c.op) {
    case k_op_literal:
      out.push_back(uint8_t(c.len));
      out.insert(out.end(), d + i, d + i + c.len);
      break;
    case k_op_byte_delta: out.push_back(uint8_t(0x40 | (c.len - k_byte_run_min))); break;
    case k_op_word_delta: out.push_back(uint8_t(0x50 | (c.len / 2 - k_word_run_min))); break;
    case k_op_byte_repeat: out.push_back(uint8_t(0x60 | (c.len - k_byte_run_min))); break;
    case k_op_word_repeat: out.push_back(uint8_t(0x70 | (c.len / 2 - k_word_run_min))); break;
    case k_op_short: out.push_back(uint8_t(0x80 | (c.dist - k_copy_dist_min))); break;
    case k_op_middle: {
      unsigned v = c.dist - k_copy_dist_min;
      out.push_back(uint8_t(0xC0 | (c.len - k_middle_min) << 2 | v >> 8));
      out.push_back(uint8_t(v));
      break;
    }
    case k_op_long: {
      unsigned v = c.dist - k_copy_dist_min;
      out.push_back(uint8_t(0xE0 | v >> 8));
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(c.len - k_long_min));
      break;
    }
    default: break;
  }
}

}  // namespace

bool pack_block(const uint8_t* d, size_t n, std::vector<uint8_t>& out) {
  out.clear();
  if (n > k_pack_max_unpacked) return false;
  std::vector<Matches> matches;
  find_matches(d, n, matches);

  // Shortest encoding of the bytes from i to the end, worked out from the end backwards:
  // cost[i] is the packed size of d[i..n), choice[i] the command that starts it.
  std::vector<uint32_t> cost(n + 1, 0);
  std::vector<Choice> choice(n + 1, Choice{k_op_none, 0, 0});
  for (size_t i = n; i-- > 0;) {
    uint32_t best = UINT32_MAX;
    Choice pick{k_op_none, 0, 0};
    auto consider = [&](uint32_t size, uint8_t op, int len, int dist) {
      uint32_t c = size + cost[i + size_t(len)];
      if (c < best) {
        best = c;
        pick = Choice{op, uint16_t(len), uint16_t(dist)};
      }
    };
    // Longer commands first, so ties go to fewer commands (faster to unpack).
    const Matches& m = matches[i];
    for (int len = m.long_len; len >= k_long_min; len--) consider(3, k_op_long, len, m.long_dist);
    for (int len = m.middle_len; len >= k_middle_min; len--) consider(2, k_op_middle, len, m.middle_dist);
    if (m.short_dist) consider(1, k_op_short, k_short_len, m.short_dist);
    int rw = word_run_words(d, n, i, true);
    for (int w = rw; w >= k_word_run_min; w--) consider(1, k_op_word_repeat, 2 * w, 0);
    int dw = word_run_words(d, n, i, false);
    if (dw > rw)
      for (int w = dw; w >= k_word_run_min; w--) consider(1, k_op_word_delta, 2 * w, 0);
    int rb = byte_repeat_len(d, n, i);
    for (int len = rb; len >= k_byte_run_min; len--) consider(1, k_op_byte_repeat, len, 0);
    int db = byte_delta_len(d, n, i);
    if (db > rb)
      for (int len = db; len >= k_byte_run_min; len--) consider(1, k_op_byte_delta, len, 0);
    int lit_max = int(std::min<size_t>(k_literal_max, n - i));
    for (int len = lit_max; len >= 1; len--) {
      uint32_t c = 1 + uint32_t(len) + cost[i + size_t(len)];
      if (c < best) {
        best = c;
        pick = Choice{k_op_literal, uint16_t(len), 0};
      }
    }
    cost[i] = best;
    choice[i] = pick;
  }

  out.reserve(cost[0] + 1);
  for (size_t i = 0; i < n; i += choice[i].len) emit(d, i, choice[i], out);
  out.push_back(0x00);
  return true;
}

PackUnpackResult pack_unpack(const uint8_t* src, size_t avail, std::vector<uint8_t>& out) {
  PackUnpackResult r;
  out.clear();
  out.reserve(16384);
  size_t s = 0;
  auto fail = [&](int status, size_t at) {
    r.status = status;
    r.fault_at = at;
    return r;
  };
  for (;;) {
    size_t at = s;
    if (s >= avail) return fail(k_unpack_truncated, at);
    uint8_t k = src[s++];
    if (k == 0) break;
    size_t p = out.size();
    if (k < 0x40) {
      if (avail - s < k) return fail(k_unpack_truncated, at);
      if (p + k > k_pack_max_unpacked) return fail(k_unpack_too_long, at);
      out.insert(out.end(), src + s, src + s + k);
      s += k;
      continue;
    }
    if (k < 0x80) {
      bool word = (k & 0x10) != 0;
      bool delta = (k & 0x20) == 0;
      size_t count = (k & 0x0F) + (word ? 2 : 3);
      size_t need = word ? (delta ? 4 : 2) : (delta ? 2 : 1);
      if (p < need) return fail(k_unpack_reaches_back, at);
      if (p + count * (word ? 2 : 1) > k_pack_max_unpacked) return fail(k_unpack_too_long, at);
      if (word) {
        uint16_t a = uint16_t(out[p - 2] | out[p - 1] << 8);
        uint16_t step = delta ? uint16_t(a - uint16_t(out[p - 4] | out[p - 3] << 8)) : 0;
        for (size_t j = 0; j < count; j++) {
          a = uint16_t(a + step);
          out.push_back(uint8_t(a));
          out.push_back(uint8_t(a >> 8));
        }
      } else {
        uint8_t a = out[p - 1];
        uint8_t step = delta ? uint8_t(a - out[p - 2]) : 0;
        for (size_t j = 0; j < count; j++) out.push_back(a = uint8_t(a + step));
      }
      continue;
    }
    size_t len, dist;
    if (k < 0xC0) {
      len = 3;
      dist = (k & 0x3F) + 3u;
    } else if (k < 0xE0) {
      if (s >= avail) return fail(k_unpack_truncated, at);
      len = ((k >> 2) & 7) + 4u;
      dist = (size_t(k & 3) << 8 | src[s++]) + 3;
    } else {
      if (avail - s < 2) return fail(k_unpack_truncated, at);
      dist = (size_t(k & 0x1F) << 8 | src[s]) + 3;
      len = src[s + 1] + 5u;
      s += 2;
    }
    if (dist > p) return fail(k_unpack_reaches_back, at);
    if (p + len > k_pack_max_unpacked) return fail(k_unpack_too_long, at);
    for (size_t j = 0; j < len; j++) {
      uint8_t b = out[p + j - dist];
      out.push_back(b);
    }
  }
  r.packed_size = s;
  return r;
}

const char* pack_unpack_status_text(int status) {
  switch (status) {
    case k_unpack_ok: return "ok";
    case k_unpack_truncated: return "the block runs past the end of its input";
    case k_unpack_reaches_back: return "the block reads before the start of its output";
    case k_unpack_too_long: return "the block unpacks to more than 65536 bytes";
    default: return "unknown unpack status";
  }
}
