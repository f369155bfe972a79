# The one-player race end to end on the test cartridge: its trace at two and three
# refreshes a step, the wait for the refresh work on a race-step image, and the invalid
# race kind, and a state test and a reset test while it runs.
foreach(case trace2 trace3 wait kind3 state)
  add_test(NAME e2e.race.${case}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/race_check.py ${case} $<TARGET_FILE:zorvek-test>
            ${ZORVEK_TEST_CARTRIDGE})
endforeach()
