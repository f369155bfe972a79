// Crash reports: a fault of the processor (a bad memory access, an illegal
// instruction, a division by zero) prints where it happened and which program
// addresses were on the stack, then ends the process the way the system would have.
// The report runs inside the signal, on a stack of its own so that a crash on a task
// stack or a stack run out still gets one; it only reads, and prints with write(2).
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "host/coroutine.h"
#include "host/fatal.h"
#include "host/frame.h"
#include "host/program_image.h"

namespace {

// The console program's exception codes, which the report has always used.
constexpr unsigned long k_access_violation = 0xC0000005;
constexpr unsigned long k_illegal_instruction = 0xC000001D;
constexpr unsigned long k_privileged_instruction = 0xC0000096;
constexpr unsigned long k_stack_overflow = 0xC00000FD;
constexpr unsigned long k_int_divide_by_zero = 0xC0000094;
constexpr unsigned long k_int_overflow = 0xC0000095;
constexpr unsigned long k_float_divide_by_zero = 0xC000008E;
constexpr unsigned long k_float_inexact = 0xC000008F;
constexpr unsigned long k_float_invalid = 0xC0000090;
constexpr unsigned long k_float_overflow = 0xC0000091;
constexpr unsigned long k_float_underflow = 0xC0000093;

constexpr int k_crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int k_page_fault_trap = 14;
constexpr int k_scan_words = 4096;
constexpr int k_listed_offsets = 16;
constexpr size_t k_page_size = 4096;

// Text assembled without the C library's formatted output, which is not safe in a
// signal handler.
struct CrashText {
  char bytes[8192];
  size_t length;
};

}  // namespace

alignas(16) static char s_alt_stack[64 * 1024];
static uint64_t s_stack_words[k_scan_words];
static CrashText s_text;
static char s_module_path[4096];
static char s_maps_line[4608];
static int s_reporting;

static void text_put(CrashText& t, const char* s) {
  while (*s && t.length < sizeof t.bytes - 1) t.bytes[t.length++] = *s++;
}

static void text_put_number(CrashText& t, unsigned long long v, unsigned base, int min_digits, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[24];
  int n = 0;
  do {
    reversed[n++] = digits[v % base];
    v /= base;
  } while (v != 0);
  while (n < min_digits) reversed[n++] = '0';
  char out[25];
  for (int i = 0; i < n; i++) out[i] = reversed[n - 1 - i];
  out[n] = 0;
  text_put(t, out);
}

static void text_write(const CrashText& t) {
  size_t done = 0;
  while (done < t.length) {
    ssize_t n = write(STDERR_FILENO, t.bytes + done, t.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
}

static bool parse_hex(const char*& p, uintptr_t* value) {
  uintptr_t v = 0;
  const char* start = p;
  for (;; p++) {
    char c = *p;
    if (c >= '0' && c <= '9') v = v * 16 + uintptr_t(c - '0');
    else if (c >= 'a' && c <= 'f') v = v * 16 + uintptr_t(c - 'a' + 10);
    else break;
  }
  *value = v;
  return p != start;
}

static void skip_field(const char*& p) {
  while (*p == ' ') p++;
  while (*p && *p != ' ') p++;
  while (*p == ' ') p++;
}

// One line of the process's memory map: "start-end perms offset dev inode   path".
// Mappings of one file are listed together, lowest first; the file's base is where its
// first mapping would put offset 0.
static bool crash_maps_line(const char* line, uintptr_t address, uintptr_t* run_base, bool* found) {
  const char* p = line;
  uintptr_t start, end, offset;
  if (!parse_hex(p, &start) || *p++ != '-' || !parse_hex(p, &end)) return false;
  skip_field(p);  // perms
  if (!parse_hex(p, &offset)) return false;
  skip_field(p);  // offset's end
  skip_field(p);  // dev
  skip_field(p);  // inode
  if (*p == 0 || std::strcmp(p, s_module_path) != 0) {
    size_t n = std::strlen(p);
    if (n >= sizeof s_module_path) n = sizeof s_module_path - 1;
    std::memcpy(s_module_path, p, n);
    s_module_path[n] = 0;
    *run_base = start - offset;
  }
  if (address >= start && address < end) {
    *found = s_module_path[0] == '/';
    return true;
  }
  return false;
}

// The file mapped at `address` and its base, read from the memory map with plain
// system calls.
static bool crash_find_module(uintptr_t address, uintptr_t* base) {
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[1024];
  size_t line_length = 0;
  uintptr_t run_base = 0;
  bool found = false, done = false;
  s_module_path[0] = 0;
  while (!done) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !done; i++) {
      if (chunk[i] != '\n') {
        if (line_length < sizeof s_maps_line - 1) s_maps_line[line_length++] = chunk[i];
        continue;
      }
      s_maps_line[line_length] = 0;
      line_length = 0;
      done = crash_maps_line(s_maps_line, address, &run_base, &found);
    }
  }
  close(fd);
  *base = run_base;
  return found;
}

// Direct reads, for when the kernel's copy is unavailable: only within a stack whose
// bounds are known, and past the sanitizer's marks on the frames there.
__attribute__((no_sanitize_address)) static int crash_read_known_stack(uintptr_t sp) {
  uintptr_t lo, hi;
  if (!coro_stack_bounds_of(sp, &lo, &hi)) return 0;
  int n = 0;
  for (uintptr_t a = sp; n < k_scan_words && a + 8 <= hi; a += 8)
    s_stack_words[n++] = *reinterpret_cast<const volatile uint64_t*>(a);
  return n;
}

