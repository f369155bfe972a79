# The options screen and the qualify-failed screen, end to end on the test cartridge:
# a press takes the focused first item, 2,700 idle refreshes start the attract race, a
# recording walks the options submenu and its choice outlives a reset; the
# qualify-failed screen waits for a press; a state saved and loaded inside a submenu
# gives the same refreshes again.
foreach(case choice idle options)
  add_test(NAME e2e.options.${case}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/options_check.py ${case} $<TARGET_FILE:zorvek-test>
            ${ZORVEK_TEST_CARTRIDGE})
endforeach()
zorvek_e2e(options.lost_waits_for_a_press zorvek-test
  CHECKS --stdout "^screen lost returned at frame 161 "
  ARGS --frames 400 --fast --expect-return --press 100 --screen lost ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(options.lost_holds_without_one zorvek-test
  CHECKS --exit 2 --stdout "did not return within 600 frames"
  ARGS --frames 600 --fast --expect-return --screen lost ${ZORVEK_TEST_CARTRIDGE})
# Down, Down, A opens the submenu at about refresh 175; the state is saved inside it.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/options_submenu.txt "# pad2: absent\n100 D\n102 .\n110 D\n112 .\n140 A\n142 .\n200 A\n202 .\n")
zorvek_e2e(options.state_test_inside_a_submenu zorvek-test
  CHECKS --stdout "^state test: PASS"
  ARGS --frames 400 --fast --movie ${CMAKE_CURRENT_BINARY_DIR}/options_submenu.txt --state-test 190 260
       --screen options ${ZORVEK_TEST_CARTRIDGE})
