# Two runs of the program in one scratch folder: the first leaves slot files there, the
# second reads them. Each run's standard output must match its pattern and the run
# must exit with 0.
#   cmake -DPROGRAM=... -DWORK=... -DFIRST="args;..." -DFIRST_EXPECT=re -DSECOND="args;..."
#         -DSECOND_EXPECT=re -P two_runs.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{ZORVEK_HEADLESS} 1)
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
foreach(run FIRST SECOND)
  execute_process(COMMAND ${PROGRAM} ${${run}} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${run} run exited with ${code}\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "${${run}_EXPECT}")
    message(FATAL_ERROR "${run} run printed no line matching ${${run}_EXPECT}\n${out}\n${err}")
  endif()
endforeach()
if(NOT EXISTS ${WORK}/st/slot1.zvstate OR NOT EXISTS ${WORK}/st/key)
  message(FATAL_ERROR "the first run left no slot file and key in ${WORK}/st")
endif()
file(REMOVE_RECURSE ${WORK})
