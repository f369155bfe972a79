# The in-game menu's capture mode. The menu starts only on a real video driver, so these
# runs go through a virtual X server (xvfb-run), one at a time; without it they are not
# defined. A headless run has no menu: the capture says so and the run ends.
find_program(ZORVEK_XVFB_RUN xvfb-run)
if(ZORVEK_XVFB_RUN)
  foreach(case all only paused window unwritable)
    add_test(NAME e2e.overlay.capture_${case}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/overlay_check.py ${case} ${ZORVEK_XVFB_RUN}
              $<TARGET_FILE:zorvek-test> ${ZORVEK_TEST_CARTRIDGE})
    set_tests_properties(e2e.overlay.capture_${case} PROPERTIES RESOURCE_LOCK xvfb TIMEOUT 600)
  endforeach()
endif()

zorvek_e2e(overlay.capture_without_a_menu zorvek-test
  CHECKS --exit 0 --stdout "^menu capture: nothing to capture, the menu is not running in this run$"
         --stdout "^menu capture: done$"
  ARGS --frames 200 --fast --menu-capture {work}/capture 30 800 700 ${ZORVEK_TEST_CARTRIDGE})
