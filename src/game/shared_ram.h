// Game-memory locations the whole game shares, whatever screen runs (bank $7E unless
// written $7F:), sorted by address: the interrupt vectors, the pads, the refresh
// counters and flags, the upload queue, the fades, the players' race records, the
// persistent block, the top-level words, the sound block and the race's car table.
//
// Each is named here once. An area's own header names its scratch (below $2000 most
// locations are reused by each screen for its own purposes) and refers to these names
// instead of repeating their numbers.
#pragma once
#include <cstdint>

#include "host/game_memory.h"

namespace shared_ram {

// ---- $0000: the vectors the game installs: long jumps to its current handlers ----
inline constexpr uint8_t k_long_jump = 0x5C;
inline constexpr RamByte nmi_opcode{0x0000};
inline constexpr RamLong nmi_target{0x0001};
inline constexpr RamByte irq_opcode{0x0004};
inline constexpr RamWord irq_offset{0x0005};       // selects the raster handler
inline constexpr RamByte irq_bank{0x0007};
inline constexpr RamWord nmi_sub_target{0x0008};   // which part of the current handler runs

// ---- $000C: the pads as the game keeps them: for each the buttons held at the last
// read and the buttons pressed since, which stay marked until the game clears them ----
struct PadSlot {
  RamWord held;
  RamWord pressed;
};
inline constexpr PadSlot pad1{RamWord{0x000C}, RamWord{0x000E}};
inline constexpr PadSlot pad2{RamWord{0x0010}, RamWord{0x0012}};
inline constexpr PadSlot pad3{RamWord{0x0014}, RamWord{0x0016}};
inline constexpr PadSlot pad4{RamWord{0x0018}, RamWord{0x001A}};
// The multitap's fifth position: never a pad here, so it always reads as absent.
inline constexpr PadSlot pad5{RamWord{0x001C}, RamWord{0x001E}};
// The multitap pair just read, with bit 0 set for an absent pad.
inline constexpr RamWord tap_first{0x0020};
inline constexpr RamWord tap_second{0x0022};

inline constexpr RamWord frame_counter{0x0024};    // one more at every refresh handler's tail
// Bit 0 upload the colour shadow, bit 1 the sprite shadow, bit 2 leave the pads alone,
// bit 4 the race is paused.
inline constexpr RamWord work_flags{0x0026};
inline constexpr uint16_t k_upload_colours = 0x01;
inline constexpr uint16_t k_upload_sprites = 0x02;
inline constexpr uint16_t k_skip_pads = 0x04;
inline constexpr uint16_t k_race_paused = 0x10;

// ---- $0028: the upload queue: 32 entries in four parallel word arrays, indexed by a
// byte offset that steps by 2 and wraps with $3F. Equal indices mean empty, so a queue
// holding 32 entries reads as empty ----
inline constexpr RamWord queue_write{0x0028};      // pushing also clears its high byte ($0029)
inline constexpr RamWord queue_read{0x002A};
inline constexpr RamWord upload_budget{0x002C};    // bytes the refresh interrupt may still send
inline constexpr uint32_t k_queue_count = 0x1900;
inline constexpr uint32_t k_queue_source = 0x1940;
inline constexpr uint32_t k_queue_bank = 0x1980;   // low byte used
inline constexpr uint32_t k_queue_vram = 0x19C0;
inline RamWord queue_count(uint32_t i) { return RamWord{k_queue_count + i}; }
inline RamWord queue_source(uint32_t i) { return RamWord{k_queue_source + i}; }
inline RamWord queue_bank(uint32_t i) { return RamWord{k_queue_bank + i}; }
inline RamWord queue_vram(uint32_t i) { return RamWord{k_queue_vram + i}; }

// ---- $005A: the race clock, one byte each ----
inline constexpr RamByte clock_hundredths{0x005A};
inline constexpr RamByte clock_seconds{0x005B};
inline constexpr RamByte clock_minutes{0x005C};

inline constexpr RamWord race_frame_flags{0x00B8};      // bit 0 a frame waits, bit 2 redraw the HUD
inline constexpr uint16_t k_frame_waits = 0x01;
inline constexpr uint16_t k_hud_redraw = 0x04;
inline constexpr RamWord race_refresh_counter{0x00BA};  // one more at every race handler's tail

// The game's random state: 32 bits, low word first.
inline constexpr uint32_t k_rng_state = 0x0110;

// A fade: step, target and brightness in 8.8 fixed point (the high byte is the display
// brightness). The race's at $0146, the screen's at $0196.
struct Fade {
  uint32_t at;
  RamWord step() const { return RamWord{at}; }
  RamWord target() const { return RamWord{at + 2}; }
  RamWord brightness() const { return RamWord{at + 4}; }
};
inline constexpr Fade race_fade{0x0146};
inline constexpr Fade screen_fade{0x0196};

// ---- $0200: a player's race record, 179 bytes: player 1's at $0200, player 2's at
// $02B3 ----
struct PlayerRecord {
  uint32_t base;
  // The lateral road position twice: a 32-bit copy the projection reads, and the value
  // the car moves (signed).
  constexpr RamDword lateral_copy() const { return RamDword{base + 0x00}; }
  constexpr RamWord lateral_copy_lo() const { return RamWord{base + 0x00}; }
  constexpr RamWord lateral_copy_hi() const { return RamWord{base + 0x02}; }
  constexpr RamDword lateral() const { return RamDword{base + 0x04}; }
  constexpr RamWord lateral_word() const { return RamWord{base + 0x06}; } // the lateral value's whole part
  constexpr RamWord edge_slope() const { return RamWord{base + 0x08}; }   // the edge handler's second result
  constexpr RamDword fork_field() const { return RamDword{base + 0x0A}; } // the road shift's correction
  constexpr RamDword speed_long() const { return RamDword{base + 0x12}; } // the second speed value
  constexpr RamWord speed() const { return RamWord{base + 0x13}; }        // its whole part
  constexpr RamWord steering() const { return RamWord{base + 0x21}; }     // signed angle
  // The distance along the track, 32-bit: the fraction of a row in its low byte, the
  // row in the word above it.
  constexpr RamDword distance() const { return RamDword{base + 0x25}; }
  constexpr RamByte row_fraction() const { return RamByte{base + 0x25}; }
  constexpr RamWord row() const { return RamWord{base + 0x26}; }
  constexpr RamWord fraction_word() const { return RamWord{base + 0x25}; } // the fraction, then the row's low byte
  constexpr RamWord curve_scroll_kept() const { return RamWord{base + 0x29}; }  // last frame's curve scroll
  constexpr RamWord camera_height() const { return RamWord{base + 0x37}; }  // the track's camera height over the road
  // The distance last expanded into the road ring: the fraction x 256, then the row.
  constexpr RamWord expanded_fraction() const { return RamWord{base + 0x3C}; }
  constexpr RamWord expanded_row() const { return RamWord{base + 0x3E}; }
  constexpr RamWord road_offset() const { return RamWord{base + 0x42}; }    // main road's line offset (lifts its bottom when negative)
  constexpr RamWord sound_flags() const { return RamWord{base + 0x44}; }    // bit 0: engine volume, bit 2: engine pitch by distance
  // Where in bank $7E the car's colours are kept: the race sends them from there (or
  // from the cartridge's block) to colour 241.
  constexpr RamWord car_colours() const { return RamWord{base + 0x4A}; }
  // The car's motion and its meetings with the track objects.
  constexpr RamDword speed_table() const { return RamDword{base + 0x0E}; } // what the car table's speed takes
  constexpr RamWord speed_at_0f() const { return RamWord{base + 0x0F}; }   // the speed x 256, for the damage
  constexpr RamWord speed_word() const { return RamWord{base + 0x10}; }
  constexpr RamWord second_speed() const { return RamWord{base + 0x14}; }
  constexpr RamDword speed32() const { return RamDword{base + 0x16}; }
  constexpr RamWord speed32_word() const { return RamWord{base + 0x16}; }
  constexpr RamWord hit_state() const { return RamWord{base + 0x1A}; }     // 2/3 hit on the left/right, 6 bumped
  constexpr RamWord slide() const { return RamWord{base + 0x1C}; }         // sideways slide after a hit
  constexpr RamWord sound_wait() const { return RamWord{base + 0x23}; }
  constexpr RamDword moved() const { return RamDword{base + 0x2D}; }       // distance moved this frame
  constexpr RamWord message() const { return RamWord{base + 0x33}; }
  constexpr RamWord flags() const { return RamWord{base + 0x44}; }         // bit 0 driven, bit 1 keep left of the car ahead, bit 5 spinning
  constexpr RamWord prize_0248() const { return RamWord{base + 0x48}; }
  constexpr RamByte nitro_count() const { return RamByte{base + 0x4E}; }
  constexpr RamDword fuel() const { return RamDword{base + 0x56}; }
  constexpr RamWord damage() const { return RamWord{base + 0x5A}; }
  constexpr RamByte zone() const { return RamByte{base + 0x53}; }          // 1 refuel, 2 repair, 3 boost, 4 spin stop
  constexpr RamWord spin_row() const { return RamWord{base + 0x5E}; }
  constexpr RamByte bonus_bits() const { return RamByte{base + 0x7C}; }    // bit 3 lost on a hit
  constexpr RamWord bump_time() const { return RamWord{base + 0x7E}; }
  constexpr RamByte zone_at() const { return RamByte{base + 0xB1}; }       // the zone's lateral / 16
  constexpr RamByte zone_width() const { return RamByte{base + 0xB2}; }
  // What the race's sprites read and keep in the record.
  constexpr RamWord lateral_step() const { return RamWord{base + 0x0C}; }  // the object walk's lateral step per row
  constexpr RamWord nitro_timer() const { return RamWord{base + 0x31}; }
  constexpr RamWord laps_done() const { return RamWord{base + 0x35}; }
  constexpr RamByte picture() const { return RamByte{base + 0x3B}; }       // the car's picture state
  constexpr RamWord target_car() const { return RamWord{base + 0x81}; }    // nearest car drawn ahead (negative: none)
  constexpr RamWord target_slot() const { return RamWord{base + 0x83}; }   // its projected slot + 2
  constexpr RamWord marker_x() const { return RamWord{base + 0x8B}; }      // the target marker, eased toward the car
  constexpr RamWord marker_y() const { return RamWord{base + 0x8D}; }
  constexpr RamWord target_scale() const { return RamWord{base + 0x93}; }
  // The car's own model: engine, gearbox, items and picture.
  constexpr RamWord revs() const { return RamWord{base + 0x17}; }           // the speed's middle word
  constexpr RamWord speed_whole() const { return RamWord{base + 0x18}; }
  constexpr RamByte pitch_step() const { return RamByte{base + 0x1E}; }
  constexpr RamWord gear() const { return RamWord{base + 0x1F}; }
  constexpr RamWord gear_ratio() const { return RamWord{base + 0x2B}; }
  constexpr RamWord picture_word() const { return RamWord{base + 0x3A}; }  // high byte: the car's picture
  constexpr RamWord squeal() const { return RamWord{base + 0x46}; }
  constexpr RamWord zone_ping() const { return RamWord{base + 0x4C}; }
  constexpr RamByte item_count(uint32_t item) const { return RamByte{base + 0x4E + item}; }
  constexpr RamWord item3_word() const { return RamWord{base + 0x51}; }
  constexpr RamWord fuel_units() const { return RamWord{base + 0x58}; }   // the fuel's whole units
  constexpr RamWord selected_count() const { return RamWord{base + 0x5C}; }
  constexpr RamWord spin_speed() const { return RamWord{base + 0x70}; }
  constexpr RamWord spin_floor() const { return RamWord{base + 0x72}; }
  constexpr RamByte charge() const { return RamByte{base + 0x80}; }        // item 2's
  constexpr RamWord loss_kept() const { return RamWord{base + 0x95}; }     // the gear's loss factor at the last change
  constexpr RamWord beep() const { return RamWord{base + 0x97}; }
  constexpr RamWord row_offset_kept() const { return RamWord{base + 0x9C}; }
  constexpr RamWord row_offset() const { return RamWord{base + 0x9E}; }    // the road's offset at the car's row
};
inline constexpr uint32_t k_player_record_bytes = 179;
inline constexpr PlayerRecord player1{0x0200};
inline constexpr PlayerRecord player2{0x02B3};

// ---- $0366: the persistent block: settings and championship progress. A reset keeps
// it, and a copy high in memory, each with a check word, tells a warm start from a
// cold one ----
inline constexpr RamWord check_word{0x0366};
inline constexpr uint32_t k_sealed_block = check_word.index;   // check word and block together
inline constexpr uint32_t k_sealed_block_size = 122;
inline constexpr uint32_t k_persistent_block = 0x0368;
inline constexpr uint32_t k_persistent_block_size = 120;
inline constexpr uint16_t k_check_key = 0x7645;

inline constexpr RamWord last_system{0x0368};             // system of the race last started
inline constexpr uint32_t k_championship_start = last_system.index;   // reset at each new championship
inline constexpr uint32_t k_championship_start_size = 22;
inline constexpr RamWord shop_cursor{0x036C};

// A player's championship record. Money is eight BCD digits, low word first, so the
// screens print it without dividing; the place and bonus bits of the last race follow.
struct ChampPlayer {
  uint32_t base;
  // The name comes first in the player's block: up to 13 characters and a zero.
  uint32_t name() const { return base - 16; }
  RamWord money_lo() const { return RamWord{base}; }
  RamWord money_hi() const { return RamWord{base + 2}; }
  constexpr RamByte part_level(uint32_t k) const { return RamByte{base + k}; }
  RamWord place() const { return RamWord{base + 26}; }   // bit 15: out of the places
  RamWord bonus() const { return RamWord{base + 29}; }   // one bit per bonus award
};
inline constexpr uint32_t k_player_record_size = 15;
inline constexpr ChampPlayer champ1{0x038E};
inline constexpr ChampPlayer champ2{0x03BD};
inline constexpr uint16_t k_place_out = 0x8000;
// The part levels the shop-unlock cheat raises, as offsets into a record.
inline constexpr uint32_t k_cheat_part_levels[4] = {10, 11, 12, 14};

inline constexpr RamWord game_mode{0x03DC};
// The options screen's idle count: refreshes left before the attract race; every menu
// sound (someone is at the pads) sets it back.
inline constexpr RamWord options_idle_count{0x0D7E};
inline constexpr uint16_t k_options_idle = 2700;
inline constexpr uint16_t k_mode_race_kind = 0x0003;      // 0 championship, 1 split screen, 2 VS
inline constexpr uint16_t k_mode_series = 0x000F;         // 2 here: the VS series
inline constexpr uint16_t k_mode_players = 0x00F0;        // $10 one player, $30 two
inline constexpr uint16_t k_mode_level = 0x0300;
inline constexpr uint16_t k_mode_level_one = 0x0100;
inline constexpr uint16_t k_mode_later_system = 0x1000;   // entered past the first system
inline constexpr uint16_t k_mode_demo = 0x2000;
inline constexpr uint16_t k_mode_password = 0x4000;       // keep the championship a password restored
inline constexpr uint16_t k_mode_credits = 0x8000;

inline constexpr RamWord music_fade{0x03E0};              // -1 out, +1 in, 0 none

inline constexpr RamWord cheat_bits{0x03E2};
inline constexpr uint16_t k_cheat_never_fail = 0x0001;
inline constexpr uint16_t k_cheat_shop_parts = 0x0002;
inline constexpr uint16_t k_cheat_track_select = 0x0004;   // the race's track select

inline constexpr uint32_t k_system_points = 0x041C;   // 20 words, cleared when a system is judged
inline constexpr RamWord current_track{0x0444};       // championship list entry (255: done); VS race index
inline constexpr uint32_t k_car_order = 0x0446;       // the 20 cars' order
inline constexpr RamWord car_order_first{k_car_order};   // $FFFF: the race was abandoned from the pause menu
inline constexpr uint32_t k_car_count = 20;
inline constexpr RamByte cold_boot{0x045A};           // $FF: the defaults were restored at boot

// ---- $045B: the sound block: what the game sends its sound driver once a refresh and
// the set being loaded ----
inline constexpr RamByte message_flags{0x045B};      // bit 0: a set is loading; bit 5: the engine sounds
inline constexpr RamByte master_volume{0x045C};      // 0..127, moved by the music fade
inline constexpr RamByte music_volume{0x045D};
inline constexpr RamByte effects_volume{0x045E};
inline constexpr RamByte song_request{0x045F};       // a song number, $FF for none
inline constexpr RamByte engine_voice{0x0460};       // voice in bits 0-2, volume in bits 3-7
inline constexpr RamWord engine_pitch{0x0461};       // low byte, then the high 7 bits
// The effect request and its volume factor form one word, as do the two voice bytes.
inline constexpr RamWord effect_word{0x0463};
inline constexpr RamByte effect_request = effect_word.lo();   // 1..63, 0 for none
inline constexpr RamByte effect_factor = effect_word.hi();    // 255 for the menus
inline constexpr RamWord effect_value{0x0465};                // the race's request value: the voices in its high byte
inline constexpr RamByte effect_spare = effect_value.lo();    // not sent
inline constexpr RamByte effect_voices = effect_value.hi();   // bit k: voice k may play the effect
inline constexpr RamByte effect_voices_hi{0x0467};
inline constexpr RamWord second_effect_word{0x0468};          // never used by the game; must stay 0
inline constexpr RamByte second_effect = second_effect_word.lo();
inline constexpr RamByte message_byte12{0x0469};
inline constexpr RamByte message_byte14{0x046B};
inline constexpr RamByte message_byte13{0x046C};
inline constexpr RamWord messages_allowed{0x046D};   // $FFFF when the refresh may send, 0 while loading
inline constexpr RamWord loader_done{0x046F};
inline constexpr RamWord set_loaded{0x0471};
inline constexpr RamWord set_read_at{0x0473};        // into bank $86
inline constexpr RamWord sample_place{0x0475};       // next free sound-memory address

inline constexpr RamWord race_track{0x047B};      // track of the race about to run
inline constexpr RamByte demo_race{0x047D};       // $FF while the attract race runs

inline constexpr RamWord refreshes_last_frame{0x1E9E};   // refreshes the previous race frame took

// ---- $7F:0000: where the game unpacks a block before uploading or using it ----
inline constexpr uint32_t k_unpack_buffer = 0x10000;

// ---- $FA3B: the persistent block's backup copy ----
inline constexpr RamWord backup_check_word{0xFA3B};
inline constexpr uint32_t k_backup_block = backup_check_word.index;

// ---- $FAB5: the race's car table: 20 entries of 53 bytes ----
struct CarEntry {
  uint32_t base;
  // The distance along the track, 32-bit: the fraction of a row in its low byte, the
  // row in the word above it.
  constexpr RamDword distance() const { return RamDword{base + 0}; }
  constexpr RamWord row() const { return RamWord{base + 1}; }
  constexpr RamDword lateral() const { return RamDword{base + 4}; }
  constexpr RamWord lateral_word() const { return RamWord{base + 6}; }
  constexpr RamWord height() const { return RamWord{base + 10}; }          // against the objects' heights
  constexpr RamWord handler() const { return RamWord{base + 16}; }         // byte offset into the car handlers
  constexpr RamWord drawn() const { return RamWord{base + 18}; }           // $FFFF: not drawn yet this frame
  constexpr RamDword speed_long() const { return RamDword{base + 20}; }
  constexpr RamWord speed() const { return RamWord{base + 22}; }           // rows x 256 a refresh
  constexpr RamWord followed() const { return RamWord{base + 24}; }        // table offset of the car ahead
  constexpr RamWord lap() const { return RamWord{base + 30}; }
  constexpr RamWord cruise() const { return RamWord{base + 34}; }
  constexpr RamWord accel() const { return RamWord{base + 36}; }
  constexpr RamWord lateral_speed() const { return RamWord{base + 38}; }
  constexpr RamByte flags() const { return RamByte{base + 41}; }
  constexpr RamWord segment_at() const { return RamWord{base + 43}; }      // the car's segment record (bank $84)
  constexpr RamWord branch_end() const { return RamWord{base + 45}; }
  constexpr RamWord branch_extra() const { return RamWord{base + 47}; }
  constexpr RamWord extra_accel() const { return RamWord{base + 49}; }
  constexpr RamWord timer() const { return RamWord{base + 51}; }
  constexpr RamWord attribute() const { return RamWord{base + 28}; }       // the car sprites' tile attribute
};
// The car table's flags byte (offset 41).
inline constexpr uint8_t k_car_fork_passed = 0x80;
inline constexpr uint8_t k_car_following = 0x40;
inline constexpr uint8_t k_car_far_branch = 0x20;
inline constexpr uint8_t k_car_chosen = 0x10;
inline constexpr uint32_t k_car_table = 0xFAB5;
inline constexpr uint32_t k_car_entry_bytes = 53;
constexpr CarEntry car_entry(uint32_t car) { return CarEntry{k_car_table + car * k_car_entry_bytes}; }

}  // namespace shared_ram
