# zorvek-pack as its users meet it: round trips through files and the test cartridge,
# and a clear message with exit code 1 for every input it cannot use.
set(pack_data ${CMAKE_CURRENT_BINARY_DIR}/pack-data)
file(MAKE_DIRECTORY ${pack_data})
# A literal command of five bytes with only two behind it.
string(ASCII 5 65 66 truncated_block)
file(WRITE ${pack_data}/truncated.bin "${truncated_block}")

add_test(NAME e2e.pack.round_trip
  COMMAND ${CMAKE_COMMAND} -DPACK=$<TARGET_FILE:zorvek-pack> -DCARTRIDGE=${ZORVEK_TEST_CARTRIDGE}
          -DBLOCKS=${ZORVEK_TEST_CARTRIDGE_BLOCKS} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/pack-round-trip
          -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/pack/round_trip.cmake)

zorvek_e2e(pack.unreadable_input zorvek-pack
  CHECKS --exit 1 --stderr "^zorvek-pack: cannot read no-such-file.bin: No such file or directory$" --leaves-nothing
  ARGS unpack no-such-file.bin out.bin)
zorvek_e2e(pack.unreadable_cartridge zorvek-pack
  CHECKS --exit 1 --stderr "^zorvek-pack: cannot read no-such.sfc: " --leaves-nothing
  ARGS unpack --rom no-such.sfc 96:EE52 out.bin)
zorvek_e2e(pack.not_a_cartridge zorvek-pack
  CHECKS --exit 1 --stderr "^zorvek-pack: cart.sfc is not a cartridge image \\(expected 1048576 bytes" --leaves-nothing
         --copy ${pack_data}/truncated.bin=cart.sfc
  ARGS unpack --rom cart.sfc 96:EE52 out.bin)
zorvek_e2e(pack.truncated_block zorvek-pack
  CHECKS --exit 1 --leaves-nothing --copy ${pack_data}/truncated.bin=block.bin
         --stderr "^zorvek-pack: block.bin: the block runs past the end of the file \\(command at block byte 0\\)$"
  ARGS unpack block.bin out.bin)
zorvek_e2e(pack.usage zorvek-pack CHECKS --exit 1 --stderr "^usage: zorvek-pack pack IN OUT$" ARGS pack only-one)

# Addresses that are not a cartridge address of a 1 MiB image, or not an address.
foreach(address 7E:2000 96:1234 A0:8000 96EE52 96:EE520 G6:EE52 :8000)
  zorvek_e2e(pack.bad_address.${address} zorvek-pack
    CHECKS --exit 1 --leaves-nothing --stderr "^zorvek-pack: bad address \"${address}\": expected a cartridge address"
    ARGS unpack --rom ${ZORVEK_TEST_CARTRIDGE} ${address} out.bin)
endforeach()
