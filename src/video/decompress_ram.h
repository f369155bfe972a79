// The block decoder's cells in game memory. The console routine kept its working values
// in the direct page, whose base D the caller chooses (nearly always $0100), and the
// queued variant hands its result to the refresh interrupt through an upload slot in
// the same page. Later screens and save states read these cells, so they are kept
// exactly where the console kept them.
#pragma once
#include <cstdint>

#include "host/game_memory.h"

struct DecompressCells {
  uint16_t d;   // direct-page base, an offset in bank $7E

  RamWord at(uint16_t offset) const { return RamWord{uint16_t(d + offset)}; }

  // Working cells of the decoder.
  RamWord cleared() const { return at(0x00); }                        // 0 from the start
  RamByte dest_bank() const { return RamByte{uint16_t(d + 0x02)}; }   // bank written to
  RamWord source() const { return at(0x04); }        // command being decoded; at the end its zero
  RamWord literal_words() const { return at(0x08); } // words left in the literal run
  RamWord work() const { return at(0x0A); }          // step / copy offset; at the end the output end

  // The upload slot the refresh interrupt drains (`queue_unpacked_upload`).
  RamWord unpack_to() const { return at(0x5E); }     // offset in $7F the block is unpacked to
  RamWord slot_count() const { return at(0x64); }    // bytes still to upload; 0 = slot free
  RamWord slot_source() const { return at(0x66); }
  RamWord slot_bank() const { return at(0x68); }
  RamWord slot_vram() const { return at(0x6A); }     // VRAM word address
};
