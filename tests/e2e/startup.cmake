# Start-up as a player or a tester meets it: the command line, the cartridge search and
# check, the self-test, and nothing written by a failed or test start.
set(usage_re "^Usage: .*zorvek(-test)? \\[--selftest\\] \\[--check-rom\\] .* \\[--debug-report\\] \\[path/to/ZORVEK.sfc\\]$")

# Bad command lines (name|arguments separated by commas): each prints the usage and exits 1 before anything is loaded.
set(bad_lines
  "unknown_option|--no-such-option"
  "second_cartridge|a.sfc,b.sfc"
  "missing_argument|--frames"
  "one_of_two_arguments|--shot,5"
  "internal_scale_0|--internal-scale,0"
  "internal_scale_9|--internal-scale,9"
  "gpu_road_check_1|--gpu-road-check,1"
  "gpu_road_check_9|--gpu-road-check,9"
  "speed_units|--speed-units,furlongs"
  "renderer|--renderer,vulkan"
  "picture_filter|--picture-filter,blurry"
  "gpu_road|--gpu-road,maybe"
  "lone_hyphen|-")
foreach(entry ${bad_lines})
  string(REPLACE "|" ";" parts "${entry}")
  string(REPLACE "," ";" parts "${parts}")
  list(GET parts 0 name)
  list(REMOVE_AT parts 0)
  zorvek_e2e(usage.${name} zorvek CHECKS --exit 1 --stderr "${usage_re}" --leaves-nothing ARGS ${parts})
endforeach()

# Refused at start-up, each with its message and exit 1, rather than hanging or going
# wrong later (name|message|arguments|further checks; lists separated by commas): a
# cartridge path that is a FIFO (its open would wait for a writer for good), a picture
# check factor outside 2-8 (K x K pictures a refresh), and a picture folder whose file
# names would not fit.
string(REPEAT "d" 1010 long_folder)
set(refusals
  "fifo_cartridge|^Failed to load ROM \\(cart.sfc\\): Failed to read ROM file$|cart.sfc|--fifo,cart.sfc,--leaves-nothing"
  "hd_check_9|${usage_re}|--hd-check,9|--leaves-nothing"
  "hd_check_1|${usage_re}|--hd-check,1|--leaves-nothing"
  "shots_folder_too_long|^--shots: the folder's name is too long for its pictures' file names \\(at most 1008 characters here\\)$|--frames,1,--shots,0,5,1,${long_folder},${ZORVEK_TEST_CARTRIDGE}|--leaves-nothing")
foreach(entry ${refusals})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 message)
  list(GET parts 2 arguments)
  list(GET parts 3 checks)
  string(REPLACE "," ";" arguments "${arguments}")
  string(REPLACE "," ";" checks "${checks}")
  zorvek_e2e(refused.${name} zorvek-test
    CHECKS --exit 1 --stderr "${message}" --timeout 30 ${checks} ARGS ${arguments})
endforeach()

zorvek_e2e(usage.race_refreshes_4 zorvek
  CHECKS --exit 1 --no-stderr "^Usage:"
         --stderr "^--race-refreshes: 4 is not allowed \\(2: the game without the console's slowdown, 3: the console's heavy-scene rate\\)$"
  ARGS --race-refreshes 4)

set(switches "")
foreach(i RANGE 1 17)
  list(APPEND switches --movie-offset-from ${i} 1)
endforeach()
zorvek_e2e(usage.movie_offset_from_17 zorvek
  CHECKS --exit 1 --stderr "^--movie-offset-from: at most 16$" --leaves-nothing
  ARGS ${switches} --check-rom)

zorvek_e2e(selftest zorvek
  CHECKS --exit 0 --stdout "^PASS abc: a9993e364706816aba3e25717850c26c9cd0d89d$"
         --stdout "^PASS empty: da39a3ee5e6b4b0d3255bfef95601890afd80709$"
         --stdout "^PASS 448-bit: 84983e441c3bd26ebaae4aa1f95129e5e54670f1$"
         --stdout "^PASS million-a: 34aa973cd4c4daa4f61eeb2bdbad27316534016f$" --leaves-nothing
  ARGS --frames 5 --check-rom --selftest missing.sfc)

