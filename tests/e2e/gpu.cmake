# The GPU presenter on a real OpenGL context: a program of its own, run through a virtual
# X server (Mesa's software OpenGL). Without xvfb-run or a display it skips (77).
add_executable(zorvek_gpu_checks ${CMAKE_CURRENT_LIST_DIR}/../screens/gpu/gpu_present_checks.cpp)
target_include_directories(zorvek_gpu_checks PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(zorvek_gpu_checks PRIVATE ${ZORVEK_WARNINGS})
target_link_libraries(zorvek_gpu_checks PRIVATE -Wl,--whole-archive zorvek_core -Wl,--no-whole-archive
  zorvek_test_releases GTest::gtest PkgConfig::SDL2)
find_program(ZORVEK_XVFB_RUN xvfb-run)
if(ZORVEK_XVFB_RUN)
  add_test(NAME gpu.present_checks
    COMMAND ${ZORVEK_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:zorvek_gpu_checks>)
  set_tests_properties(gpu.present_checks PROPERTIES RESOURCE_LOCK xvfb SKIP_RETURN_CODE 77 TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=x11;ASAN_OPTIONS=detect_leaks=0")
endif()

# The GPU road check's start on a real OpenGL context: the road shader builds and its
# probe passes (no race is run here; the race's own check comes with the race).
if(ZORVEK_XVFB_RUN)
  add_test(NAME gpu.road_check_starts
    COMMAND ${ZORVEK_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
            $<TARGET_FILE:zorvek-test> --frames 30 --fast --gpu-road-check 3 ${ZORVEK_TEST_CARTRIDGE})
  set_tests_properties(gpu.road_check_starts PROPERTIES RESOURCE_LOCK xvfb TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    PASS_REGULAR_EXPRESSION "gpu road check: renderer gpu \\([^\n]*\\)\ngpu road check total: 0 race frames at 3x"
    FAIL_REGULAR_EXPRESSION "GPU road:|GPU renderer:")
endif()
# Headless, the software renderer has no road shader: the check skips.
zorvek_e2e(gpu.road_check_skips_headless zorvek-test
  CHECKS --exit 77 --stdout "^gpu road check: renderer software, no GPU renderer here\\x3b skipped$"
  ARGS --frames 30 --fast --gpu-road-check 3 ${ZORVEK_TEST_CARTRIDGE})
