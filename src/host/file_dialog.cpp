/*
 * Lets the player pick a cartridge file through a chooser program already installed on the
 * desktop. The calling thread finds the chooser on PATH and starts a worker that runs it and reads
 * its output through a pipe, while the caller keeps pumping SDL events. The answer comes back
 * through g_pick_path and g_pick_done: the path is written before the flag is set, and read only
 * after the flag is seen and the worker joined.
 */
#include "host/file_dialog.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "input/input.h"

extern char** environ;

char g_pick_path[1024];
std::atomic<int> g_pick_done{0};

namespace {

// The desktop's own choosers, run directly (never through a shell) with fixed
// arguments; the first one installed answers.
struct Chooser {
  const char* program;
  // A complete argument vector for the spawned program: its own name first, and a nullptr to end
  // it.
  const char* const args[8];
};
const Chooser k_choosers[] = {
    {"zenity", {"zenity", "--file-selection", "--title=Choose your Zorvek cartridge",
                "--file-filter=SNES cartridge (*.sfc, *.smc) | *.sfc *.smc *.SFC *.SMC", "--file-filter=All files | *",
                nullptr}},
    {"kdialog", {"kdialog", "--getopenfilename", ".", "*.sfc *.smc|SNES cartridge (*.sfc, *.smc)", nullptr}},
};

bool program_on_path(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  // For "/usr/bin:/bin" start takes the values 0 and 9, then 14, which is past the size of 13 and
  // ends the loop.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    // An empty PATH entry has end equal to start and is skipped.
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs the chooser and hands its answer over like a dialog callback: the path first,
// then the done flag, in every case.
void rom_picked(const Chooser* chooser) {
  int out[2];
  std::string answer;
  if (pipe(out) == 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid;
    if (posix_spawnp(&pid, chooser->program, &actions, nullptr, const_cast<char* const*>(chooser->args),
                     environ) == 0) {
      // The parent's copy of the write end must go before reading starts, or read would never see
      // the end of the output.
      close(out[1]);
      char buffer[512];
      ssize_t n;
      while ((n = read(out[0], buffer, sizeof buffer)) > 0) answer.append(buffer, size_t(n));
      int status = 0;
      waitpid(pid, &status, 0);
      // Output counts only after a normal exit with code 0; otherwise an empty answer leaves the
      // path empty, which the caller takes as no choice.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.clear();
    } else {
      close(out[1]);
    }
    close(out[0]);
    posix_spawn_file_actions_destroy(&actions);
  }
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  if (!answer.empty()) std::snprintf(g_pick_path, sizeof g_pick_path, "%s", answer.c_str());
  g_pick_done.store(1);
}

}  // namespace

bool file_dialog_pick_cartridge(std::string& chosen) {
  port_input_sdl_hints();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  const Chooser* chooser = nullptr;
  for (const Chooser& c : k_choosers)
    if (!chooser && program_on_path(c.program)) chooser = &c;
  if (!chooser) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Zorvek",
                             "Choose your Zorvek cartridge file (the USA version, .sfc or .smc). No file chooser "
                             "was found on this desktop: start the game with the cartridge's path, or put "
                             "ZORVEK.sfc next to the program.",
                             nullptr);
    SDL_Quit();
    return false;
  }
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Zorvek",
                           "Choose your Zorvek cartridge file (the USA version, .sfc or .smc). The game remembers it "
                           "for the next starts.",
                           nullptr);
  g_pick_path[0] = '\0';
  // Both results are reset before the worker exists, so an earlier pick cannot end the wait.
  g_pick_done.store(0);
  std::thread worker(rom_picked, chooser);
  while (!g_pick_done.load()) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  worker.join();
  SDL_Quit();
  if (!g_pick_path[0]) return false;
  chosen = g_pick_path;
  return true;
}
