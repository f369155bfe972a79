#include "video/video_events.h"

#include <cstring>

#include "host/game_memory.h"
#include "host/state_section.h"
#include "video/asset_hooks.h"
#include "video/palette.h"

ZV_SAVED_BSS uint8_t g_stream_target[8];
ZV_SAVED_BSS uint32_t g_stream_size[8];
ZV_SAVED_BSS uint32_t g_stream_src[8];
ZV_SAVED_BSS uint8_t g_vram_addr_known;
ZV_SAVED_BSS uint32_t g_vram_lo;
ZV_SAVED_BSS uint32_t g_vram_hi;
ZV_SAVED_BSS uint8_t g_left_bytes[16];
ZV_SAVED_BSS uint8_t g_left_known;

namespace {

// An upload of n bytes from `source` to word `vram`: a whole cover of the tile copies
// it; a partial one keeps a known tile current; an odd count ending inside the tile
// leaves a word with only its low byte written, which nothing here can follow.
void left_over_upload(uint32_t vram, uint32_t source, uint32_t n) {
  vram &= 0xFFFF;
  if (vram > k_left_last) return;
  uint32_t end = vram + n / 2;   // first word not wholly written
  if (end > k_left_first) {
    bool whole = vram <= k_left_first && end > k_left_last;
    if (whole || g_left_known) {
      for (uint32_t w = k_left_first; w <= k_left_last; w++) {
        if (w < vram || w >= end) continue;
        uint32_t at = source + 2 * (w - vram);
        g_left_bytes[2 * (w - k_left_first)] = bus_rd8(at & 0xFFFFFF);
        g_left_bytes[2 * (w - k_left_first) + 1] = bus_rd8((at + 1) & 0xFFFFFF);
      }
      g_left_known = 1;
    }
  }
  if ((n & 1) && end >= k_left_first && end <= k_left_last) g_left_known = 0;
}

// A fill of n bytes covers words vram .. vram + ceil(n / 2) - 1: an odd count still
// reaches its last word.
void left_over_fill(uint32_t vram, uint8_t value, uint32_t n) {
  vram &= 0xFFFF;
  if (vram > k_left_last || n == 0) return;
  uint32_t last = vram + (n + 1) / 2 - 1;
  if (last < k_left_first) return;
  if (vram <= k_left_first && last >= k_left_last) {
    std::memset(g_left_bytes, value, sizeof g_left_bytes);
    g_left_known = 1;
    return;
  }
  if (!g_left_known) return;
  for (uint32_t w = k_left_first; w <= k_left_last; w++)
    if (w >= vram && w <= last) {
      g_left_bytes[2 * (w - k_left_first)] = value;
      g_left_bytes[2 * (w - k_left_first) + 1] = value;
    }
}

void forget_address() { g_vram_addr_known = 0; }

}  // namespace

void video_set_vram_address(uint32_t vram) {
  g_vram_addr_known = 1;
  g_vram_lo = g_vram_hi = vram & 0xFFFF;
}

int video_upload_vram(uint32_t vram, uint32_t source, uint32_t count) {
  vram &= 0xFFFF;
  source &= 0xFFFFFF;
  left_over_upload(vram, source, count);
  forget_address();
  assets_reset_word_run();
  int taken = assets_note_upload_at(vram, source, count);
  if (taken == 0) taken = assets_note_upload(source, count);
  return taken;
}

void video_fill_vram(uint32_t vram, uint8_t value, uint32_t count) {
  left_over_fill(vram, value, count);
  forget_address();
  assets_reset_word_run();
  // The game fills all of VRAM when it changes screens: nothing it had loaded is there
  // any more.
  if (count == 0x10000) assets_clear_loaded();
}

void video_write_vram_word(uint32_t vram, uint16_t value) {
  vram &= 0xFFFF;
  if (vram >= k_left_first && vram <= k_left_last && g_left_known) {
    g_left_bytes[2 * (vram - k_left_first)] = uint8_t(value);
    g_left_bytes[2 * (vram - k_left_first) + 1] = uint8_t(value >> 8);
  }
  forget_address();
  if (assets_note_ending_word(vram, value)) return;
  if (assets_note_credits_word(vram, value)) return;
  if (assets_note_vs_word(vram, value)) return;
  assets_note_word(value);
}

void video_upload_cgram(uint32_t first, uint32_t source, uint32_t count) {
  first &= 0xFF;
  source &= 0xFFFFFF;
  assets_reset_word_run();
  assets_note_cgram(first, source, count);
  palette_load(first, source, count);
}

void video_set_color(uint32_t index, uint16_t bgr555) {
  assets_reset_word_run();
  palette_set(index, bgr555);
}

void video_upload_oam(uint32_t, uint32_t source, uint32_t count) { assets_note_oam(source & 0xFFFFFF, count); }

void video_note_source(uint32_t source, uint32_t) {
  assets_reset_word_run();
  assets_note_source(source & 0xFFFFFF);
}

void video_note_hud_run(uint32_t number, uint32_t vram) { assets_note_hud_run(number & 0xFF, vram & 0xFFFF); }

void video_note_vs_panels(uint32_t, uint32_t source) {
  assets_reset_word_run();
  assets_note_vs_panels(source & 0xFFFFFF);
}

void dma_stream_setup(uint32_t channel, uint32_t, uint32_t target, uint32_t source) {
  if (channel > 7) return;
  g_stream_target[channel] = uint8_t(target);
  g_stream_src[channel] = source & 0xFFFFFF;
}

void dma_stream_set_source(uint32_t channel, uint16_t offset) {
  if (channel > 7) return;
  g_stream_src[channel] = (g_stream_src[channel] & 0xFF0000) | offset;
}

void dma_stream_size(uint32_t channel, uint32_t count) {
  if (channel > 7) return;
  g_stream_size[channel] = count;
}

// A stream to the VRAM data port moves the address register by one word per byte or
// per two bytes, depending on which data registers the channel writes, and that is not
// tracked: the bounds grow by n and n / 2. The tile survives only when even the highest
// reach stays below it or the lowest start lies above it; a stream never copies into
// it, it can only make it unknown.
void dma_stream_kick(uint32_t mask) {
  for (uint32_t ch = 0; ch < 8; ch++) {
    if (!(mask & (1u << ch))) continue;
    uint32_t size = g_stream_size[ch];
    if (g_stream_target[ch] == 0x18 || g_stream_target[ch] == 0x19) {
      uint64_t high = uint64_t(g_vram_hi) + size;
      if (g_vram_addr_known && high <= 0x10000 && (high <= k_left_first || g_vram_lo > k_left_last)) {
        g_vram_hi = uint32_t(high);
        g_vram_lo += size / 2;
      } else {
        g_left_known = 0;
        g_vram_addr_known = 0;
      }
    }
    assets_note_stream(g_stream_src[ch], size);
  }
}

bool video_left_over_157(const uint8_t** bytes) {
  if (g_left_known && bytes) *bytes = g_left_bytes;
  return g_left_known != 0;
}
