#include "game/sound.h"

#include <algorithm>

#include "cartridge/rom.h"
#include "game/boot_ram.h"
#include "game/sound_ram.h"
#include "host/game_memory.h"
#include "game/platform.h"

using namespace sound_ram;

namespace {

constexpr uint32_t k_driver = 0x86E478;      // the driver, packed
constexpr uint32_t k_set_table = 0x86EFAB;   // 16-bit pointers to the eight sets, bank $86
constexpr uint32_t k_set_bank = 0x860000;

// The console's loader waited for the refresh handler to count a refresh, so that each
// upload step goes out right after a message.
void wait_next_refresh() {
  uint16_t seen = frame_counter;
  while (frame_counter == seen) platform_wait_vblank();
}

void wait_driver_ready() {
  while (!sound_is_ready()) platform_wait_vblank();
}

uint16_t set_word(uint16_t offset) { return bus_rd16(k_set_bank | offset); }
uint8_t set_byte(uint16_t offset) { return bus_rd8(k_set_bank | offset); }

// Unpacks a block into $7F:0000, the loader's work area.
void unpack_to_work(unsigned dp, uint32_t address) {
  decompress(dp, (address >> 16) & 0xFF, address & 0xFFFF, 0x7F, 0x0000, nullptr);
}

// The bytes of a bank, the most a list of the loader's can span: its offsets are 16-bit,
// so a list that has not ended within its bank only goes round it again.
constexpr uint32_t k_bank_bytes = 0x10000;

// An upload list is read with 16-bit offsets in its bank, which may cross $FFFF; its
// entries and the zero count after them fit the bank. A count that carries the walk
// past that (a count of $FFFC comes back to the same entry) is refused before its block
// goes anywhere.
template <typename Block>
void walk_upload_list(uint32_t address, Block block) {
  uint32_t bank = address & 0xFF0000;
  uint16_t at = uint16_t(address);
  uint32_t walked = 0;
  for (;;) {
    uint16_t count = bus_rd16(bank | at);
    if (count == 0) return;
    if (walked + 4 + count + 2 > k_bank_bytes)
      port_fatalf("sound: an upload list's count runs past its block ($%04X at $%02X:%04X)", unsigned(count),
                  unsigned(bank >> 16), unsigned(at));
    uint16_t dest = bus_rd16(bank | uint16_t(at + 2));
    block(dest, bank | uint16_t(at + 4), count);
    walked += 4 + count;
    at = uint16_t(at + 4 + count);
  }
}

}  // namespace

// ---- the driver and the sets --------------------------------------------------------

void sound_boot(unsigned dp) {
  messages_allowed = 0;
  second_effect = 0;
  message_byte12 = 0;
  message_flags = 0;
  master_volume = 0;
  music_volume = 0;
  song_request = 0;
  effect_request = 0;
  effect_factor = 0;
  unpack_to_work(dp, zorvek_rom(k_driver));
  sound_boot_begin();
  sound_boot_upload(ram_bus_address(k_work));
  sound_boot_start();
  sound_clear_ports();
  wait_driver_ready();
  messages_allowed = 0xFFFF;
}

void sound_boot_upload(uint32_t address) { walk_upload_list(address, sound_boot_block); }

void sound_upload_list(uint32_t address) {
  sound_upload_begin();
  walk_upload_list(address, sound_upload_block);
  sound_upload_end();
}

