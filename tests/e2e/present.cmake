# The picture outputs of a test run: --shot's hash line, window check and BMP, --shots'
# series and --compare against a PNG. The runs start from a game memory image whose
# refresh handler skips the pads, play a sound set (nothing the renderers draw) and so
# show a black picture; start-up has unpacked the whole graphics catalogue first.
set(present_wram ${CMAKE_BINARY_DIR}/present-e2e-wram.bin)
set(present_black_png ${CMAKE_BINARY_DIR}/present-e2e-black.png)
set(present_small_png ${CMAKE_BINARY_DIR}/present-e2e-small.png)
execute_process(COMMAND ${Python3_EXECUTABLE} -c
  "import sys; m = bytearray(131072); m[0:10] = bytes([0x5C, 0x07, 0x88, 0x80, 0x5C, 0xB2, 0x89, 0x80, 0x34, 0x89]); m[0x26] = 4; open(sys.argv[1], 'wb').write(m)"
  ${present_wram})
# Black RGB pictures as PNG files: 256x224 and 16x16.
set(present_png_writer "import sys, zlib, struct
def png(path, w, h):
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
    raw = b''.join(b'\\x00' + bytes(3 * w) for _ in range(h))
    open(path, 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                           + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
png(sys.argv[1], 256, 224)
png(sys.argv[2], 16, 16)")
execute_process(COMMAND ${Python3_EXECUTABLE} -c "${present_png_writer}" ${present_black_png} ${present_small_png})
set(present_run --frames 6 --wram ${present_wram} --fast --screen sound_set0)

zorvek_e2e(present.shot_of_a_black_frame zorvek-test
  CHECKS --exit 0
         --stdout "^frame 3 picture hash 815bb645bc46a325 brightness [0-9]+ drawn none$"
         --stdout "^window check: scale 3x3 at \\(0,0\\), 0 mismatched game pixels$"
         --file p.bmp
  ARGS ${present_run} --shot 3 {work}/p.bmp ${ZORVEK_TEST_CARTRIDGE})

zorvek_e2e(present.shot_to_no_file zorvek-test
  CHECKS --exit 0 --stdout "^frame 2 picture hash 815bb645bc46a325 " --leaves-nothing
  ARGS ${present_run} --shot 2 - ${ZORVEK_TEST_CARTRIDGE})

zorvek_e2e(present.compare_with_a_black_reference zorvek-test
  CHECKS --exit 0 --stdout "^frame 3 drawn none compared 57344 of 57344 pixels with the reference: 0 differ$"
  ARGS ${present_run} --compare 3 ${present_black_png} ${ZORVEK_TEST_CARTRIDGE})

zorvek_e2e(present.compare_with_a_reference_of_another_size zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 3\\): --compare: the reference picture is not 256x224$"
  ARGS ${present_run} --compare 3 ${present_small_png} ${ZORVEK_TEST_CARTRIDGE})

zorvek_e2e(present.shots_every_second_picture zorvek-test
  CHECKS --exit 0 --file port_00001.bmp --file port_00003.bmp
  ARGS ${present_run} --shots 1 4 2 {work} ${ZORVEK_TEST_CARTRIDGE})

zorvek_e2e(present.shot_path_not_writable zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 2\\): failed to open screenshot path for writing$"
  ARGS ${present_run} --shot 2 {work}/no-such-folder/p.bmp ${ZORVEK_TEST_CARTRIDGE})

# The European test image unpacks the same catalogue through its address map.
zorvek_e2e(present.european_image_starts zorvek-test
  CHECKS --exit 0 --stdout "^frame 2 picture hash 815bb645bc46a325 "
  ARGS ${present_run} --shot 2 - ${ZORVEK_TEST_CARTRIDGE_EU})

# The presentation timing: its two lines in order after the third picture from refresh 5,
# naming the renderer drawing; with no pictures to time it prints nothing.
zorvek_e2e(present.timing_lines zorvek-test
  CHECKS --exit 0
         --stdout "present timing: software, 3 pictures from frame 5 \\(ms a picture, main thread's wall time\\): upload [0-9]+\\.[0-9]{3} draw [0-9]+\\.[0-9]{3} menu [0-9]+\\.[0-9]{3} present [0-9]+\\.[0-9]{3} total [0-9]+\\.[0-9]{3}\\npresent timing: whole refresh [0-9]+\\.[0-9]{3} ms wall\\x3b CPU a refresh: process [0-9]+\\.[0-9]{3} ms, main thread [0-9]+\\.[0-9]{3} ms\\n"
  ARGS --frames 10 --wram ${present_wram} --fast --screen sound_set0 --present-timing 5 3 ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(present.timing_of_no_pictures zorvek-test
  CHECKS --exit 0 --no-stdout "present timing"
  ARGS ${present_run} --present-timing 2 0 ${ZORVEK_TEST_CARTRIDGE})
