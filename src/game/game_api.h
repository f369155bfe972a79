// What the host asks of the game: run a screen of the refresh loop's list, the vectors
// at run start, one refresh's interrupt work, which vertical-blank handler the game has
// installed, and how long the game's waits last.
#pragma once
#include <cstdint>

// Runs the named screen's routine; false when the name is not a screen.
bool game_run_screen(const char* name);
// Adds a screen to the list for the refresh loop's own tests; the shipped screens are
// looked up first.
void game_add_test_screen(const char* name, void (*run)());

// Run start without a game memory file: the vectors the game's boot expects.
void interrupt_vectors_init();
// One refresh's interrupt work: the handler the game's vectors name, followed by the
// raster handlers it chains in that refresh.
void run_nmi_dispatch();
// Two-task screens: the host runs both halves' handlers itself, in this order each
// refresh: the raster side, then the second task, the picture, and the refresh side.
void interrupt_two_task_irq_side();
void interrupt_two_task_nmi_side();

// The vertical-blank handler the vector's target at $0001 names now (unknown: a target
// the game has no handler at). Whether the vector is a long jump at all is the byte at
// $0000 (shared_ram::nmi_opcode), which the dispatch checks first.
enum class VblankHandler { unknown, general, race, race_wrapper, vs_race, split_race };
VblankHandler game_vblank_handler();
// The current vertical-blank sub-handler as a USA cartridge address, by which the
// renderers recognise the screen being shown.
uint32_t port_nmi_hook();

// The refresh loop's pacing switches and what it knows of the moment, from which the
// game's waits take their lengths.
struct GamePacing {
  int race_refreshes;          // 2 or 3: the refreshes of one race step
  bool race_60;                // the race at 60 refreshes a second
  bool split_smooth;           // the split race alternates steps of 1 and 2 refreshes
  bool nmi_enabled;            // the vertical-blank interrupt runs at all
  bool two_task;               // a two-task screen is running
  bool in_second_task;         // the wait comes from its second task
  uint32_t* split_counter;     // the split race's smooth pacing counter (saved section)
  int (*recorded_step)(bool one_player);   // a replayed race step's length; 0: none
};
// How many refreshes the next wait of each kind lasts (0: no wait), from the game's
// state now.
int game_vblank_wait_length(const GamePacing& pacing);
int game_overrun_wait_length(const GamePacing& pacing);
int game_view_wait_length(const GamePacing& pacing);
