# Input recordings, replays, the debug report and the settings file, end to end on the
# test cartridge. Cases that compare two runs or look next to the program run this
# file as a script (cmake -P) on a copy of the program in a folder of their own.

if(CMAKE_SCRIPT_MODE_FILE)
  # ---- one case: ZV_CASE, ZV_PROGRAM, ZV_CARTRIDGE, ZV_WORK ----------------------
  file(REMOVE_RECURSE ${ZV_WORK})
  file(MAKE_DIRECTORY ${ZV_WORK})
  file(COPY ${ZV_PROGRAM} DESTINATION ${ZV_WORK}/bin)
  get_filename_component(exe_name ${ZV_PROGRAM} NAME)
  set(exe ${ZV_WORK}/bin/${exe_name})
  # The sound screen loads a sound set and then waits for refreshes with the refresh
  # interrupt on, which reads the pads into game memory every refresh.
  set(screen --fast --screen sound_set0 ${ZV_CARTRIDGE})

  # A normal run has no refresh limit: once the game runs on, it is stopped here.
  set(zv_timeout 60)
  macro(zv_run name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ZORVEK_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                            ${exe} ${ARGN}
                    WORKING_DIRECTORY ${ZV_WORK} RESULT_VARIABLE ${name}_rc OUTPUT_VARIABLE ${name}_out
                    ERROR_VARIABLE ${name}_err TIMEOUT ${zv_timeout})
  endmacro()
  function(zv_fail text)
    message(FATAL_ERROR "${text}")
  endfunction()
  macro(zv_expect_rc name code)
    if(NOT "${${name}_rc}" STREQUAL "${code}")
      zv_fail("${name}: exit ${${name}_rc}, expected ${code}\n--- stdout ---\n${${name}_out}\n--- stderr ---\n${${name}_err}")
    endif()
  endmacro()
  function(zv_same a b)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ZV_WORK}/${a} ${ZV_WORK}/${b} RESULT_VARIABLE differ)
    if(differ)
      zv_fail("${a} and ${b} differ")
    endif()
  endfunction()
  function(zv_differ a b)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ZV_WORK}/${a} ${ZV_WORK}/${b} RESULT_VARIABLE differ)
    if(NOT differ)
      zv_fail("${a} and ${b} are the same")
    endif()
  endfunction()
  # A pad's words in a game memory file, held and pressed, as little-endian bytes:
  # pad 1 at $000C, pad 2 at $0010.
  function(zv_pad file offset held pressed)
    file(READ ${ZV_WORK}/${file} hex OFFSET ${offset} LIMIT 4 HEX)
    if(NOT hex STREQUAL "${held}${pressed}")
      zv_fail("${file}: the pad at ${offset} reads held and pressed ${hex}, expected ${held}${pressed}")
    endif()
  endfunction()
  macro(zv_pad1 file held pressed)
    zv_pad(${file} 12 ${held} ${pressed})
  endmacro()

  if(ZV_CASE STREQUAL "movie")
    # B and A held for refreshes 10 to 15 three ways: --press, a recording, and a
    # recording ten refreshes early played with an offset of -10. The game memory of
    # refresh 12 is the same in all three and differs from a run without input.
    file(WRITE ${ZV_WORK}/ba.txt "# B and A\n# pad2: absent\n10 BA\n16 .\n")
    file(WRITE ${ZV_WORK}/early.txt "# pad2: absent\r\n0 AB\r\n6 .\r\n")
    zv_run(press --frames 20 --press 10 --wram-out 12 press.bin ${screen})
    zv_expect_rc(press 0)
    zv_run(movie --frames 20 --movie ba.txt --wram-out 12 movie.bin ${screen})
    zv_expect_rc(movie 0)
    zv_run(early --frames 20 --movie early.txt --movie-offset -10 --wram-out 12 early.bin ${screen})
    zv_expect_rc(early 0)
    zv_run(idle --frames 20 --wram-out 12 idle.bin ${screen})
    zv_expect_rc(idle 0)
    zv_pad1(press.bin 8080 8080)
    zv_pad1(idle.bin 0000 0000)
    zv_same(press.bin movie.bin)
    zv_same(press.bin early.bin)
    zv_differ(press.bin idle.bin)
    # Released at refresh 16: the words are back to nothing by refresh 18.
    zv_run(after --frames 20 --movie ba.txt --wram-out 18 after.bin ${screen})
    zv_pad1(after.bin 0000 0000)
    # Without a header pad 2 is present: it reads its buttons, not the absent pad's 1.
    file(WRITE ${ZV_WORK}/pad2.txt "10 2:U\n")
    zv_run(pad2 --frames 20 --movie pad2.txt --wram-out 12 pad2.bin ${screen})
    zv_expect_rc(pad2 0)
    zv_pad(pad2.bin 16 0008 0008)
    zv_pad1(pad2.bin 0000 0000)
    zv_pad(idle.bin 16 0100 0100)

  elseif(ZV_CASE STREQUAL "report_replay")
    # A tester's session with a debug report; its "inputs.txt", given to --movie with
    # the replay options it names, gives the same game memory at the same refresh.
    zv_run(session --frames 20 --press 10 --debug-report --wram-out 13 session.bin ${screen})
    zv_expect_rc(session 0)
    file(GLOB inputs ${ZV_WORK}/bin/reports/*/inputs.txt)
    list(LENGTH inputs n)
    if(NOT n EQUAL 1)
      zv_fail("expected one reports/*/inputs.txt next to the program, found ${n}\n${session_err}")
    endif()
    file(READ ${inputs} text)
    foreach(line "# options: --frames 20 --press 10 --debug-report --wram-out 13 session.bin --fast --screen sound_set0 "
                 "\n# replay options: --race-refreshes 2\n" "\n# pad2: absent\n# pad3: absent\n# pad4: absent\n"
                 "\n10 BA\n16 \\.\n")
      if(NOT text MATCHES "${line}")
        zv_fail("inputs.txt has no \"${line}\":\n${text}")
      endif()
    endforeach()
    file(STRINGS ${inputs} replay_line REGEX "^# replay options: ")
    string(REPLACE "# replay options: " "" replay_line "${replay_line}")
    separate_arguments(replay UNIX_COMMAND "${replay_line}")
    zv_run(replay --frames 20 --movie ${inputs} ${replay} --wram-out 13 replay.bin ${screen})
    zv_expect_rc(replay 0)
    zv_run(idle --frames 20 --wram-out 13 idle.bin ${screen})
    zv_pad1(session.bin 8080 8080)
    zv_same(session.bin replay.bin)
    zv_differ(session.bin idle.bin)

  elseif(ZV_CASE STREQUAL "report_stop")
    # A fatal error closes the report with the game memory and the message.
    zv_run(stop --frames 20 --debug-report --screen nonsense ${ZV_CARTRIDGE})
    zv_expect_rc(stop 1)
    file(GLOB dirs LIST_DIRECTORIES true ${ZV_WORK}/bin/reports/*)
    list(LENGTH dirs n)
    if(NOT n EQUAL 1)
      zv_fail("expected one report folder, found ${n}")
    endif()
    file(READ ${dirs}/stop.txt stop)
    if(NOT stop STREQUAL "frame 0\nunknown screen: nonsense\n")
      zv_fail("stop.txt reads \"${stop}\"")
    endif()
    file(SIZE ${dirs}/wram_stop.bin size)
    if(NOT size EQUAL 131072)
      zv_fail("wram_stop.bin has ${size} bytes")
    endif()
    file(READ ${dirs}/inputs.txt text)
    if(NOT text MATCHES "\n# stop at frame 0\n$")
      zv_fail("inputs.txt does not end with the stop line:\n${text}")
    endif()
    get_filename_component(name ${dirs} NAME)
    if(NOT name MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]_[0-9][0-9][0-9][0-9][0-9][0-9]$")
      zv_fail("the report folder is named ${name}")
    endif()

  elseif(ZV_CASE STREQUAL "settings")
    # Test runs never read or write "zorvek.ini"; a normal run reads it, reports its
    # bad lines and keeps the rest, and writes it with the defaults when it is missing.
    zv_run(test_run --frames 3 ${screen})
    zv_expect_rc(test_run 0)
    if(EXISTS ${ZV_WORK}/bin/zorvek.ini)
      zv_fail("a test run wrote zorvek.ini")
    endif()
    set(zv_timeout 10)
    zv_run(first_start ${ZV_CARTRIDGE})
    if(NOT EXISTS ${ZV_WORK}/bin/zorvek.ini)
      zv_fail("a normal run did not write zorvek.ini\n${first_start_err}")
    endif()
    file(READ ${ZV_WORK}/bin/zorvek.ini text)
    foreach(line "\nrace_refreshes=2\n" "\n\\[pad4_alt\\]\n" "\ncontroller1=auto\n")
      if(NOT text MATCHES "${line}")
        zv_fail("the defaults file has no \"${line}\":\n${text}")
      endif()
    endforeach()
    file(WRITE ${ZV_WORK}/bin/zorvek.ini "[game]\nrace_refreshes=4\nwindow_scale=2\n")
    zv_run(edited ${ZV_CARTRIDGE})
    if(NOT edited_err MATCHES "zorvek.ini line 2: bad value for \"race_refreshes\" = \"4\"; the default is kept\n")
      zv_fail("the bad line was not reported:\n${edited_err}")
    endif()
    file(READ ${ZV_WORK}/bin/zorvek.ini after)
    if(NOT after STREQUAL "[game]\nrace_refreshes=4\nwindow_scale=2\n")
      zv_fail("reading zorvek.ini changed it:\n${after}")
    endif()
    zv_run(movie_run --movie ${ZV_WORK}/nothing.txt ${ZV_CARTRIDGE})
    if(movie_run_err MATCHES "zorvek.ini")
      zv_fail("a run with --movie read zorvek.ini:\n${movie_run_err}")
    endif()

  else()
    zv_fail("unknown case ${ZV_CASE}")
  endif()
  file(REMOVE_RECURSE ${ZV_WORK})
  return()
endif()

# ---- registration ------------------------------------------------------------------

function(zorvek_recording_case name)
  add_test(NAME e2e.recordings.${name}
    COMMAND ${CMAKE_COMMAND} -DZV_CASE=${name} -DZV_PROGRAM=$<TARGET_FILE:zorvek-test>
            -DZV_CARTRIDGE=${ZORVEK_TEST_CARTRIDGE} -DZV_WORK=${CMAKE_BINARY_DIR}/e2e-recordings/${name}
            -P ${CMAKE_CURRENT_LIST_FILE})
endfunction()
zorvek_recording_case(movie)
zorvek_recording_case(report_replay)
zorvek_recording_case(report_stop)
zorvek_recording_case(settings)

# Bad replay files end the run before it starts; missing recordings skip a test run.
set(rec_files ${CMAKE_BINARY_DIR}/e2e-recordings/files)
file(MAKE_DIRECTORY ${rec_files})
file(WRITE ${rec_files}/one_count.txt "# a single race step\n2\n")
file(WRITE ${rec_files}/bad_count.txt "2\n3\n0\n")
file(WRITE ${rec_files}/no_song.txt "5 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0\n")
file(WRITE ${rec_files}/short_message.txt "5 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n")
zorvek_e2e(recordings.race_replay_single_count zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 0\\): --race-refresh-replay: fewer than two refresh counts in the file$"
  ARGS --frames 5 --race-refresh-replay ${rec_files}/one_count.txt --screen sound_set0 ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(recordings.race_replay_bad_count zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 0\\): --race-refresh-replay: a line is not a refresh count \\(1-15\\)$"
  ARGS --frames 5 --race-refresh-replay ${rec_files}/bad_count.txt --screen sound_set0 ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(recordings.race_replay_missing_skips zorvek-test
  CHECKS --exit 77 --stderr "^SKIP: recorded race refresh counts not found \\(gone.txt\\)$"
  ARGS --frames 5 --race-refresh-replay gone.txt ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(recordings.sound_replay_without_song_request zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 0\\): --sound-replay: the file must start with a request for song 1$"
  ARGS --frames 5 --sound-replay ${rec_files}/no_song.txt ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(recordings.sound_replay_short_message zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 0\\): --sound-replay: a line is not a frame and 16 bytes$"
  ARGS --frames 5 --sound-replay ${rec_files}/short_message.txt ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(recordings.movie_missing_skips zorvek-test
  CHECKS --exit 77 --stderr "^SKIP: input movie not found \\(gone.txt\\)$" --leaves-nothing
  ARGS --frames 5 --movie gone.txt ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(recordings.sound_effect_limit zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 0\\): --sound-effect: too many$"
  ARGS --frames 5 --sound-effect 1 1 --sound-effect 1 2 --sound-effect 1 3 --sound-effect 1 4 --sound-effect 1 5
       --sound-effect 1 6 --sound-effect 1 7 --sound-effect 1 8 --sound-effect 1 9 --sound-effect 1 10
       --sound-effect 1 11 --sound-effect 1 12 --sound-effect 1 13 --sound-effect 1 14 --sound-effect 1 15
       --sound-effect 1 16 --sound-effect 1 17 --sound-effect 1 18 --sound-effect 1 19 --sound-effect 1 20
       --sound-effect 1 21 --sound-effect 1 22 --sound-effect 1 23 --sound-effect 1 24 --sound-effect 1 25
       --sound-effect 1 26 --sound-effect 1 27 --sound-effect 1 28 --sound-effect 1 29 --sound-effect 1 30
       --sound-effect 1 31 --sound-effect 1 32 --sound-effect 1 33 ${ZORVEK_TEST_CARTRIDGE})
