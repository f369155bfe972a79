# The title card, the intro, the turning title and the ending, end to end on the test
# cartridge (`--expect-return`). The card always lasts its 180 refreshes and its fades
# (30 in, 60 out), a press or not. The title's scene runs about 1,400 refreshes; a
# confirmation fades it out at -$0080 (30 refreshes) and 8 more follow. The intro's
# text paces its pictures to the end; a confirmation in any phase fades it out. The
# ending at level 0 waits at its button command; a press there plays the credits and
# the ending returns with the menu music (set 0) loaded.
zorvek_e2e(title.card_lasts_its_hold zorvek-test
  CHECKS --stdout "^screen title_card returned at frame 270 "
  ARGS --frames 600 --fast --expect-return --screen title_card ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(title.card_ignores_a_press zorvek-test
  CHECKS --stdout "^screen title_card returned at frame 270 "
  ARGS --frames 600 --fast --expect-return --press 100 --screen title_card ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(title.scene_runs_to_its_end zorvek-test
  CHECKS --stdout "^screen title returned at frame 1[34][0-9]{2} "
  ARGS --frames 2000 --fast --expect-return --screen title ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(title.twice_in_a_list zorvek-test
  CHECKS --stdout "screen title returned at frame 1[34][0-9]{2} .*\nscreen title returned at frame 2[6-9][0-9]{2} "
  ARGS --frames 3000 --fast --expect-return --screen title,title ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(title.confirm_fades_out zorvek-test
  CHECKS --stdout "^screen title returned at frame 239 "
  ARGS --frames 2000 --fast --expect-return --press 200 --screen title ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(intro.text_paces_it_to_the_end zorvek-test
  CHECKS --stdout "^screen intro returned at frame 1[0-9]{3} "
  ARGS --frames 3000 --fast --expect-return --screen intro ${ZORVEK_TEST_CARTRIDGE})
# Phase 2 (the pan) waits for the text at refresh 400, phase 12 (a slice) lasts the one
# refresh 674, phase 30 waits for the last passage at refresh 1250.
foreach(at 400 674 1250)
  math(EXPR back "${at} + 31")
  zorvek_e2e(intro.confirm_at_${at}_fades_out zorvek-test
    CHECKS --stdout "^screen intro returned at frame ${back} "
    ARGS --frames 3000 --fast --expect-return --press ${at} --screen intro ${ZORVEK_TEST_CARTRIDGE})
endforeach()
add_test(NAME e2e.ending.press_at_the_button_wait
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/title_check.py ending $<TARGET_FILE:zorvek-test>
          ${ZORVEK_TEST_CARTRIDGE})
add_test(NAME e2e.intro.phases_in_order
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/title_check.py intro $<TARGET_FILE:zorvek-test>
          ${ZORVEK_TEST_CARTRIDGE})
# A state saved and loaded in the middle of each gives the same refreshes again.
foreach(screen title intro)
  zorvek_e2e(${screen}.state_test zorvek-test
    CHECKS --stdout "^state test: PASS"
    ARGS --frames 800 --fast --state-test 300 400 --screen ${screen} ${ZORVEK_TEST_CARTRIDGE})
endforeach()
# The pictures: the title's plane, sky, band and sprites; the intro's zoom, its windows
# and its mode-1 title with the text band. The test image's data is fixed, so each
# picture is too.
foreach(shot "title|300|b2e02cf64e6edc44" "title|1000|3e2a324f4e510e51" "intro|200|88e5bb88d58a0bfb"
             "intro|500|15c83bb8ee87b239" "intro|1200|22d064be2d8b105b")
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 screen)
  list(GET shot 1 frame)
  list(GET shot 2 hash)
  math(EXPR frames "${frame} + 1")
  zorvek_e2e(${screen}.picture_at_${frame} zorvek-test
    CHECKS --stdout "^frame ${frame} picture hash ${hash} brightness 15 drawn ${screen}$"
    ARGS --frames ${frames} --fast --screen ${screen} --shot ${frame} - ${ZORVEK_TEST_CARTRIDGE})
endforeach()
# The HD pictures at 2x give the plain picture back at every even pixel, over two runs.
zorvek_e2e(title.hd_gives_the_picture_back zorvek-test
  CHECKS --stdout "hd check: 2600 title frames at 2x give the picture back" --no-stdout "hd check mismatch"
  ARGS --frames 3000 --fast --hd-check 2 --expect-return --screen title,title ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(intro.hd_gives_the_picture_back zorvek-test
  CHECKS --stdout "hd check: 1200 intro frames at 2x give the picture back" --no-stdout "hd check mismatch"
  ARGS --frames 3000 --fast --hd-check 2 --expect-return --screen intro,intro ${ZORVEK_TEST_CARTRIDGE})
