#include "cartridge/rom.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cartridge/sha1.h"
#include "host/state_section.h"

#ifdef _WIN32
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The image lives at one address for the whole run, so a save state's copy of g_rom
// stays valid when it is loaded back in a later run of the same program.
static uint8_t s_rom_fixed[k_rom_size];

ZV_SAVED_DATA const uint8_t* g_rom = s_rom_fixed;
ZV_SAVED_DATA const RomPiece* g_rom_pieces = nullptr;
ZV_SAVED_DATA int g_rom_piece_count = 0;
uint32_t g_rom_release = k_release_usa;

static constexpr size_t k_rom_read_max = k_rom_size + k_rom_copier_header;

static const RomReleaseEntry* s_extra_releases[8];
static size_t s_extra_release_count;

void rom_register_extra_release(const RomReleaseEntry* entry) {
  if (!entry) return;
  for (size_t i = 0; i < s_extra_release_count; i++)
    if (s_extra_releases[i] == entry) return;
  if (s_extra_release_count < sizeof s_extra_releases / sizeof s_extra_releases[0])
    s_extra_releases[s_extra_release_count++] = entry;
}

static const RomReleaseEntry* rom_identify(const uint8_t digest[20]) {
  for (size_t i = 0; i < k_release_count; i++)
    if (std::memcmp(k_releases[i].sha1, digest, 20) == 0) return &k_releases[i];
  for (size_t i = 0; i < s_extra_release_count; i++)
    if (std::memcmp(s_extra_releases[i]->sha1, digest, 20) == 0) return s_extra_releases[i];
  return nullptr;
}

// Opens a cartridge file only when it is a regular file. A remembered or named path may
// be a FIFO or a device, whose open or reads would block start-up for good (or read
// endless bytes): those are refused like any file that cannot be read. Status 0 with the
// stream, 1 when there is no such file, else 2.
static int rom_open_regular(const char* path, FILE** out) {
  *out = nullptr;
#ifdef _WIN32
  FILE* f = fopen_utf8(path, "rb");
  if (!f) return errno == ENOENT ? 1 : 2;
  struct _stat64 st;
  if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(f);
    return 2;
  }
#else
  // Without O_NONBLOCK, opening a FIFO for reading waits for a writer.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 1 : 2;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 2;
  }
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    return 2;
  }
#endif
  *out = f;
  return 0;
}

int rom_load_release(const char* path, uint8_t** image, size_t* size, uint32_t* release) {
  if (image) *image = nullptr;
  if (size) *size = 0;
  if (!path || !image || !size) return 2;

  FILE* f = nullptr;
  if (int status = rom_open_regular(path, &f)) return status;

  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(k_rom_read_max));
  if (!buffer) {
    std::fclose(f);
    return 2;
  }
  size_t got = 0;
  while (got < k_rom_read_max) {
    size_t n = std::fread(buffer + got, 1, k_rom_read_max - got, f);
    if (n == 0) break;
    got += n;
  }
  bool failed = std::ferror(f) != 0;
  bool longer = false;
  if (!failed) {
    int extra = std::fgetc(f);
    failed = extra == EOF && std::ferror(f) != 0;
    longer = extra != EOF;
  }
  std::fclose(f);
  if (failed) {
    std::free(buffer);
    return 2;
  }

  size_t header = got % 1024 == k_rom_copier_header ? k_rom_copier_header : 0;
  if (longer || got - header != k_rom_size) {
    std::free(buffer);
    return 3;
  }
  if (header) std::memmove(buffer, buffer + header, k_rom_size);

  uint8_t digest[20];
  sha1(buffer, k_rom_size, digest);
  const RomReleaseEntry* entry = rom_identify(digest);
  if (!entry) {
    std::free(buffer);
    return 4;
  }
  *image = buffer;
  *size = k_rom_size;
  if (release) *release = entry->release;
  return 0;
}

const char* rom_status_text(int status) {
  switch (status) {
    case 0: return "ROM verified";
    case 1: return "ROM file not found";
    case 2: return "Failed to read ROM file";
    case 3: return "Invalid ROM size (expected 1048576 bytes, or 1049088 with a 512-byte copier header)";
    case 4: return "Invalid ROM SHA-1 (expected Zorvek: the USA, Japanese or European cartridge)";
    case 5: return "The decomp's map for this release does not fit the ROM";
    default: return "Unknown ROM error";
  }
}

