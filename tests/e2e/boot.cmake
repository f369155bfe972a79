# The game's boot on the test cartridges: a first start (all memory zero) takes the
# cartridge's defaults, shows the title card (270 refreshes with its fades) and the
# intro, and returns; the whole game then waits at the options screen until its idle
# count starts the attract race, which is not converted yet. The European release shows
# its boot screen first; a reset with the persistent block intact skips all of them and
# returns after loading the first sound set.
zorvek_e2e(boot.cold_start_shows_the_title_card_and_intro zorvek-test
  CHECKS --stdout "^screen boot returned at frame 1[0-9]{3} "
  ARGS --frames 3000 --fast --expect-return --screen boot ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(boot.cold_start_game_idles_into_the_attract_race zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 4[0-9]{3}\\): the game reached race_mode_vs \\(the VS race\\), which is not converted yet$"
  ARGS --frames 6000 --fast --screen game ${ZORVEK_TEST_CARTRIDGE})

add_test(NAME e2e.boot.cold_start_european_boot_screen
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/boot_check.py cold-europe $<TARGET_FILE:zorvek-test>
          ${ZORVEK_TEST_CARTRIDGE} ${ZORVEK_TEST_CARTRIDGE_EU})
add_test(NAME e2e.boot.warm_start_keeps_the_persistent_block
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/boot_check.py warm $<TARGET_FILE:zorvek-test>
          ${ZORVEK_TEST_CARTRIDGE})
