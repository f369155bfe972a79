// Our packer for the cartridge's block format, and a strict buffer-to-buffer unpacker
// for tools. The game's own decoder (src/video/decompress.h) works on the console's
// buses instead and never fails; this one refuses what the game would misread.
//
// A block is a run of commands, each a command byte K and its operands:
//   $00 end · $01-$3F literal of K bytes · $40-$4F byte delta run · $50-$5F word delta
//   run · $60-$6F byte repeat · $70-$7F word repeat · $80-$BF short copy (3 bytes,
//   distance 3-66) · $C0-$DF middle copy (4-11 bytes, distance 3-1026, one operand)
//   · $E0-$FF long copy (5-260 bytes, distance 3-8194, two operands).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The decoder keeps 16-bit output offsets, so a block never holds more than this.
inline constexpr size_t k_pack_max_unpacked = 65536;

// Packs `size` bytes (0 to 65,536) into one block ending with its end command. Every
// run and copy reads only bytes of the block itself, so the block unpacks to the same
// bytes whatever the destination held before. Deterministic: equal input, equal output.
// Returns false only when `size` is too large.
bool pack_block(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
inline std::vector<uint8_t> pack_block(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  pack_block(data.data(), data.size(), out);
  return out;
}

enum PackUnpackStatus {
  k_unpack_ok = 0,
  k_unpack_truncated,      // the block runs past the end of its input
  k_unpack_reaches_back,   // a run or copy reads before the start of the output
  k_unpack_too_long,       // more than 65,536 bytes of output
};

struct PackUnpackResult {
  int status = k_unpack_ok;
  size_t packed_size = 0;   // bytes of the block, its end command included (when ok)
  size_t fault_at = 0;      // source offset of the command at fault (when not ok)
};

// Unpacks the block at the start of `src` (at most `avail` bytes may be read) into `out`.
PackUnpackResult pack_unpack(const uint8_t* src, size_t avail, std::vector<uint8_t>& out);
const char* pack_unpack_status_text(int status);
