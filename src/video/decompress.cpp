#include "game/platform.h"

#include <cstring>

#include "cartridge/rom.h"
#include "host/frame.h"
#include "host/game_memory.h"
#include "video/decompress_ram.h"
#include "video/video_events.h"

namespace {

// The source as a stretch of memory that can be read straight through: the rest of a
// bank of game memory, of the low mirror, or of a 32 KiB half of a cartridge bank. When
// it runs out, the next stretch is looked up from the bus address, so a block that
// crosses $FFFF goes on at $0000 of the same bank as on the console. A block is at most
// its bank: one that has read 65,536 bytes without its end code would only go round the
// bank again, so that is where the decoder stops.
struct Source {
  uint8_t bank;
  uint16_t offset;
  const uint8_t* p;
  uint32_t left;
  uint16_t start;                  // where the block began, for messages
  uint32_t unread_bank = 0x10000;  // bytes of the bank the block may still read
};

[[noreturn]] __attribute__((noinline, cold)) void block_without_end(const Source& s, const char* how) {
  port_fatalf("decompress: the block at $%02X:%04X runs past %s without its end code", unsigned(s.bank),
              unsigned(s.start), how);
}

void source_refill(Source& s) {
  if (s.unread_bank == 0) block_without_end(s, "the end of its bank");
  uint32_t address = uint32_t(s.bank) << 16 | s.offset;
  if (s.bank == 0x7E || s.bank == 0x7F) {
    s.p = g_ram + (uint32_t(s.bank - 0x7E) << 16) + s.offset;
    s.left = 0x10000u - s.offset;
  } else if ((address & 0x40E000) == 0) {
    s.p = g_ram + s.offset;
    s.left = 0x2000u - s.offset;
  } else {
    s.p = g_rom + rom_bus_offset(address);
    s.left = 0x8000u - (s.offset & 0x7FFFu);
  }
  if (s.left > s.unread_bank) s.left = s.unread_bank;
  s.unread_bank -= s.left;
}

inline uint8_t source_next(Source& s) {
  if (s.left == 0) source_refill(s);
  s.left--;
  s.offset++;
  return *s.p++;
}

// A destination bank of game memory: written and read back directly.
struct RamDest {
  uint8_t* base;

  uint8_t get(uint16_t pos) const { return base[pos]; }
  void put(uint16_t pos, uint8_t v) const { base[pos] = v; }
  // The source may be game memory under the output, so the bytes are moved, not copied.
  void put_run(uint16_t pos, const uint8_t* from, uint32_t n) const {
    if (pos + n <= 0x10000u) {
      std::memmove(base + pos, from, n);
    } else {
      for (uint32_t i = 0; i < n; i++) base[uint16_t(pos + i)] = from[i];
    }
  }
  void copy(uint16_t pos, uint32_t dist, uint32_t len) const {
    uint16_t from = uint16_t(pos - dist);
    if (pos + len <= 0x10000u && from + len <= 0x10000u) {
      if (dist >= len) {
        std::memcpy(base + pos, base + from, len);
      } else {
        // A copy longer than its distance repeats what it has just written.
        uint8_t* o = base + pos;
        const uint8_t* f = base + from;
        for (uint32_t i = 0; i < len; i++) o[i] = f[i];
      }
      return;
    }
    for (uint32_t i = 0; i < len; i++) base[uint16_t(pos + i)] = base[uint16_t(from + i)];
  }
};

// Any other bank, through the console's bus: the low mirror's $0000-$1FFF is game
// memory, every other byte is the cartridge, which keeps its bytes whatever is written.
struct BusDest {
  uint32_t bank;

