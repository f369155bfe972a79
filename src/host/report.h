// The debug report: a folder in "reports" next to the program holding "inputs.txt",
// which replays the session as an input recording, the game memory at each F12 and,
// after a fatal error, the game memory and the message of that moment.
#pragma once
#include <cstdint>

// False when the folder or its "inputs.txt" cannot be made; the run goes on without.
bool port_report_start(int argc, char** argv);
// The report folder while a report is open, else nullptr.
const char* port_report_dir();
// Each refresh: the pads' words (pad 1 to 4) and the presence of pads 2 to 4.
void port_report_inputs(uint32_t refresh, const uint16_t pads[4], const bool presence[3]);
// Refresh step 8: reads the pads from input and hands them to port_report_inputs.
void port_report_refresh(uint32_t refresh);
// F12: the game memory now, and a line saying so.
void port_report_mark(uint32_t refresh);
// A save-state or menu notice.
void port_report_note(uint32_t refresh, const char* text);
// A fatal error: the report ends with the game memory and the message.
void port_report_stop(unsigned long refresh, const char* message);
