// The tools' strict unpacker on any bytes. What it accepts stays within its limits,
// and packing what it made and unpacking that again gives the same bytes.
#include <vector>

#include "pack/pack.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  PackUnpackResult r = pack_unpack(data, size, out);
  if (!pack_unpack_status_text(r.status)) fuzz_fail("status %d has no text", r.status);
  if (r.status != k_unpack_ok) {
    if (r.fault_at > size) fuzz_fail("a fault at %zu of %zu bytes", r.fault_at, size);
    return 0;
  }
  if (r.packed_size == 0 || r.packed_size > size) fuzz_fail("a block of %zu of %zu bytes", r.packed_size, size);
  if (out.size() > k_pack_max_unpacked) fuzz_fail("%zu bytes unpacked", out.size());
  std::vector<uint8_t> packed, again;
  if (!pack_block(out.data(), out.size(), packed)) fuzz_fail("the unpacked bytes cannot be packed");
  PackUnpackResult back = pack_unpack(packed.data(), packed.size(), again);
  if (back.status != k_unpack_ok || back.packed_size != packed.size() || again != out)
    fuzz_fail("the unpacked bytes do not come back through the packer");
  return 0;
}
