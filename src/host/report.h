// The debug report folder: written next to the program with --debug-report.
#pragma once
#include <cstdint>

bool port_report_start(int argc, char** argv);
// The report folder while a report is open, else nullptr.
const char* port_report_folder();
void port_report_stop(unsigned long refresh, const char* message);
void port_report_mark(uint32_t refresh);
void port_report_inputs(uint32_t refresh, const uint16_t pads[4]);
