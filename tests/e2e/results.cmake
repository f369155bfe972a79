# The results screen and the ticker end to end on the test cartridge, from game memory
# the checks prepare: the standings laid as text, the ticker's halves for one and two
# players, and a state test across the ticker's split.
foreach(case results ticker_one ticker_two ticker_state)
  add_test(NAME e2e.results.${case}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/results_check.py ${case} $<TARGET_FILE:zorvek-test>
            ${ZORVEK_TEST_CARTRIDGE})
endforeach()
