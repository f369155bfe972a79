// Game-memory locations that the whole game shares, whatever screen runs: the top-level
// flow's words, the persistent block that survives a console reset, and the
// championship records (bank $7E).
#pragma once
#include <cstdint>

#include "host/game_memory.h"

namespace boot_ram {
inline constexpr RamWord game_frame_counter{0x0024};  // raised by the game's refresh handlers
inline constexpr RamByte race_flags{0x0026};          // bit 4: the race is paused

// The game's random state: 32 bits, low word first.
inline constexpr uint32_t k_rng_state = 0x0110;
inline constexpr RamWord scratch_word{0x0114};        // sums and counters of the moment

// Each screen reuses these for its own purposes; they are cleared between screens.
inline constexpr uint32_t k_dp_scratch = 0x0114;
inline constexpr uint32_t k_dp_scratch_size = 128;
inline constexpr uint32_t k_screen_work = 0x0D00;
inline constexpr uint32_t k_screen_work_size = 256;

// The persistent block: settings and championship progress. A reset keeps it, and a
// copy high in memory, each with a check word, tells a warm start from a cold one.
inline constexpr RamWord check_word{0x0366};
inline constexpr uint32_t k_sealed_block = 0x0366;        // check word and block together
inline constexpr uint32_t k_sealed_block_size = 122;
inline constexpr uint32_t k_persistent_block = 0x0368;
inline constexpr uint32_t k_persistent_block_size = 120;
inline constexpr uint32_t k_backup_block = 0xFA3B;        // a copy of the sealed block
inline constexpr RamWord backup_check_word{0xFA3B};
inline constexpr uint16_t k_check_key = 0x7645;

inline constexpr RamWord last_system{0x0368};             // system of the race last started
inline constexpr uint32_t k_championship_start = 0x0368;  // reset at each new championship
inline constexpr uint32_t k_championship_start_size = 22;
inline constexpr RamWord shop_cursor{0x036C};

// A player's championship record. Money is eight BCD digits, low word first, so the
// screens print it without dividing; the place and bonus bits of the last race follow.
struct ChampPlayer {
  uint32_t base;
  RamWord money_lo() const { return RamWord{base}; }
  RamWord money_hi() const { return RamWord{base + 2}; }
  RamByte part_level(uint32_t k) const { return RamByte{base + k}; }
  RamWord place() const { return RamWord{base + 26}; }   // bit 15: out of the places
  RamWord bonus() const { return RamWord{base + 29}; }   // one bit per bonus award
};
inline constexpr uint32_t k_player_record_size = 15;
inline constexpr ChampPlayer player1{0x038E};
inline constexpr ChampPlayer player2{0x03BD};
inline constexpr uint16_t k_place_out = 0x8000;
// The part levels the shop-unlock cheat raises, as offsets into a record.
inline constexpr uint32_t k_cheat_part_levels[4] = {10, 11, 12, 14};

inline constexpr RamWord game_mode{0x03DC};
inline constexpr uint16_t k_mode_race_kind = 0x0003;      // 0 championship, 1 split screen, 2 VS
inline constexpr uint16_t k_mode_series = 0x000F;         // 2 here: the VS series
inline constexpr uint16_t k_mode_players = 0x00F0;        // $10 one player, $30 two
inline constexpr uint16_t k_mode_level = 0x0300;
inline constexpr uint16_t k_mode_level_one = 0x0100;
inline constexpr uint16_t k_mode_later_system = 0x1000;   // entered past the first system
inline constexpr uint16_t k_mode_demo = 0x2000;
inline constexpr uint16_t k_mode_password = 0x4000;       // keep the championship a password restored
inline constexpr uint16_t k_mode_credits = 0x8000;

inline constexpr RamWord cheat_bits{0x03E2};
inline constexpr uint16_t k_cheat_never_fail = 0x0001;
inline constexpr uint16_t k_cheat_shop_parts = 0x0002;

inline constexpr RamWord current_track{0x0444};   // championship list entry (255: done); VS race index
inline constexpr uint32_t k_car_order = 0x0446;   // the 20 cars' order
inline constexpr RamWord car_order_first{0x0446}; // $FFFF: the race was abandoned from the pause menu
inline constexpr uint32_t k_car_count = 20;
inline constexpr uint32_t k_system_points = 0x041C;   // 20 words, cleared when a system is judged
inline constexpr RamByte cold_boot{0x045A};       // $FF: the defaults were restored at boot
inline constexpr RamWord race_track{0x047B};      // track of the race about to run
inline constexpr RamByte race_track_hi{0x047C};
inline constexpr RamByte demo_race{0x047D};       // $FF while the attract race runs

inline constexpr uint32_t k_standings = 0x0D00;   // car numbers, best first (words)
inline constexpr RamByte results_kind{0x1B38};    // $FF: the last screen of a VS series
}  // namespace boot_ram