  bool writable(uint16_t pos) const { return ((bank << 16 | pos) & 0x40E000) == 0; }
  uint8_t get(uint16_t pos) const { return bus_rd8(bank << 16 | pos); }
  void put(uint16_t pos, uint8_t v) const {
    if (writable(pos)) g_ram[pos] = v;
  }
  void put_run(uint16_t pos, const uint8_t* from, uint32_t n) const {
    for (uint32_t i = 0; i < n; i++) put(uint16_t(pos + i), from[i]);
  }
  void copy(uint16_t pos, uint32_t dist, uint32_t len) const {
    for (uint32_t i = 0; i < len; i++) put(uint16_t(pos + i), get(uint16_t(pos + i - dist)));
  }
};

// Decodes commands up to the zero byte; returns the output offset P at the end and
// leaves the source at that zero byte's successor. `literal_seen` tells whether a
// literal run set the literal counter (which then ends at 0). A block writes at most
// the 65,536 bytes of its bank; `produced` counts them before each command writes.
template <class Dest>
uint16_t decode(Source& s, const Dest& out, uint16_t pos, bool& literal_seen) {
  uint32_t produced = 0;
  auto produce = [&](uint32_t n) {
    produced += n;
    if (produced > 0x10000u) block_without_end(s, "65536 output bytes");
  };
  for (;;) {
    uint8_t k = source_next(s);
    if (k < 0x40) {
      if (k == 0) return pos;
      literal_seen = true;
      uint32_t n = k;
      produce(n);
      while (n != 0) {
        if (s.left == 0) source_refill(s);
        uint32_t step = n < s.left ? n : s.left;
        out.put_run(pos, s.p, step);
        s.p += step;
        s.left -= step;
        s.offset = uint16_t(s.offset + step);
        pos = uint16_t(pos + step);
        n -= step;
      }
    } else if (k < 0x80) {
      if ((k & 0x10) == 0) {
        // Byte runs: from the last byte, stepping by the difference of the last two
        // (delta) or by nothing (repeat).
        uint32_t n = (k & 0x0F) + 3u;
        produce(n);
        uint8_t a = out.get(uint16_t(pos - 1));
        uint8_t step = (k & 0x20) ? 0 : uint8_t(a - out.get(uint16_t(pos - 2)));
        for (uint32_t i = 0; i < n; i++) {
          a = uint8_t(a + step);
          out.put(pos, a);
          pos = uint16_t(pos + 1);
        }
      } else {
        // The same with little-endian words.
        uint32_t n = (k & 0x0F) + 2u;
        produce(2 * n);
        uint16_t a = uint16_t(out.get(uint16_t(pos - 2)) | out.get(uint16_t(pos - 1)) << 8);
        uint16_t step = 0;
        if ((k & 0x20) == 0) step = uint16_t(a - (out.get(uint16_t(pos - 4)) | out.get(uint16_t(pos - 3)) << 8));
        for (uint32_t i = 0; i < n; i++) {
          a = uint16_t(a + step);
          out.put(pos, uint8_t(a));
          out.put(uint16_t(pos + 1), uint8_t(a >> 8));
          pos = uint16_t(pos + 2);
        }
      }
    } else {
      uint32_t len, dist;
      if (k < 0xC0) {
        len = 3;
        dist = (k & 0x3Fu) + 3;
      } else if (k < 0xE0) {
        uint8_t low = source_next(s);
        len = ((k >> 2) & 7u) + 4;
        dist = ((k & 3u) << 8 | low) + 3;
      } else {
        uint8_t low = source_next(s);
        uint8_t count = source_next(s);
        len = count + 5u;
        dist = ((k & 0x1Fu) << 8 | low) + 3;
      }
      produce(len);
      out.copy(pos, dist, len);
      pos = uint16_t(pos + len);
    }
  }
}

}  // namespace

uint16_t decompress_near(uint16_t d, uint8_t source_bank, uint16_t source_offset, uint8_t dest_bank,
                         uint16_t dest_offset, uint16_t* end_offset) {
  DecompressCells cells{d};
  cells.dest_bank() = dest_bank;
  cells.cleared() = 0;

  Source s{source_bank, source_offset, nullptr, 0, source_offset};
  bool literal_seen = false;
  uint16_t end;
  if (dest_bank == 0x7E || dest_bank == 0x7F)
    end = decode(s, RamDest{g_ram + (uint32_t(dest_bank - 0x7E) << 16)}, dest_offset, literal_seen);
  else
    end = decode(s, BusDest{dest_bank}, dest_offset, literal_seen);

  // The console updated these cells command by command; nothing can look at them until
  // the block is done, so they take their final values here.
  cells.source() = uint16_t(s.offset - 1);
  if (literal_seen) cells.literal_words() = 0;
  cells.work() = end;
  if (end_offset) *end_offset = s.offset;
  return uint16_t(end - dest_offset);
}

uint16_t decompress(uint32_t d, uint32_t source_bank, uint32_t source_offset, uint32_t dest_bank,
                    uint32_t dest_offset, uint16_t* end_offset) {
  return decompress_near(uint16_t(d), uint8_t(source_bank), uint16_t(source_offset), uint8_t(dest_bank),
                         uint16_t(dest_offset), end_offset);
}

uint16_t queue_unpacked_upload(uint16_t d, uint8_t source_bank, uint16_t source_offset, uint16_t vram,
                               uint16_t* end_offset) {
  DecompressCells cells{d};
  // The refresh interrupt is still uploading the previous block out of the slot.
  while (cells.slot_count() != 0) platform_wait_vblank();
  // Tells asset capture which packed block the coming upload holds.
  video_note_source(uint32_t(source_bank) << 16 | source_offset, vram);
  uint16_t to = cells.unpack_to();
  uint16_t count = decompress_near(d, source_bank, source_offset, 0x7F, to, end_offset);
  cells.slot_vram() = vram;
  cells.slot_source() = to;
  cells.slot_bank() = 0x007F;
  // The count goes in last: a non-zero count is what tells the interrupt the slot is full.
  cells.slot_count() = count;
  return count;
}
