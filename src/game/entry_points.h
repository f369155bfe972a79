// The game routines that the refresh loop's screen list can run.
#pragma once

// Runs the named screen's routine; false when the name is not a screen.
bool game_run_screen(const char* name);
// Adds a screen to the list for the refresh loop's own tests; the shipped screens are
// looked up first.
void game_add_test_screen(const char* name, void (*run)());

void game_main();
void game_boot();
void title_card_show();
void intro_screen();
void results_init();
void title_screen_run(unsigned word);
void password_show();
void options_entry(unsigned which);
void vs_screen();
void options_screens(unsigned which);
void results_screen_run();
void ticker_screen();
void race_wrapper();
void ending_run(unsigned which);
void race_frame_wait();
void sound_boot(unsigned base);
void sound_load_menu(unsigned base, unsigned which);
void sound_load_set(unsigned base, unsigned set);
void port_sound_print_set_summary();
