// The ending after a finished championship, its script, its three refresh parts, and
// the credits.
#pragma once
#include <cstdint>

// 0: the ending and then the credits; 1: the credits alone (the caller swaps the music).
void ending_run(unsigned credits_only);
// The championship's level (0-3) and the script it reads (none at level 3).
uint16_t ending_difficulty();
void ending_script_choose();
// One script step: a pending wait, or the next byte.
void ending_text_step();
void ending_scene1();
void ending_scene2();
void ending_wait_button();
void ending_credits();
// Writes the next line of the credits text under the visible rows.
void ending_text_line();
void ending_frame_a();
void ending_frame_b();
void ending_frame_c();
