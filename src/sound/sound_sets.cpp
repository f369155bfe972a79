#include "sound/sound_sets.h"

#include <cstdio>
#include <cstring>

#include "host/fatal.h"
#include "host/game_memory.h"
#include "host/state_section.h"
#include "sound/sequencer.h"
#include "sound/sound_heap.h"

ZV_SAVED_GUARDED(SoundSlot, g_samples, k_sound_slots);
ZV_SAVED_BSS uint8_t* g_songs;
ZV_SAVED_BSS uint32_t g_songs_size;
ZV_SAVED_BSS uint8_t* g_instruments;
ZV_SAVED_BSS uint32_t g_instruments_size;
ZV_SAVED_BSS uint8_t g_in_upload;

// Where the driver keeps the stereo balance of its voices, and the sound-memory places
// of a set's blocks.
static constexpr uint16_t k_balance_at = 0x1333;
static constexpr uint16_t k_songs_at = 0x1600;
static constexpr uint16_t k_instruments_at = 0x0400;

// The sound processor never makes the game wait here: the capture takes each upload at
// once.
bool sound_is_ready() { return true; }
void sound_boot_begin() {}
void sound_boot_start() {}
void sound_clear_ports() {}

// A copy of `count` bytes from the bus into the sound arena (at least one byte, so an
// empty block still has a place).
static uint8_t* copy_bus(uint32_t src, uint16_t count) {
  size_t size = count ? count : 1;
  auto* copy = static_cast<uint8_t*>(sound_heap_alloc(size));
  if (!copy) port_fatal("sound: out of memory");
  uint32_t bank = src & 0xFF0000;
  for (size_t i = 0; i < size; i++) copy[i] = bus_rd8(bank | ((src + i) & 0xFFFF));
  return copy;
}

void sound_boot_block(uint16_t dest, uint32_t src, uint16_t count) {
  // The driver's balance table is the only part of it the native player needs.
  uint32_t end = uint32_t(dest) + count;
  if (dest <= k_balance_at && end >= uint32_t(k_balance_at) + 16) {
    uint8_t balance[16];
    uint32_t at = src + (k_balance_at - dest);
    uint32_t bank = src & 0xFF0000;
    for (int i = 0; i < 16; i++) balance[i] = bus_rd8(bank | ((at + uint32_t(i)) & 0xFFFF));
    sequencer_balance_loaded(balance);
  }
}

void sound_upload_begin() {
  if (g_in_upload) port_fatal("sound: upload begun twice");
  g_in_upload = 1;
}

void sound_upload_end() {
  if (!g_in_upload) port_fatal("sound: upload ended without a begin");
  g_in_upload = 0;
}

static void clear_slots() { std::memset(g_samples, 0, sizeof g_samples); }

void sound_upload_block(uint16_t dest, uint32_t src, uint16_t count) {
  switch (dest) {
    case k_songs_at:
      // The songs come first in every set: the previous set is dropped whole.
      sequencer_new_set();
      clear_slots();
      g_instruments = nullptr;
      g_instruments_size = 0;
      sound_heap_reset();
      g_songs = copy_bus(src, count);
      g_songs_size = count ? count : 1;
      sequencer_songs_loaded(g_songs, g_songs_size);
      break;
    case k_instruments_at:
      g_instruments = copy_bus(src, count);
      g_instruments_size = count ? count : 1;
      sequencer_instruments_loaded(g_instruments, g_instruments_size);
      break;
    case 0x2000:
    case 0x2500:
    case 0x4000:
      // The driver's own data and the sample directory: the native player has its own.
      break;
    default:
      port_fatalf("sound: a block for an unknown place $%04X", unsigned(dest));
  }
}

void sound_upload_sample(unsigned slot, uint16_t dest, uint32_t src, uint16_t count, uint16_t loop) {
  if (slot >= unsigned(k_sound_slots)) port_fatal("sound: sample slot out of the measured range");
  if (loop < dest || uint32_t(loop) > uint32_t(dest) + count)
    port_fatalf("sound: sample loop point outside the sample (slot %u dest $%04X size %u loop $%04X)", slot,
                unsigned(dest), unsigned(count), unsigned(loop));
  SoundSlot& s = g_samples[slot];
  if (s.loaded) sound_heap_free(s.pcm.pcm);
  s = SoundSlot{};
  // The BRR bytes are needed only while they are converted.
  static uint8_t brr[65536];
  uint32_t bank = src & 0xFF0000;
  for (uint32_t i = 0; i < count; i++) brr[i] = bus_rd8(bank | ((src + i) & 0xFFFF));
  ConvertedSample pcm{};
  if (!convert_brr_to_pcm(brr, count, size_t(loop - dest), &pcm))
    port_fatal("sound: invalid BRR sample or out of memory");
  s.pcm = pcm;
  s.brr_size = count;
  s.loop_offset = uint32_t(loop - dest);
  s.loaded = 1;
}

const ConvertedSample* sound_set_sample(unsigned slot) {
  if (slot >= unsigned(k_sound_slots) || !g_samples[slot].loaded) return nullptr;
  return &g_samples[slot].pcm;
}

void port_sound_print_set_summary() {
  unsigned samples = 0;
  size_t total = 0;
  for (int i = 0; i < k_sound_slots; i++) {
    const SoundSlot& s = g_samples[i];
    if (!s.loaded) continue;
    std::printf("  slot %d: brr %u B, loop_off %u B, pcm %zu samples, loop_sample %zu, loops %d\n", i, s.brr_size,
                s.loop_offset, s.pcm.count, s.pcm.loop_start, int(s.pcm.loops));
    samples++;
    total += s.pcm.count;
  }
  std::printf("sound set: songs %u B, instruments %u B, samples %u, total pcm %zu samples\n", g_songs_size,
              g_instruments_size, samples, total);
  std::fflush(stdout);
}

void sound_sets_reset_for_tests() {
  clear_slots();
  g_songs = nullptr;
  g_songs_size = 0;
  g_instruments = nullptr;
  g_instruments_size = 0;
  g_in_upload = 0;
  sound_heap_reset();
}
