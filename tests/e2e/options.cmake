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
# The pictures: the main menu, the options submenu (difficulty just cycled), the
# qualify-failed screen and the title card on both test cartridges.
foreach(shot "options|140|fef35575f0da4525|options" "lost|150|64c3150c2ff8443b|qualify_failed"
             "title_card|150|51859a40cffc9a09|title_card")
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 screen)
  list(GET shot 1 frame)
  list(GET shot 2 hash)
  list(GET shot 3 drawn)
  math(EXPR frames "${frame} + 1")
  zorvek_e2e(options.picture_${screen}_at_${frame} zorvek-test
    CHECKS --stdout "^frame ${frame} picture hash ${hash} brightness 15 drawn ${drawn}$"
    ARGS --frames ${frames} --fast --screen ${screen} --shot ${frame} - ${ZORVEK_TEST_CARTRIDGE})
endforeach()
zorvek_e2e(options.picture_in_the_options_submenu zorvek-test
  CHECKS --stdout "^frame 250 picture hash f2c1cf90869d1cef brightness 15 drawn options$"
  ARGS --frames 251 --fast --movie ${CMAKE_CURRENT_BINARY_DIR}/options_submenu.txt --screen options --shot 250 -
       ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(options.picture_european_title_card zorvek-test
  CHECKS --stdout "^frame 150 picture hash ff88e1248d113b24 brightness 15 drawn title_card$"
  ARGS --frames 151 --fast --screen title_card --shot 150 - ${ZORVEK_TEST_CARTRIDGE_EU})
zorvek_e2e(options.lost_state_test zorvek-test
  CHECKS --stdout "^state test: PASS"
  ARGS --frames 300 --fast --state-test 100 200 --screen lost ${ZORVEK_TEST_CARTRIDGE})