void sound_load_set(unsigned dp, unsigned set) {
  messages_allowed = 0;
  message_flags = 1;
  set_loaded = uint16_t(set);
  set_read_at = rom_word(k_set_table + 2 * set);
  engine_pitch = 0x4000;

  // The packed blocks: each unpacks into an upload list of songs, instruments or data.
  for (uint32_t entries = 0;; entries++) {
    if (entries == k_bank_bytes / 4) port_fatalf("sound_load_set: set %u's block list runs past its bank", set);
    uint16_t at = set_read_at;
    uint16_t address = set_word(at);
    if (address == 0) break;
    unpack_to_work(dp, uint32_t(set_byte(uint16_t(at + 2))) << 16 | address);
    wait_next_refresh();
    sound_send_message();
    sound_upload_list(ram_bus_address(k_work));
    set_read_at = uint16_t(at + 4);
  }

  uint16_t end = set_read_at;
  if (set_byte(uint16_t(end + 2)) != 0 || set_byte(uint16_t(end + 3)) != 0)
    port_fatal("sound_load_set: uncompressed blocks ($86:DE6F)");
  uint16_t directory = set_word(uint16_t(end + 4));
  directory_address = directory;
  directory_count = 0;

  // The samples go right after the directory, which has room up to the highest slot.
  uint16_t list = uint16_t(end + 6);
  unsigned highest = 0, samples = 0;
  for (uint16_t e = list; set_word(e) != 0; e = uint16_t(e + 8), samples++) {
    if (samples == k_bank_bytes / 8) port_fatalf("sound_load_set: set %u's sample list runs past its bank", set);
    highest = std::max(highest, unsigned(set_word(uint16_t(e + 6))));
  }
  sample_place = uint16_t(directory + 4 * highest + 4);

  uint16_t e = list;
  for (unsigned n = 0; n < samples; n++, e = uint16_t(e + 8)) {
    uint16_t source = set_word(e);
    uint16_t source_end = set_word(uint16_t(e + 2));
    uint32_t bank = uint32_t(set_byte(uint16_t(e + 4))) << 16;
    uint16_t slot = set_word(uint16_t(e + 6));
    uint16_t loop_offset = bus_rd16(bank | source);
    uint16_t length = uint16_t(source_end - source - 2);
    uint16_t place = sample_place;
    uint32_t entry = k_work | uint16_t(4 + 4 * slot);
    ram_wr16(entry, place);
    ram_wr16(entry + 2, uint16_t(place + loop_offset));
    directory_count = uint16_t(std::max(unsigned(directory_count), (4u * slot) & 0xFFFF));
    wait_next_refresh();
    sound_send_message();
    sound_upload_begin();
    if (length != 0) sound_upload_sample(slot, place, bank | uint16_t(source + 2), length, uint16_t(place + loop_offset));
    sound_upload_end();
    sample_place = uint16_t(place + length);
  }

  // The directory itself goes up as a one-block upload list.
  directory_count = uint16_t(directory_count + 4);
  ram_wr16(k_work | uint16_t(4 + directory_count), 0);
  wait_next_refresh();
  sound_send_message();
  sound_upload_list(ram_bus_address(k_work));
  wait_driver_ready();

  // Song 0 (the set's silence) goes with the next message; the caller sets the volumes
  // or fades in.
  song_request = 0;
  effect_word = 0;
  second_effect_word = 0;
  message_flags = 0;
  master_volume = 0;
  music_volume = 0xFF;
  messages_allowed = 0xFFFF;
  loader_done = 0;
}

void sound_load_menu(unsigned dp, unsigned set) {
  sound_load_set(dp, set);
  song_request = 1;
  music_volume = 0x7F;
  effects_volume = 0x7F;
}

void sound_load_race(unsigned dp) {
  sound_load_set(dp, 3 + (race_track & 3));
  music_volume = 0x7F;
  effects_volume = 0x7F;
}

void sound_load_vs(unsigned dp) {
  sound_load_set(dp, 7);
  music_volume = 0x7F;
  effects_volume = 0x7F;
}

void sound_load_waiting(unsigned set) {
  music_fade = 0xFFFF;
  while (music_fade != 0) platform_wait_vblank();
  sound_load_menu(0x0100, set);
  music_fade = 1;
}

// ---- every refresh ----------------------------------------------------------------

void sound_send_message() {
  uint8_t m[16];
  m[0] = master_volume;
  m[1] = music_volume;
  m[2] = song_request;
  m[3] = uint8_t(0x80 | message_flags);   // a 60 Hz console: bit 1 stays clear
  m[4] = engine_pitch.lo();
  m[5] = effects_volume;
  m[6] = engine_voice;
  m[7] = engine_pitch.hi() & 0x7F;
  m[8] = effect_factor;
  m[9] = effect_voices_hi;
  m[10] = effect_voices;
  m[11] = uint8_t(effect_request | 0x80);
  m[12] = message_byte12;
  m[13] = message_byte13;
  m[14] = message_byte14;
  m[15] = second_effect & 0x7F;
  sound_send_frame(m);
  effect_request = 0;
  second_effect = 0;
  song_request = 0xFF;
}

// Two steps a refresh: 64 refreshes from silence to full or back.
void sound_fade_step() {
  int step = int8_t(music_fade.lo());
  uint8_t v = uint8_t(master_volume + 2 * step);
  if (v & 0x80) {
    master_volume = int16_t(music_fade) < 0 ? 0 : 127;
    music_fade = 0;
  } else {
    master_volume = v;
  }
}

