#include "host/report.h"

// The debug report's folder and files come with the test and capture options; until
// then a request is remembered and nothing is written.
static int s_argc = 0;
static char** s_argv = nullptr;

bool port_report_start(int argc, char** argv) {
  s_argc = argc;
  s_argv = argv;
  return true;
}

const char* port_report_folder() { return nullptr; }
void port_report_stop(unsigned long, const char*) {}
void port_report_mark(uint32_t) {}
void port_report_inputs(uint32_t, const uint16_t*) {}
