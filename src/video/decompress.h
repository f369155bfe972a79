// The game's block decoder: unpacks the cartridge's compressed tiles, maps and tables
// (literal runs, byte and word runs, delta runs and back-references) into game memory.
//
// The source is read by bus address (cartridge, game memory or its low mirror) and the
// destination is one bank; both offsets are 16-bit and wrap inside their banks. Only
// game memory is written (banks $7E/$7F and the low mirror); writes that would land in
// the cartridge are dropped, and runs and copies read back from the destination bank
// as the console's bus shows it. There is no length and no check: a block ends at its
// zero command.
#pragma once
#include <cstdint>

// Unpacks one block and returns the bytes produced (16-bit: 0 stands for 65,536). The
// working cells at D+$00..D+$0A are left as the console left them. `end_offset`, when
// given, receives the source offset just past the block's zero byte.
uint16_t decompress(uint32_t d, uint32_t source_bank, uint32_t source_offset, uint32_t dest_bank,
                    uint32_t dest_offset, uint16_t* end_offset);
// The same with the arguments at the widths the console passed them.
uint16_t decompress_near(uint16_t d, uint8_t source_bank, uint16_t source_offset, uint8_t dest_bank,
                         uint16_t dest_offset, uint16_t* end_offset);

// Unpacks a block into bank $7F at the offset held at D+$5E and hands it to the refresh
// interrupt through the upload slot at D+$64..D+$6A, for upload to VRAM word `vram`.
// Waits for refreshes first while the previous block is still being uploaded. Returns
// the bytes produced.
uint16_t queue_unpacked_upload(uint16_t d, uint8_t source_bank, uint16_t source_offset, uint16_t vram,
                               uint16_t* end_offset);