void sound_frame() {
  sound_fade_step();
  if (int16_t(messages_allowed) < 0 && sound_is_ready()) sound_send_message();
}

// ---- the menus' effects -------------------------------------------------------------

void sfx_queue_push(uint8_t id, uint16_t index) {
  ram_wr8(k_effect_queue + (index & 7), id);
  effect_queue_write = uint16_t((index + 1) & 7);
}

void sfx_queue_send() {
  for (uint32_t place : k_request_places) {
    uint8_t id = ram_rd8(place);
    if (id != 0) sfx_queue_push(id, effect_queue_write);
    ram_wr8(place, 0);
  }
  // With eight pending the write index has caught up with the read index, and the
  // queue reads as empty: those effects are lost, as they were on the console.
  if (effect_queue_write == effect_queue_read) return;
  effect_request = ram_rd8(k_effect_queue + (effect_queue_read & 7));
  effect_factor = 0xFF;
  effect_spare = 0;
  effect_voices = 0xFF;
  effect_voices_hi = 0;
  effect_queue_read = uint16_t((effect_queue_read + 1) & 7);
}

namespace {
constexpr uint8_t k_sfx_click = 17, k_sfx_error = 18, k_sfx_confirm = 19;
}  // namespace

void sfx_click() { menu_request = k_sfx_click; }
void sfx_confirm() { menu_request = k_sfx_confirm; }
// Any menu sound means someone is at the pads: the attract race waits again.
void menu_sfx_click() {
  menu_request = k_sfx_click;
  options_idle_count = k_options_idle;
}
void menu_sfx_confirm() {
  menu_request = k_sfx_confirm;
  options_idle_count = k_options_idle;
}
void menu_sfx_error() {
  menu_request = k_sfx_error;
  options_idle_count = k_options_idle;
}
void sfx_click_at(uint32_t context) { ram_wr8(context + 0xFB, k_sfx_click); }
void sfx_confirm_at(uint32_t context) { ram_wr8(context + 0xFB, k_sfx_confirm); }

// ---- the race -----------------------------------------------------------------------

void sound_request(uint16_t effect, uint16_t value) {
  if (int8_t(demo_race) < 0) return;
  effect_word = effect;
  effect_value = value;
  effect_voices_hi = 0;
}

void sound_request_cooldown(uint32_t car, uint16_t sound, uint16_t volume, uint16_t reload) {
  if (int8_t(demo_race) < 0) return;
  RamWord cooldown{car + 0x23};
  if (cooldown != 0) {
    cooldown = uint16_t(cooldown - refreshes_last_frame);
    if (int16_t(cooldown) >= 0) return;
    cooldown = reload;
  }
  effect_word = sound;
  effect_value = volume;
  effect_voices_hi = 0;
}

void engine_sound_update() {
  int16_t p = int16_t((int32_t(int16_t(player1.speed())) * 768) >> 8);
  engine_pitch_word = uint16_t(std::min<int>(p, 0x3B00) - 0x0B00);
  uint16_t flags = player1.sound_flags();
  if (flags & 1) {
    // Quieter the further the car is behind the leader.
    // The console compared the two distances as 32-bit values read one byte low, so the
    // fractions below them take part in the borrow.
    int16_t d = int16_t((RamDword{car_entry(0).distance().index - 1} - RamDword{player1.distance().index - 1}) >> 16);
    int volume = 176;
    if (d >= 0) {
      volume = 176 - 2 * d;
      volume = volume < 0 ? 0 : volume & ~7;
    }
    engine_volume = uint8_t(volume);
    engine_volume_hi = 0;
  }
  if ((flags & 5) == 5) {
    if (p < 0) {
      engine_pitch_word = 0xF500;
    } else {
      int e = int16_t(uint16_t(car_entry(0).row() - player1.row()));
      int k = e < 0 ? 16 : std::min(e + 16, 208);
      engine_pitch_word = uint16_t(16 * (p / k) - 0x0B00);
    }
  }
}

void engine_sound_refresh() {
  if (int8_t(demo_race) < 0) return;
  message_flags = message_flags | 0x20;
  engine_voice = uint8_t((engine_volume & 0xF8) | 6);   // voice 6, volume in bits 3-7
  engine_pitch = engine_pitch_word;
}
