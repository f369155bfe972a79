// The game's side of its sound driver: the boot upload, the sound set loader, the
// per-refresh message with the music fade, the menus' effect queue and the race's
// effect and engine requests. `dp` is the direct page the decompressor works in.
#pragma once
#include <cstdint>

void sound_boot(unsigned dp);
void sound_load_set(unsigned dp, unsigned set);
void sound_load_menu(unsigned dp, unsigned set);
void sound_load_race(unsigned dp);
void sound_load_vs(unsigned dp);
// Fades the music out, loads a set for the menus and starts the fade back in.
void sound_load_waiting(unsigned set);

// The refresh interrupt's sound work: the fade, then the message when allowed.
void sound_frame();
void sound_fade_step();
void sound_send_message();
// Walks an upload list at a bus address ({count, sound-memory address, bytes}, ended by
// a zero count) into the set capture or, at boot, the driver capture.
void sound_upload_list(uint32_t address);
void sound_boot_upload(uint32_t address);

// The menus' effect queue, emptied one effect a refresh by the refresh interrupt.
void sfx_queue_send();
void sfx_queue_push(uint8_t id, uint16_t index);
void sfx_click();
void sfx_confirm();
void menu_sfx_click();
void menu_sfx_confirm();
void menu_sfx_error();
void sfx_click_at(uint32_t context);
void sfx_confirm_at(uint32_t context);

// The race's requests: an effect word ($FFnn: volume factor and effect) and the value
// whose high byte names the voices it may take.
void sound_request(uint16_t effect, uint16_t value);
// The same with a per-car cooldown (`car` is the car's record in game memory).
void sound_request_cooldown(uint32_t car, uint16_t sound, uint16_t volume, uint16_t reload);
// The one-player race's engine: pitch and volume from the car's speed and its distance
// to the leader, once a game frame; and the refresh's hand-over into the message.
void engine_sound_update();
void engine_sound_refresh();
