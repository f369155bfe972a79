// zorvek-pack: packs raw files into the cartridge's block format and unpacks blocks,
// from a file or from a bus address of a cartridge image.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pack.h"

namespace {

constexpr size_t k_cart_size = 1048576;
constexpr size_t k_copier_header = 512;

const char k_usage[] =
    "usage: zorvek-pack pack IN OUT\n"
    "       zorvek-pack unpack IN OUT\n"
    "       zorvek-pack unpack --rom CARTRIDGE ADDRESS OUT   (ADDRESS like 96:EE52)\n";

int fail(const char* format, const char* a = "", const char* b = "") {
  std::fprintf(stderr, "zorvek-pack: ");
  std::fprintf(stderr, format, a, b);
  std::fprintf(stderr, "\n");
  return 1;
}

// Reads a whole file, at most `limit` bytes plus one (so the caller can tell a longer
// file). Returns false with errno's text in `error`.
bool read_file(const char* path, size_t limit, std::vector<uint8_t>& data, std::string& error) {
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  data.assign(limit + 1, 0);
  size_t got = std::fread(data.data(), 1, data.size(), f);
  int read_errno = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (read_errno != 0) {
    error = std::strerror(read_errno);
    return false;
  }
  data.resize(got);
  return true;
}

// Writes through a temporary file, so a failed write never leaves half an OUT behind.
bool write_file(const char* path, const std::vector<uint8_t>& data) {
  std::string tmp = std::string(path) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(tmp.c_str(), path) == 0) return true;
  std::remove(tmp.c_str());
  return false;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "96:EE52" or "$96:EE52": a bank of one or two hex digits, a colon, an offset of one
// to four. Only the cartridge's upper halves of banks $00-$1F (and their mirrors
// $80-$9F) hold cartridge bytes in a 1 MiB image.
bool parse_address(const char* text, uint32_t& address) {
  const char* p = text;
  if (*p == '$') p++;
  uint32_t parts[2] = {0, 0};
  int digits[2] = {0, 0};
  for (int part = 0; part < 2; part++) {
    for (; hex_digit(*p) >= 0; p++) {
      parts[part] = parts[part] << 4 | uint32_t(hex_digit(*p));
      digits[part]++;
    }
    if (part == 0 && *p++ != ':') return false;
  }
  if (*p != 0 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 4) return false;
  uint32_t bank = parts[0], offset = parts[1];
  if ((bank & 0x7F) >= 0x20 || offset < 0x8000) return false;
  address = bank << 16 | offset;
  return true;
}

int cmd_pack(const char* in, const char* out) {
  std::vector<uint8_t> data;
  std::string error;
  if (!read_file(in, k_pack_max_unpacked, data, error)) return fail("cannot read %s: %s", in, error.c_str());
  if (data.size() > k_pack_max_unpacked)
    return fail("%s is larger than 65536 bytes, the most one block can hold", in);
  std::vector<uint8_t> packed;
  pack_block(data.data(), data.size(), packed);
  if (!write_file(out, packed)) return fail("cannot write %s: %s", out, std::strerror(errno));
  std::printf("packed %zu bytes into %zu bytes\n", data.size(), packed.size());
  return 0;
}

int unpack_and_write(const uint8_t* src, size_t avail, const std::string& where, const char* input_end,
                     const char* out) {
  std::vector<uint8_t> data;
  PackUnpackResult r = pack_unpack(src, avail, data);
  if (r.status != k_unpack_ok) {
    std::string what = r.status == k_unpack_truncated ? std::string("the block runs past the end of ") + input_end
                                                      : pack_unpack_status_text(r.status);
    char at[32];
    std::snprintf(at, sizeof at, " (command at block byte %zu)", r.fault_at);
    return fail("%s: %s", where.c_str(), (what + at).c_str());
  }
  if (!write_file(out, data)) return fail("cannot write %s: %s", out, std::strerror(errno));
  std::printf("unpacked %zu bytes into %zu bytes\n", r.packed_size, data.size());
  return 0;
}

int cmd_unpack(const char* in, const char* out) {
  std::vector<uint8_t> data;
  std::string error;
  // A block can never be longer than its output plus one command byte in 63 and its end.
  if (!read_file(in, 2 * k_pack_max_unpacked, data, error)) return fail("cannot read %s: %s", in, error.c_str());
  return unpack_and_write(data.data(), data.size(), in, "the file", out);
}

int cmd_unpack_rom(const char* cart_path, const char* address_text, const char* out) {
  uint32_t address = 0;
  if (!parse_address(address_text, address))
    return fail("bad address \"%s\": expected a cartridge address like 96:EE52 (bank $00-$1F or $80-$9F, "
                "offset $8000-$FFFF)", address_text);
  std::vector<uint8_t> image;
  std::string error;
  if (!read_file(cart_path, k_cart_size + k_copier_header, image, error))
    return fail("cannot read %s: %s", cart_path, error.c_str());
  // As the game's loader does: a copier header is there when the size is 512 past a
  // multiple of 1,024.
  size_t header = image.size() % 1024 == k_copier_header ? k_copier_header : 0;
  if (image.size() - header != k_cart_size)
    return fail("%s is not a cartridge image (expected 1048576 bytes, or 1049088 with a 512-byte copier header)",
                cart_path);
  const uint8_t* rom = image.data() + header;
  uint32_t bank = (address >> 16) & 0x7F, offset = address & 0xFFFF;
  size_t start = size_t(bank) * 0x8000 + (offset - 0x8000);
  // The game's decoder wraps at the bank's end into work memory, so a block must end
  // inside its bank.
  size_t avail = 0x10000 - offset;
  char where[32];
  std::snprintf(where, sizeof where, "%02X:%04X", address >> 16, offset);
  return unpack_and_write(rom + start, avail, where, "its bank", out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "pack") == 0) return cmd_pack(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "unpack") == 0 && std::strcmp(argv[2], "--rom") != 0)
    return cmd_unpack(argv[2], argv[3]);
  if (argc == 6 && std::strcmp(argv[1], "unpack") == 0 && std::strcmp(argv[2], "--rom") == 0)
    return cmd_unpack_rom(argv[3], argv[4], argv[5]);
  std::fputs(k_usage, stderr);
  return 1;
}
