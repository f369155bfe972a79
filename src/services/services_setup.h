// Start-up's set-up calls of the port services: the kept passwords, the password
// typer, the track records, the cheats and the bonus B modification.
#pragma once
#include <cstdint>

void password_vault_use_file();
void password_vault_set_trace(bool on);
void password_typer_test(const char* text, uint32_t refresh);
void track_records_use_file();
void track_records_set_trace(bool on);
void cheats_set_trace(bool on);
void bonus_mod_set(bool on);