// Copies up to 4,096 words upward from `sp`, stopping at the first page that cannot be
// read (and at the top of the stack, when its bounds are known); the kernel does the
// reading, so a bad address cannot fault here.
static int crash_read_stack(uintptr_t sp) {
  size_t bytes = k_scan_words * 8;
  uintptr_t lo, hi;
  if (coro_stack_bounds_of(sp, &lo, &hi) && hi - sp < bytes) bytes = (hi - sp) & ~size_t(7);
  if (bytes == 0) return 0;
  struct iovec local = {s_stack_words, bytes};
  struct iovec remote[k_scan_words * 8 / k_page_size + 1];
  int count = 0;
  for (uintptr_t a = sp; a < sp + bytes; count++) {
    uintptr_t next = (a & ~uintptr_t(k_page_size - 1)) + k_page_size;
    if (next > sp + bytes) next = sp + bytes;
    remote[count] = {reinterpret_cast<void*>(a), size_t(next - a)};
    a = next;
  }
  ssize_t n = syscall(SYS_process_vm_readv, getpid(), &local, 1, remote, count, 0);
  if (n >= 0) return int(n / 8);
  if (errno == EFAULT) return 0;
  return crash_read_known_stack(sp);
}

static unsigned long crash_code(int sig, const siginfo_t* info, const ucontext_t* uc, bool* details, bool* writing) {
  *details = false;
  *writing = false;
  switch (sig) {
    case SIGSEGV:
    case SIGBUS: {
      uintptr_t address = uintptr_t(info->si_addr);
      if (sig == SIGSEGV && coro_in_game_stack_guard_page(address)) return k_stack_overflow;
      // A page fault carries the access that failed; other faults (a general protection
      // fault, a signal sent by someone) do not.
      if (info->si_code > 0 && uc->uc_mcontext.gregs[REG_TRAPNO] == k_page_fault_trap) {
        *details = true;
        *writing = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
      }
      return k_access_violation;
    }
    case SIGILL:
      return info->si_code == ILL_PRVOPC ? k_privileged_instruction : k_illegal_instruction;
    case SIGFPE:
      switch (info->si_code) {
        case FPE_INTOVF: return k_int_overflow;
        case FPE_FLTDIV: return k_float_divide_by_zero;
        case FPE_FLTOVF: return k_float_overflow;
        case FPE_FLTUND: return k_float_underflow;
        case FPE_FLTRES: return k_float_inexact;
        case FPE_FLTINV: return k_float_invalid;
        default: return k_int_divide_by_zero;
      }
  }
  return k_access_violation;
}

static void crash_report(int sig, const siginfo_t* info, const ucontext_t* uc) {
  uintptr_t pc = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
  uintptr_t sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
  bool details, writing;
  unsigned long code = crash_code(sig, info, uc, &details, &writing);

  const char* module = "?";
  uintptr_t base = program_image_base();
  if (program_image_contains(pc)) {
    module = program_image_path();
  } else {
    uintptr_t module_base;
    if (crash_find_module(pc, &module_base)) {
      module = s_module_path;
      base = module_base;
    }
  }

  CrashText& t = s_text;
  t.length = 0;
  text_put(t, "FATAL (frame ");
  text_put_number(t, port_frame_number(), 10, 1, false);
  text_put(t, "): crash ");
  text_put_number(t, code, 16, 8, true);
  text_put(t, " at ");
  text_put(t, module);
  text_put(t, "+0x");
  text_put_number(t, pc - base, 16, 1, false);
  text_put(t, " (thread ");
  text_put_number(t, (unsigned long)syscall(SYS_gettid), 10, 1, false);
  text_put(t, ")");
  if (details) {
    text_put(t, writing ? ", writing 0x" : ", reading 0x");
    text_put_number(t, uintptr_t(info->si_addr), 16, 1, false);
  }
  text_put(t, "\nFATAL stack (program offsets):");
  int words = crash_read_stack(sp);
  int listed = 0;
  for (int i = 0; i < words && listed < k_listed_offsets; i++) {
    uintptr_t word = uintptr_t(s_stack_words[i]);
    if (!program_image_contains(word)) continue;
    text_put(t, " 0x");
    text_put_number(t, word - program_image_base(), 16, 1, false);
    listed++;
  }
  text_put(t, "\n");
  text_write(t);
}

static void crash_signal(int sig, siginfo_t* info, void* context) {
  // One report, even when two threads fault at once.
  if (__atomic_exchange_n(&s_reporting, 1, __ATOMIC_SEQ_CST) == 0)
    crash_report(sig, info, static_cast<const ucontext_t*>(context));
  // Then end as the system would have: the default action, once this handler returns.
  struct sigaction fallback;
  std::memset(&fallback, 0, sizeof fallback);
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  raise(sig);
}

void crash_handler_install() {
  program_image_path();
  coro_remember_thread_stack();
  stack_t alt;
  std::memset(&alt, 0, sizeof alt);
  alt.ss_sp = s_alt_stack;
  alt.ss_size = sizeof s_alt_stack;
  sigaltstack(&alt, nullptr);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = crash_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : k_crash_signals) sigaction(sig, &action, nullptr);
}
