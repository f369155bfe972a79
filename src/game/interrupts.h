// The game's interrupt dispatch as the host plays it: no interrupt ever fires; once a
// refresh the host calls run_nmi_dispatch (game/game_api.h), which reads the long jumps
// the game has written into game memory, recognises the handler installed, and calls
// the converted handler, followed by the chain of raster handlers the game would have
// taken in that refresh.
#pragma once
#include <cstdint>

// The handlers the vector at $0000 can name.
inline constexpr uint32_t k_general_nmi = 0x808807;
inline constexpr uint32_t k_race_nmi = 0x858377;
inline constexpr uint32_t k_race_wrapper_nmi = 0x838623;
inline constexpr uint32_t k_vs_race_nmi = 0x839721;
inline constexpr uint32_t k_split_race_nmi = 0x858AF2;
// The raster handler the boot installs.
inline constexpr uint32_t k_general_irq = 0x8089B2;
// The general handler's sub-handlers are offsets in bank $80, selected by the word at
// $0008; its plain tail is the one the boot installs.
inline constexpr uint32_t k_general_bank = 0x800000;
inline constexpr uint16_t k_sub_tail = 0x8934;

// The raster chain of the VS and split races: the handlers the game chains through the
// IRQ target's offset at $0005 during one refresh. Each handler writes the next target
// (and line) itself, as on the console.
struct RasterChain {
  uint16_t band, split, band2;   // IRQ target offsets
  void (*full)();                // the NMI part
  void (*on_band)();
  void (*on_split)();
  void (*on_band2)();
  const char* overflow;          // the message when a refresh needs more than 128 calls
};
inline constexpr int k_raster_calls_max = 128;
void interrupt_run_raster_chain(const RasterChain& chain);
