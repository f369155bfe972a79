// Save-state slot files, as the slot menu lists them and a load reads them. A slot
// file is this program's sections byte for byte (over a megabyte), of which the reader
// interprets the header and the game task's record; the input is those two parts:
//   bytes 0-247    the header
//   bytes 248-311  the game task's record inside the saved bss
//   the rest       bytes after the signature (a file longer than its header says)
// and the file is made of them: the header, the sections at the sizes the header gives
// (empty but for the record; cut short where no header of this program could give
// them), then the signature made
// with this folder's fixed test key (a file that fails its signature is refused before
// anything in it is used, so the input is signed here to reach what follows).
//
// A slot file belongs to one build of one program, so the seed cannot be committed:
// at start-up the target writes one of its own making into the folder the runner names
// (ZORVEK_FUZZ_SEED_DIR).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cartridge/sha1.h"
#include "host/coroutine.h"
#include "services/savestate.h"
#include "services/savestate_file.h"
#include "services/state_heap.h"
#include "support/fuzz_support.h"

namespace {

const uint8_t k_key[k_state_key_bytes] = {
    0x5A, 0x4F, 0x52, 0x56, 0x45, 0x4B, 0x20, 0x66, 0x75, 0x7A, 0x7A, 0x20, 0x6B, 0x65, 0x79, 0x21,
    0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10,
};
std::string s_dir;

constexpr size_t k_record_bytes = sizeof(CoroContext);

// The file an input stands for.
std::vector<uint8_t> make_file(const uint8_t* data, size_t size) {
  std::vector<uint8_t> header(k_state_header_bytes, 0), record(k_record_bytes, 0);
  std::memcpy(header.data(), data, size < header.size() ? size : header.size());
  if (size > k_state_header_bytes) {
    size_t n = size - k_state_header_bytes;
    std::memcpy(record.data(), data + k_state_header_bytes, n < k_record_bytes ? n : k_record_bytes);
  }
  StateHeader h;
  savestate_header_decode(header.data(), &h);
  // Sizes past any this program saves give a file cut short.
  StateLayout l = savestate_layout();
  const uint64_t largest = l.data_size + l.bss_size + k_state_heap_size + k_game_stack_size;
  uint64_t parts[] = {h.data_size, h.bss_size, h.heap_bytes, h.stack_bytes};
  uint64_t body = 0;
  for (uint64_t part : parts) body = body > largest || part > largest - body ? largest + 1 : body + part;
  if (body > largest) body = 4096;
  std::vector<uint8_t> file(header);
  file.resize(k_state_header_bytes + body, 0);
  uint64_t at = uint64_t(k_state_header_bytes) + h.data_size + (l.ctx - l.bss);
  if (h.data_size <= largest && at + k_record_bytes <= file.size())
    std::memcpy(file.data() + at, record.data(), k_record_bytes);
  file.resize(file.size() + k_state_hmac_bytes, 0);
  Sha1Context c;
  hmac_sha1_init(&c, k_key, sizeof k_key);
  sha1_update(&c, file.data(), file.size() - k_state_hmac_bytes);
  hmac_sha1_final(&c, k_key, sizeof k_key, file.data() + file.size() - k_state_hmac_bytes);
  size_t used = k_state_header_bytes + k_record_bytes;
  if (size > used) file.insert(file.end(), data + used, data + size);
  return file;
}

// A slot this program would accept: the top 8 KiB of the game stack, and the game
// task's record naming where that part begins.
void write_seed(const char* folder) {
  StateLayout l = savestate_layout();
  StateSlot s{};
  size_t stack_bytes = 8192;
  if (!savestate_slot_reserve(&s, l.data_size, l.bss_size, 0, stack_bytes)) fuzz_fail("no memory for the seed");
  std::memset(s.data, 0, l.data_size);
  std::memset(s.bss, 0, l.bss_size);
  std::memset(s.stack, 0, stack_bytes);
  s.has = true;
  std::snprintf(s.label, sizeof s.label, "fuzz");
  s.refresh = 60;
  s.stack_first = l.stack + l.stack_size - stack_bytes;
  s.stack_bytes = stack_bytes;
  s.data_size = l.data_size;
  s.bss_size = l.bss_size;
  s.heap_bytes = 0;
  CoroContext ctx{};
  ctx.words[5] = s.stack_first;
  std::memcpy(s.bss + (l.ctx - l.bss), &ctx, sizeof ctx);
  const char* note = nullptr;
  if (!savestate_file_write(0, s, &note)) fuzz_fail("the seed slot cannot be written: %s", note);
  savestate_slot_release(&s);
  std::vector<uint8_t> file = fuzz_read_file(savestate_file_path(0, "zvstate"));
  if (file.size() < k_state_header_bytes) fuzz_fail("the seed slot was not written");
  std::vector<uint8_t> input(file.begin(), file.begin() + k_state_header_bytes);
  const uint8_t* record = reinterpret_cast<const uint8_t*>(&ctx);
  input.insert(input.end(), record, record + sizeof ctx);
  if (make_file(input.data(), input.size()) != file) fuzz_fail("the seed does not make the slot file");
  fuzz_write_file(std::string(folder) + "/slot1", input.data(), input.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  s_dir = fuzz_path("states");
  savestate_files_use_dir(s_dir.c_str());
  if (g_savestate_identity.note[0]) fuzz_fail("slots are not kept on disk: %s", g_savestate_identity.note);
  fuzz_write_file(g_savestate_dir + "key", k_key, sizeof k_key);
  if (const char* folder = fuzz_seed_dir()) write_seed(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file = make_file(data, size);
  std::string path = savestate_file_path(0, "zvstate");
  fuzz_write_file(path, file.data(), file.size());

  savestate_file_list(0);
  const StateFileEntry& listed = g_files[0];
  if (!listed.exists || (!listed.usable && !listed.reason[0])) fuzz_fail("the listing gives no reason");

  StateSlot slot{};
  char reason[96] = "";
  if (savestate_file_read(0, &slot, reason, sizeof reason)) {
    StateLayout l = savestate_layout();
    if (!listed.usable) fuzz_fail("a file the listing refused (%s) was read", listed.reason);
    if (!slot.has || slot.data_size != l.data_size || slot.bss_size != l.bss_size ||
        slot.stack_first + slot.stack_bytes != l.stack + l.stack_size || slot.stack_bytes > k_game_stack_size)
      fuzz_fail("a slot read that does not fit this program");
    if (!std::memchr(slot.label, 0, sizeof slot.label)) fuzz_fail("the label is not ended");
  } else if (!reason[0]) {
    fuzz_fail("a refused file gives no reason");
  }
  savestate_slot_release(&slot);
  return 0;
}
