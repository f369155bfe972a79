// The game's interrupt dispatch as the host plays it: no interrupt ever fires; once a
// refresh the host calls run_nmi_dispatch (game/game_api.h), which reads the long jumps
// the game has written into game memory, recognises the handler installed, and calls
// the converted handler, followed by the chain of raster handlers the game would have
// taken in that refresh.
#pragma once
#include <cstdint>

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
