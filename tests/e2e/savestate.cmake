# Save states on the test cartridge, on a screen that boots the sound, loads a set and
# plays its music: a load (or a reset) must give back the first run's pictures, game
# memory and sound, a slot file must carry the state into a second run, and a changed
# file must be refused while the game goes on.
# The run starts from a game memory image whose refresh handler skips the pads, and
# writes its sound to a file so that the mixer renders (and hashes) every refresh.
set(state_wram ${CMAKE_BINARY_DIR}/savestate-e2e-wram.bin)
execute_process(COMMAND ${Python3_EXECUTABLE} -c
  "import sys; m = bytearray(131072); m[0:10] = bytes([0x5C, 0x07, 0x88, 0x80, 0x5C, 0xB2, 0x89, 0x80, 0x34, 0x89]); m[0x26] = 4; open(sys.argv[1], 'wb').write(m)"
  ${state_wram})
set(state_screen --fast --wram ${state_wram} --screen sound_set0 --sound-wav out.wav)

zorvek_e2e(savestate.state_test zorvek-test
  CHECKS --stdout "^Saved to slot 1 at frame 30$" --stdout "^Loaded slot 1 at frame 60$"
         --stdout "^state test: PASS, frames 30-59 after the load are the first run's \\(30 pictures, game memory, sound\\)$"
         --no-stdout "FAIL"
  ARGS ${state_screen} --frames 100 --state-test 30 60 ${ZORVEK_TEST_CARTRIDGE})

zorvek_e2e(savestate.reset_test zorvek-test
  CHECKS --stdout "^Game reset at frame 40$"
         --stdout "^state test: PASS, frames 0-39 after the reset are the first run's \\(40 pictures, game memory, sound\\)$"
         --no-stdout "FAIL"
  ARGS ${state_screen} --frames 60 --reset-test 40 ${ZORVEK_TEST_CARTRIDGE})

zorvek_e2e(savestate.bad_test_frames zorvek-test
  CHECKS --exit 1 --stderr "--state-test: the load frame must come after the save frame"
  ARGS ${state_screen} --frames 10 --state-test 30 30 ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(savestate.bad_file_test_mode zorvek-test
  CHECKS --exit 1 --stderr "--state-file-test: the mode is save, load, build, damage or twin"
  ARGS ${state_screen} --frames 10 --state-file-test copy 1 2 ${ZORVEK_TEST_CARTRIDGE})

# A changed slot file is refused with its reason, and the game goes on.
zorvek_e2e(savestate.file_from_another_build zorvek-test
  CHECKS --stdout "^state file test: slot 1's file changed \\(another build\\)$"
         --stdout "^Slot 1 was saved by a different build at frame 50$"
         --stdout "^state file test: PASS, the changed file was refused and the game went on$"
         --file st/key
  ARGS ${state_screen} --frames 120 --state-dir st --state-file-test build 20 50 ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(savestate.damaged_file zorvek-test
  CHECKS --stdout "^state file test: slot 1's file changed \\(one bit\\)$"
         --stdout "^Slot 1 is damaged \\(or was made on another computer\\) at frame 50$"
         --stdout "^state file test: PASS, the changed file was refused and the game went on$"
  ARGS ${state_screen} --frames 120 --state-dir st --state-file-test damage 20 50 ${ZORVEK_TEST_CARTRIDGE})

# Two runs: the second loads the first one's file and plays the same refreshes; the
# twin run's state at the save's refresh is the first run's byte for byte, although its
# ordinary heap lies elsewhere.
set(first_run ${state_screen} --frames 80 --state-dir st --state-file-test save 30 70 ${ZORVEK_TEST_CARTRIDGE})
add_test(NAME e2e.savestate.file_load_in_a_second_run
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zorvek-test> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/savestate-load
          "-DFIRST=${first_run}"
          "-DFIRST_EXPECT=state file test: PASS, slot 1 saved to disk at frame 30, frames 30-69 recorded"
          "-DSECOND=${state_screen};--frames;90;--state-dir;st;--state-file-test;load;30;70;${ZORVEK_TEST_CARTRIDGE}"
          "-DSECOND_EXPECT=state file test: PASS, frames 30-69 after the file load are the first run's \\(40 pictures, game memory, sound\\)"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/savestate/two_runs.cmake)
# Under the sanitizers their runtime keeps its own, run-dependent addresses on the game
# stack, so only the plain build can compare two runs byte for byte.
if(NOT ZORVEK_SANITIZE)
add_test(NAME e2e.savestate.twin_run_state_is_the_same
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zorvek-test> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/savestate-twin
          "-DFIRST=${first_run}"
          "-DFIRST_EXPECT=state file test: PASS, slot 1 saved"
          "-DSECOND=${state_screen};--frames;40;--state-dir;st;--state-file-test;twin;30;70;${ZORVEK_TEST_CARTRIDGE}"
          "-DSECOND_EXPECT=state file test: PASS, the second run's state at frame 30 is the first run's, byte for byte"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/savestate/two_runs.cmake)
endif()
