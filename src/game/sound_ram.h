// The game's sound block: what it sends its sound driver once a refresh, the set being
// loaded, the music fade and the menus' effect queue (bank $7E unless written $7F:).
#pragma once
#include "host/game_memory.h"

namespace sound_ram {
inline constexpr RamByte message_flags{0x045B};      // bit 0: a set is loading; bit 5: the engine sounds
inline constexpr RamByte master_volume{0x045C};      // 0..127, moved by the music fade
inline constexpr RamByte music_volume{0x045D};
inline constexpr RamByte effects_volume{0x045E};
inline constexpr RamByte song_request{0x045F};       // a song number, $FF for none
inline constexpr RamByte engine_voice{0x0460};       // voice in bits 0-2, volume in bits 3-7
inline constexpr RamWord engine_pitch{0x0461};       // low byte, then the high 7 bits
inline constexpr RamByte engine_pitch_lo{0x0461};
inline constexpr RamByte engine_pitch_hi{0x0462};
inline constexpr RamByte effect_request{0x0463};     // 1..63, 0 for none
inline constexpr RamWord effect_word{0x0463};        // request and volume factor together
inline constexpr RamByte effect_factor{0x0464};      // 255 for the menus
inline constexpr RamByte effect_spare{0x0465};       // not sent
inline constexpr RamWord effect_value{0x0465};       // the race's request value: the voices in its high byte
inline constexpr RamByte effect_voices{0x0466};      // bit k: voice k may play the effect
inline constexpr RamByte effect_voices_hi{0x0467};
inline constexpr RamByte second_effect{0x0468};      // never used by the game; must stay 0
inline constexpr RamWord second_effect_word{0x0468};
inline constexpr RamByte message_byte12{0x0469};
inline constexpr RamByte message_byte14{0x046B};
inline constexpr RamByte message_byte13{0x046C};
inline constexpr RamWord messages_allowed{0x046D};   // $FFFF when the refresh may send, 0 while loading
inline constexpr RamWord loader_done{0x046F};
inline constexpr RamWord set_loaded{0x0471};
inline constexpr RamWord set_read_at{0x0473};        // into bank $86
inline constexpr RamWord sample_place{0x0475};       // next free sound-memory address
inline constexpr RamWord attract_race{0x047C};       // negative in the attract race
inline constexpr RamWord race_track{0x047B};
inline constexpr RamWord music_fade{0x03E0};         // -1 out, +1 in, 0 none

// The current screen's effect requests, one byte each (the menus use 17 click, 18
// error, 19 confirm).
inline constexpr RamByte menu_request{0x01FB};
inline constexpr uint32_t k_request_places[4] = {0x01FB, 0x01FC, 0x02FB, 0x02FC};
inline constexpr uint32_t k_effect_queue = 0x1B30;   // 8 effect numbers
inline constexpr RamWord queue_write{0x1B24};
inline constexpr RamWord queue_read{0x1B26};
inline constexpr RamWord options_idle_count{0x0D7E}; // refreshes before the attract race

// The race's engine sound.
inline constexpr RamWord car_speed{0x0213};
inline constexpr RamWord race_sound_flags{0x0244};   // bit 0: engine volume, bit 2: engine pitch by distance
inline constexpr RamWord car_row{0x0226};
inline constexpr RamWord leader_row{0xFAB6};
inline constexpr RamWord engine_pitch_word{0x4E2D};
inline constexpr RamByte engine_volume{0x4E35};
inline constexpr RamByte engine_volume_hi{0x4E36};
inline constexpr RamWord refreshes_last_frame{0x1E9E};

// The loader's work area: the unpacked upload list, and the sample directory it builds.
inline constexpr uint32_t k_work = 0x10000;          // $7F:0000
inline constexpr RamWord directory_count{0x10000};
inline constexpr RamWord directory_address{0x10002};
}  // namespace sound_ram
