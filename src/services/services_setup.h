// Start-up's set-up calls of the port services: the kept passwords, the password
// typer, the track records, the cheats and the bonus B modification; and the calls the
// menu and the refresh loop make on the cheats, the speed units and the modification.
#pragma once
#include <cstdint>

void password_vault_use_file();
void password_vault_set_trace(bool on);
void password_typer_test(const char* text, uint32_t refresh);
void track_records_use_file();
void track_records_set_trace(bool on);
void cheats_set_trace(bool on);
void bonus_mod_set(bool on);
// The menu's game switches, the credits it adds, and the speed units, once a refresh.
void cheats_apply(bool track_select, bool never_fail);
void cheats_add_money(uint32_t credits);
void speed_units_apply(int units);
// The bonus B modification's check, once a refresh from the event handling.
void bonus_mod_sync(uint32_t refresh);
