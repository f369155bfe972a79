# Writes the test build's release table: the real releases plus the test cartridge,
# identified as a USA image. Run at build time, after the cartridge is built.
file(SHA1 "${CARTRIDGE}" digest)
set(bytes "")
foreach(i RANGE 0 38 2)
  string(SUBSTRING "${digest}" ${i} 2 b)
  string(APPEND bytes "0x${b}, ")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${CARTRIDGE}.\n#include \"cartridge/releases.h\"\n\nconst RomReleaseEntry k_releases[] = {ZORVEK_REAL_RELEASES {k_release_usa, {${bytes}}}};\nconst size_t k_release_count = sizeof k_releases / sizeof k_releases[0];\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
