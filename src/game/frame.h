// The game's refresh-interrupt handlers (run once a refresh by the host's dispatch,
// host/interrupts.h) and the game's waiting loops built on the refresh wait.
#pragma once
#include <cstdint>

// The general handler at $80:8807: its common start, its common end, and the screens'
// sub-handlers selected by the word at $0008.
void nmi_prologue();
void nmi_tail();
void nmi_target_80D784();   // pre-race screen, closed shutter
void nmi_target_80E175();   // pre-race screen, bar animation
void nmi_target_80E28C();   // pre-race screen, opening shutter
void nmi_target_80FBD1();   // title
void nmi_target_80FC14();   // results
void nmi_target_80FC5F();   // menus
void nmi_target_80FCAD();   // ending
void nmi_target_80FCCB();
void nmi_target_80FCE9();

// The pre-race screen's steps on their own (the targets above add the tail).
void prerace_closed_shutter_step();
void prerace_bar_step();
void prerace_opening_shutter_step();

// Races.
void nmi_race_prologue();
void nmi_vs_prologue();
void nmi_mode1_prologue();
void nmi_race_tail();
void nmi_vs_tail();
void nmi_mode1_tail();
void nmi_race_wrapper();

// Two-task screens (championship, shop, ticker in their two-player form).
void irq_menu_frame();
void irq_menu_frame_tail();
void nmi_menu_frame();
void nmi_menu_frame_tail();
// Drains a half's upload ring within 3,072 bytes; returns the budget left (0 when the
// budget ran out first). Indices are the locations of the ring's read and write words.
uint16_t menu_ring_drain(uint32_t read_index_at, uint32_t write_index_at, uint16_t ring_offset);
void upload_slot_drain(uint16_t base);
void task_frame_hook(uint16_t base);

// One step of a fade: step, target and brightness at at, at + 2, at + 4.
void fade_step(uint32_t at);

// The game's waits.
void wait_frames(uint16_t n);
void wait_one_frame();
uint16_t wait_flag_76(uint16_t base);
void wait_03e0();
