#include "services/services_setup.h"

#include <string>
#include <vector>

// Each service keeps what start-up gives it until the service itself exists; nothing
// is read, written or printed before then.
static bool s_vault_file, s_vault_trace, s_records_file, s_records_trace, s_cheats_trace, s_bonus_b_mod;
static bool s_track_select, s_never_fail;
static uint64_t s_credits_asked;
static int s_speed_units;
struct TestTyping {
  std::string text;
  uint32_t refresh;
};
static std::vector<TestTyping> s_test_typings;

void password_vault_use_file() { s_vault_file = true; }
void password_vault_set_trace(bool on) { s_vault_trace = on; }
void password_typer_test(const char* text, uint32_t refresh) {
  // The typer keeps at most four test typings.
  if (s_test_typings.size() < 4) s_test_typings.push_back({text, refresh});
}
void track_records_use_file() { s_records_file = true; }
void track_records_set_trace(bool on) { s_records_trace = on; }
void cheats_set_trace(bool on) { s_cheats_trace = on; }
void bonus_mod_set(bool on) { s_bonus_b_mod = on; }
// The menu's calls keep what they are given in the same way: nothing reaches game
// memory before the cheats and the speed units themselves exist.
void cheats_apply(bool track_select, bool never_fail) {
  s_track_select = s_track_select || track_select;
  s_never_fail = s_never_fail || never_fail;
}
void cheats_add_money(uint32_t credits) { s_credits_asked += credits; }
void speed_units_apply(int units) { s_speed_units = units; }
void bonus_mod_sync(uint32_t) {}
