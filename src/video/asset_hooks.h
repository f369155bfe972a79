// Where the recorded video calls hand their notes on: the asset capture's entry points
// (video/assets.h does the work) and the renderers' notes taken in the refresh interrupt.
//
// Every note is counted. While a log is switched on, a note is written as one line
// instead of being captured, and the uploads' and words' notes answer the result set for
// them (0, "not taken", by default): tests of the modules that send the notes see what
// was sent, in order, without a catalogue behind it.
#pragma once
#include <cstdint>
#include <string>

#include "game/platform.h"

// Notes from the recorded video calls.
int assets_note_upload_at(uint32_t vram, uint32_t source, uint32_t bytes);
int assets_note_upload(uint32_t source, uint32_t bytes);
int assets_note_word(uint32_t value);
int assets_note_ending_word(uint32_t vram, uint32_t value);
int assets_note_credits_word(uint32_t vram, uint32_t value);
int assets_note_vs_word(uint32_t vram, uint32_t value);
void assets_note_cgram(uint32_t first, uint32_t source, uint32_t bytes);
void assets_note_source(uint32_t source);
void assets_note_hud_run(uint32_t number, uint32_t vram);
void assets_note_vs_panels(uint32_t source);
void assets_note_oam(uint32_t source, uint32_t bytes);
void assets_note_stream(uint32_t source, uint32_t bytes);
void assets_reset_word_run();
void assets_clear_loaded();
// From the refresh interrupt: assets_ending_note_nmi, assets_race_set_view and the
// renderers' notes, race_start_screen_note_nmi and race_screen_note_nmi (game/platform.h).

enum AssetNote : int {
  k_note_upload_at,
  k_note_upload,
  k_note_word,
  k_note_ending_word,
  k_note_credits_word,
  k_note_vs_word,
  k_note_cgram,
  k_note_source,
  k_note_hud_run,
  k_note_vs_panels,
  k_note_oam,
  k_note_stream,
  k_note_reset_word_run,
  k_note_clear_loaded,
  k_note_ending_nmi,
  k_note_race_set_view,
  k_note_race_start_nmi,
  k_note_race_nmi,
  k_note_kinds
};

// Starts a fresh log (on) or stops logging and goes back to capturing (off); the
// counters restart either way.
void asset_hooks_log(bool on);
// The calls since the log was switched on, one per line: the note's name and its
// arguments in hexadecimal ("upload_at 5AB8 7E2000 10").
std::string asset_hooks_text();
uint32_t asset_hooks_count(AssetNote note);
// What an upload or word note answers while the log is on (0 by default).
void asset_hooks_set_result(AssetNote note, int result);
