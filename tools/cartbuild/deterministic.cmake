# Runs the cartridge builder twice into fresh files and checks that both have the
# SHA-1 of the image the build made.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(SHA1 "${CARTRIDGE}" expected)
foreach(run 1 2)
  execute_process(COMMAND "${BUILDER}" "${WORK}/cart${run}.sfc" --blocks "${WORK}/blocks${run}.txt"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cartridge builder run ${run} failed (${rc})")
  endif()
  file(SHA1 "${WORK}/cart${run}.sfc" digest)
  if(NOT digest STREQUAL expected)
    message(FATAL_ERROR "run ${run} built ${digest}, the build's image is ${expected}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/blocks1.txt" "${WORK}/blocks2.txt"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the two runs listed different blocks")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "cartridge ${expected} built the same twice")
