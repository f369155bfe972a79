# The password screens end to end on the test cartridge: a championship shown as a
# password, the same password typed back from the options screen, a wrong one refused,
# a star code, and a state test while typing.
foreach(case show type wrong star state)
  add_test(NAME e2e.password.${case}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/password_check.py ${case} $<TARGET_FILE:zorvek-test>
            ${ZORVEK_TEST_CARTRIDGE})
endforeach()
