#include "video/asset_hooks.h"

#include <cstdio>

#include "screens/race_screen.h"
#include "video/assets.h"

namespace {

const char* const k_note_names[k_note_kinds] = {
    "upload_at", "upload",      "word",     "ending_word",    "credits_word", "vs_word",
    "cgram",     "source",      "hud_run",  "vs_panels",      "oam",          "stream",
    "reset_word_run", "clear_loaded", "ending_nmi", "race_set_view", "race_start_nmi", "race_nmi",
};

bool s_logging;
std::string s_log;
uint32_t s_counts[k_note_kinds];
int s_results[k_note_kinds];

// Counts the note; true when it was logged, and so is not to be captured.
bool logged(AssetNote note, int args, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) {
  s_counts[note]++;
  if (!s_logging) return false;
  char line[96];
  const uint32_t v[3] = {a, b, c};
  int n = std::snprintf(line, sizeof line, "%s", k_note_names[note]);
  for (int i = 0; i < args; i++) n += std::snprintf(line + n, sizeof line - size_t(n), " %X", v[i]);
  s_log += line;
  s_log += '\n';
  return true;
}

}  // namespace

int assets_note_upload_at(uint32_t vram, uint32_t source, uint32_t bytes) {
  if (logged(k_note_upload_at, 3, vram, source, bytes)) return s_results[k_note_upload_at];
  return assets_capture_upload_at(vram, source, bytes);
}
int assets_note_upload(uint32_t source, uint32_t bytes) {
  if (logged(k_note_upload, 2, source, bytes)) return s_results[k_note_upload];
  return assets_capture_upload(source, bytes);
}
int assets_note_word(uint32_t value) {
  if (logged(k_note_word, 1, value)) return s_results[k_note_word];
  assets_capture_word(uint16_t(value));
  return 1;
}
// The ending's, the credits' and the VS race's single words are taken by their screens'
// captures when those are built; until then every word goes on to the word run.
int assets_note_ending_word(uint32_t vram, uint32_t value) {
  if (logged(k_note_ending_word, 2, vram, value)) return s_results[k_note_ending_word];
  return 0;
}
int assets_note_credits_word(uint32_t vram, uint32_t value) {
  if (logged(k_note_credits_word, 2, vram, value)) return s_results[k_note_credits_word];
  return 0;
}
int assets_note_vs_word(uint32_t vram, uint32_t value) {
  if (logged(k_note_vs_word, 2, vram, value)) return s_results[k_note_vs_word];
  return 0;
}
void assets_note_cgram(uint32_t first, uint32_t source, uint32_t bytes) {
  if (!logged(k_note_cgram, 3, first, source, bytes)) assets_capture_cgram(first, source, bytes);
}
void assets_note_source(uint32_t source) {
  if (!logged(k_note_source, 1, source)) assets_capture_source(source);
}
// The race's HUD runs, sprite tables and streams belong to the captures of the race,
// the ending, the ticker and the race-start screen, which take them when they are built.
void assets_note_hud_run(uint32_t number, uint32_t vram) {
  if (!logged(k_note_hud_run, 2, number, vram)) assets_capture_hud_run(number, vram);
}
void assets_note_vs_panels(uint32_t source) {
  if (!logged(k_note_vs_panels, 1, source)) assets_capture_vs_panels(source);
}
void assets_note_oam(uint32_t source, uint32_t bytes) {
  if (!logged(k_note_oam, 2, source, bytes)) assets_capture_oam(source, bytes);
}
void assets_note_stream(uint32_t source, uint32_t bytes) { logged(k_note_stream, 2, source, bytes); }
void assets_reset_word_run() {
  if (!logged(k_note_reset_word_run, 0)) assets_capture_reset_word_run();
}
void assets_clear_loaded() {
  if (!logged(k_note_clear_loaded, 0)) assets_capture_clear_loaded();
}
void assets_ending_note_nmi() {
  if (!logged(k_note_ending_nmi, 0)) assets_capture_ending_nmi();
}
void assets_race_set_view(uint32_t view) {
  if (!logged(k_note_race_set_view, 1, view)) assets_capture_set_view(view);
}
// The pre-race and race renderers remember the refresh routine here once they exist.
void race_start_screen_note_nmi(uint32_t routine) { logged(k_note_race_start_nmi, 1, routine); }
void race_screen_note_nmi(uint32_t routine) {
  if (!logged(k_note_race_nmi, 1, routine)) race_screen_take_nmi(routine);
}

void asset_hooks_log(bool on) {
  s_logging = on;
  s_log.clear();
  for (uint32_t& c : s_counts) c = 0;
}

std::string asset_hooks_text() { return s_log; }
uint32_t asset_hooks_count(AssetNote note) { return note >= 0 && note < k_note_kinds ? s_counts[note] : 0; }

void asset_hooks_set_result(AssetNote note, int result) {
  if (note >= 0 && note < k_note_kinds) s_results[note] = result;
}
