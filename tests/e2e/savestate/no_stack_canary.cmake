# Fails when any of FILES (objects, libraries, programs) calls a stack protector's canary
# check, and names each object that does.
#   cmake -DNM=<nm> -DFILES="<file>;..." -P no_stack_canary.cmake
set(found "")
foreach(f ${FILES})
  execute_process(COMMAND ${NM} -A ${f} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "nm cannot read ${f}: ${err}")
  endif()
  string(REGEX MATCHALL "[^\n]*__stack_chk_[^\n]*" hits "${out}")
  list(APPEND found ${hits})
endforeach()
if(found)
  # One plain line each (an error message would be wrapped).
  foreach(hit ${found})
    message(NOTICE "${hit}")
  endforeach()
  message(FATAL_ERROR "stack protector canaries in frames that a save state copies (above)")
endif()
message(STATUS "no stack protector canaries in ${FILES}")