# Without a cartridge.
zorvek_e2e(no_cartridge.test_run_skips zorvek
  CHECKS --exit 77 --stderr "^SKIP: ROM not found \\(ZORVEK.sfc\\)$" --leaves-nothing
  ARGS --frames 10)
zorvek_e2e(no_cartridge.check_rom zorvek
  CHECKS --exit 1 --stderr "^ERROR \\(ZORVEK.sfc\\): ROM file not found$" --leaves-nothing
  ARGS --check-rom)
zorvek_e2e(no_cartridge.headless_run zorvek
  CHECKS --exit 1 --stderr "^Failed to load ROM \\(ZORVEK.sfc\\): ROM file not found$" --leaves-nothing
  ARGS)
zorvek_e2e(no_cartridge.named_path_test_run zorvek
  CHECKS --exit 77 --stderr "^SKIP: ROM not found \\(gone.sfc\\)$" ARGS --frames 3 gone.sfc)

# The test cartridge: accepted by the test build (also found as ZORVEK.sfc or
# input/ZORVEK.sfc), refused by the shipped program.
zorvek_e2e(cartridge.check_rom_test_build zorvek-test
  CHECKS --exit 0 --stdout "^OK: .*test-cartridge.sfc \\(1048576 bytes, SHA-1 verified, USA\\)$"
  ARGS --check-rom ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(cartridge.found_in_input_folder zorvek-test
  CHECKS --exit 0 --stdout "^OK: input/ZORVEK.sfc \\(1048576 bytes, SHA-1 verified, USA\\)$"
         --copy ${ZORVEK_TEST_CARTRIDGE}=input/ZORVEK.sfc
  ARGS --check-rom)
zorvek_e2e(cartridge.shipped_program_refuses_it zorvek
  CHECKS --exit 1
         --stderr "^ERROR \\(.*test-cartridge.sfc\\): Invalid ROM SHA-1 \\(expected Zorvek: the USA, Japanese or European cartridge\\)$"
  ARGS --check-rom ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(cartridge.wrong_size zorvek-test
  CHECKS --exit 1
         --stderr "^ERROR \\(.*CMakeCache.txt\\): Invalid ROM size \\(expected 1048576 bytes, or 1049088 with a 512-byte copier header\\)$"
  ARGS --check-rom ${CMAKE_BINARY_DIR}/CMakeCache.txt)

# A test run on the test cartridge reaches the game's first routine; a missing local
# test file skips the run before it starts.
zorvek_e2e(run.missing_wram_file_skips zorvek-test
  CHECKS --exit 77 --stderr "^SKIP: game memory file not found \\(nowhere.bin\\)$"
  ARGS --frames 5 --wram nowhere.bin ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(run.missing_handover_skips zorvek-test
  CHECKS --exit 77 --stderr "^SKIP: local test file not found \\(chain/wram_nmi_4.bin\\)$"
  ARGS --frames 5 --wram-chain chain 4 6 10 ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(run.missing_sound_replay_skips_any_run zorvek-test
  CHECKS --exit 77 --stderr "^SKIP: recorded sound messages not found \\(none.txt\\)$"
  ARGS --sound-replay none.txt ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(run.unknown_screen zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 0\\): unknown screen: nonsense$" --leaves-nothing
  ARGS --frames 5 --screen nonsense ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(cartridge.check_rom_european_test_image zorvek-test
  CHECKS --exit 0 --stdout "^OK: .*test-cartridge-eu.sfc \\(1048576 bytes, SHA-1 verified, Europe\\)$"
  ARGS --check-rom ${ZORVEK_TEST_CARTRIDGE_EU})
zorvek_e2e(cartridge.copier_header_accepted zorvek-test
  CHECKS --exit 0 --stdout "^OK: .*with-header.smc \\(1048576 bytes, SHA-1 verified, USA\\)$"
         --copy-with-header ${ZORVEK_TEST_CARTRIDGE}=with-header.smc
  ARGS --check-rom with-header.smc)
