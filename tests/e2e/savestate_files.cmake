# A save-state folder that players copied or shared may hold anything under a slot's or
# the key's name: a FIFO, a folder, a symlink where the save's temporary file goes, a key
# cut short. Each case crafts one such folder and runs the program on it (the screen of
# savestate.cmake); the run must not hang, must tell the player, and must leave alone what
# it should not touch (crafted_folder.py holds the cases and their checks).
if(NOT DEFINED state_screen)
  message(FATAL_ERROR "savestate_files.cmake runs on the screen that savestate.cmake sets up")
endif()
foreach(case fifo_slot fifo_key directory_slot symlinked_temporary_file wrong_length_key)
  add_test(NAME e2e.savestate_folder.${case}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/savestate/crafted_folder.py ${case}
            $<TARGET_FILE:zorvek-test> ${ZORVEK_TEST_CARTRIDGE} -- ${state_screen})
endforeach()

# A slot file holds the game task's stack frames; a stack protector's canary in them is
# drawn anew by each process, so a file saved by another run of this same program would
# pass every check and abort after the load. None of our objects may carry one (the build
# turns the protector off), and the check is seen to catch an object that does. Dear
# ImGui's library, as the distribution builds it, does carry them: it is left out, as it
# only ever runs on the host's own stack (the menu is drawn between refreshes), never in
# the game task's frames that a state copies; so the programs are checked object by object.
set(canary_check ${CMAKE_CURRENT_LIST_DIR}/savestate/no_stack_canary.cmake)
add_test(NAME build.no_stack_canary
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM}
          "-DFILES=$<TARGET_FILE:zorvek_core>;$<TARGET_FILE:zorvek_releases>;$<TARGET_FILE:zorvek_test_releases>;$<TARGET_OBJECTS:zorvek>;$<TARGET_OBJECTS:zorvek-test>"
          -P ${canary_check})
add_library(stack_canary_fixture OBJECT ${CMAKE_CURRENT_LIST_DIR}/savestate/canary_fixture.cpp)
target_compile_options(stack_canary_fixture PRIVATE -fstack-protector-all)
add_test(NAME build.no_stack_canary_catches_offences
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DFILES=$<TARGET_OBJECTS:stack_canary_fixture>" -P ${canary_check})
set_tests_properties(build.no_stack_canary_catches_offences PROPERTIES
  PASS_REGULAR_EXPRESSION "canary_fixture\\.cpp\\.o: +U __stack_chk_fail")
