// Inside the save states: the slot record, the program's identity and the slot files.
// Shared by the save-state sources, their tests and the bench.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t k_state_header_bytes = 248;
inline constexpr size_t k_state_hmac_bytes = 20;
inline constexpr size_t k_state_key_bytes = 32;
inline constexpr uint32_t k_state_version = 1;
inline constexpr int k_state_label_max = 31;

// One saved state in memory. Its buffers are kept between saves and grown when needed.
struct StateSlot {
  bool has;
  char label[k_state_label_max + 1];
  uint32_t refresh;
  uintptr_t stack_first;   // address of the first saved stack byte
  size_t stack_bytes;
  size_t data_size, bss_size, heap_bytes;
  uint8_t* data;
  uint8_t* bss;
  uint8_t* heap;
  uint8_t* stack;
  size_t data_room, bss_room, heap_room, stack_room;   // allocated sizes of the buffers
};

// Where the saved regions are in this program.
struct StateLayout {
  uintptr_t data;
  size_t data_size;
  uintptr_t bss;
  size_t bss_size;
  uintptr_t stack;
  size_t stack_size;
  uintptr_t ctx;   // the game task's context record (inside the bss section)
};
StateLayout savestate_layout();

// The header of a slot file, decoded. Integers are little-endian in the file.
struct StateHeader {
  char magic[8];
  uint32_t version;
  uint32_t header_size;
  uint8_t program_sha1[20];
  uint8_t cartridge_sha1[20];
  uint8_t fixed_sha1[20];
  uint64_t load, end;
  uint64_t data_addr, data_size;
  uint64_t bss_addr, bss_size;
  uint64_t heap_addr, heap_capacity, heap_bytes;
  uint64_t stack_addr, stack_size, stack_first, stack_bytes;
  uint64_t rom;
  uint64_t fixed_addr, fixed_used;
  uint32_t refresh;
  char label[32];
};
void savestate_header_encode(const StateHeader& h, uint8_t out[k_state_header_bytes]);
void savestate_header_decode(const uint8_t in[k_state_header_bytes], StateHeader* h);

// The build identity: kept once the folder is set.
struct StateIdentity {
  bool program_hashed;
  uint8_t program_sha1[20];
  uint8_t cartridge_sha1[20];
  uint64_t load, end;
  char note[96];   // why slots are not kept on disk; empty when they are
};
extern StateIdentity g_savestate_identity;

// The listing of the slot files.
struct StateFileEntry {
  bool exists;
  bool usable;
  char label[k_state_label_max + 1];
  uint32_t refresh;
  char reason[96];
};
extern StateFileEntry g_files[10];
extern std::string g_savestate_dir;   // with its trailing separator; empty: memory only

// Sets the folder, works out the identity and lists the files.
void savestate_files_use_dir(const char* dir);
std::string savestate_file_path(int slot, const char* extension);
void savestate_file_list(int slot);
// Reads the machine key; makes it first when `make` is set and there is none. On failure
// `note` (when given) tells why, as a save's note: "its folder cannot be written" (no key
// could be read or made) or "the key file in its folder is damaged" (not 32 bytes long;
// such a key is never replaced).
bool savestate_key_get(bool make, uint8_t key[k_state_key_bytes], const char** note = nullptr);
// Writes a slot's file; false (with the file removed) when it could not be written,
// `note` then tells why.
bool savestate_file_write(int slot, const StateSlot& s, const char** note);
// Reads and checks a slot's file into `into` (whose old buffers are released only on
// success). On failure `reason` holds the reason ("is damaged", ...).
bool savestate_file_read(int slot, StateSlot* into, char* reason, size_t reason_size);

// Slot buffers.
bool savestate_slot_reserve(StateSlot* s, size_t data_size, size_t bss_size, size_t heap_bytes, size_t stack_bytes);
void savestate_slot_release(StateSlot* s);

// The memory slots (nullptr for a slot number out of range).
const StateSlot* savestate_slot(int slot);