const char* rom_release_name(uint32_t release) {
  switch (release) {
    case k_release_usa: return "USA";
    case k_release_japan: return "Japan";
    case k_release_europe: return "Europe";
    default: return "unknown";
  }
}

const uint8_t* rom_fixed_copy(const uint8_t* image, size_t size) {
  if (!image || size != k_rom_size) return image;
  if (image != s_rom_fixed) std::memcpy(s_rom_fixed, image, k_rom_size);
  return s_rom_fixed;
}

void rom_free(uint8_t* image) {
  // The fixed copy is never freed: the converted game reads it until exit.
  if (image != s_rom_fixed) std::free(image);
}

// Addresses the release map never moves: outside the cartridge's half of a bank, the
// work memory banks, and the banks where the road coprocessor's registers sit.
static inline bool rom_mapped_address(uint32_t address) {
  uint32_t bank = (address >> 16) & 0x7F;
  return (address & 0x8000) && bank <= 0x7D && !(bank >= 0x30 && bank <= 0x3F);
}

static inline uint32_t rom_map_offset(uint32_t address) {
  return (((address >> 16) << 15) & 0x3F8000) | (address & 0x7FFF);
}

// Keeps the FastROM bit of the address it came from.
static inline uint32_t rom_map_address(uint32_t input, uint32_t offset) {
  return (input & 0x800000) | ((offset >> 15) << 16) | (offset & 0x7FFF) | 0x8000;
}

uint32_t zorvek_rom(uint32_t address) {
  if (!g_rom_pieces || !rom_mapped_address(address)) return address;
  uint32_t off = rom_map_offset(address);
  // The last piece starting at or below off: a binary search whose steps compile to
  // conditional moves, as the outcome of each comparison is anyone's guess.
  const RomPiece* base = g_rom_pieces;
  int n = g_rom_piece_count;
  if (n <= 0) return address;
  while (n > 1) {
    int half = n / 2;
    base = base[half].start <= off ? base + half : base;
    n -= half;
  }
  if (base->start > off) return address;
  const RomPiece& p = *base;
  // A gap after a piece in the same 32 KiB bank moves with it: code that indexes past
  // a table's end still lands beside that table in the other release.
  if (off < p.end || ((p.end - 1) >> 15) == (off >> 15))
    return rom_map_address(address, uint32_t(int64_t(off) + p.delta));
  return address;
}

uint32_t zorvek_rom_us(uint32_t address) {
  if (!g_rom_pieces || !rom_mapped_address(address)) return address;
  int64_t off = rom_map_offset(address);
  for (int i = 0; i < g_rom_piece_count; i++) {
    const RomPiece& p = g_rom_pieces[i];
    if (int64_t(p.start) + p.delta <= off && off < int64_t(p.end) + p.delta)
      return rom_map_address(address, uint32_t(off - p.delta));
  }
  return address;
}

int zorvek_rom_range_same(uint32_t address, uint32_t length) {
  if (!g_rom_pieces) return 1;
  if (!rom_mapped_address(address) || length == 0) return 0;
  uint64_t off = rom_map_offset(address);
  for (int i = 0; i < g_rom_piece_count; i++) {
    const RomPiece& p = g_rom_pieces[i];
    if (p.same && p.start <= off && off + length <= p.end) return 1;
  }
  return 0;
}

// The bus address i bytes on; a read running past $FFFF goes on in the next bank's
// cartridge half, where the release map can follow it.
static inline uint32_t rom_step(uint32_t address, uint32_t i) {
  uint32_t a = address + i;
  if ((address & 0x8000) && !(a & 0x8000)) a |= 0x8000;
  return a;
}

uint8_t rom_byte(uint32_t usa_address) { return g_rom[rom_bus_offset(zorvek_rom(usa_address))]; }

uint16_t rom_word(uint32_t usa_address) {
  return uint16_t(rom_byte(usa_address) | rom_byte(rom_step(usa_address, 1)) << 8);
}

uint32_t rom_long(uint32_t usa_address) {
  return uint32_t(rom_byte(usa_address)) | uint32_t(rom_byte(rom_step(usa_address, 1))) << 8 |
         uint32_t(rom_byte(rom_step(usa_address, 2))) << 16;
}

FILE* fopen_utf8(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
#ifdef _WIN32
  wchar_t wpath[1024], wmode[16];
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wpath, 1024) > 0 &&
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, mode, -1, wmode, 16) > 0)
    return _wfopen(wpath, wmode);
#endif
  // Elsewhere file names are bytes, and UTF-8 text is already the right bytes.
  return std::fopen(path, mode);
}
