# The game's boot on the test cartridges: a first start (all memory zero) takes the
# cartridge's defaults and goes on to the title card, which is not converted yet; the
# European release shows its boot screen first; a reset with the persistent block
# intact skips both and returns after loading the first sound set.
zorvek_e2e(boot.cold_start_reaches_the_title_card zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 0\\): the game reached title_card_show, which is not converted yet$"
  ARGS --frames 20 --fast --screen boot ${ZORVEK_TEST_CARTRIDGE})

add_test(NAME e2e.boot.cold_start_european_boot_screen
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/boot_check.py cold-europe $<TARGET_FILE:zorvek-test>
          ${ZORVEK_TEST_CARTRIDGE} ${ZORVEK_TEST_CARTRIDGE_EU})
add_test(NAME e2e.boot.warm_start_keeps_the_persistent_block
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/boot_check.py warm $<TARGET_FILE:zorvek-test>
          ${ZORVEK_TEST_CARTRIDGE})
