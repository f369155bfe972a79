# zorvek_e2e(NAME <program target or path> [CHECKS <run_case.py options>...] ARGS <arguments>...)
# Runs the program headless in a fresh working folder; see run_case.py for the checks.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(zorvek_e2e name program)
  cmake_parse_arguments(E "" "" "CHECKS;ARGS" ${ARGN})
  if(TARGET ${program})
    set(exe $<TARGET_FILE:${program}>)
  else()
    set(exe ${program})
  endif()
  add_test(NAME e2e.${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/run_case.py ${E_CHECKS} -- ${exe} ${E_ARGS})
endfunction()
