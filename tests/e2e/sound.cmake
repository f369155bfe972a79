# The sound sets of the test cartridge played end to end: the driver boot, a set load
# with its samples, the song, effects, the event log and the WAV file. The runs start
# from a game memory image whose refresh handler skips the pads, so they need nothing
# but the sound and the interrupt dispatch.
set(sound_wram ${CMAKE_BINARY_DIR}/sound-e2e-wram.bin)
execute_process(COMMAND ${Python3_EXECUTABLE} -c
  "import sys; m = bytearray(131072); m[0:10] = bytes([0x5C, 0x07, 0x88, 0x80, 0x5C, 0xB2, 0x89, 0x80, 0x34, 0x89]); m[0x26] = 4; open(sys.argv[1], 'wb').write(m)"
  ${sound_wram})
set(sound_run --wram ${sound_wram} --fast)

set(set0_summary
  "^  slot 0: brr 36 B, loop_off 0 B, pcm 64 samples, loop_sample 0, loops 1$"
  "^  slot 1: brr 36 B, loop_off 0 B, pcm 64 samples, loop_sample 0, loops 1$"
  "^  slot 2: brr 576 B, loop_off 0 B, pcm 1024 samples, loop_sample 0, loops 0$"
  "^  slot 3: brr 1152 B, loop_off 0 B, pcm 2048 samples, loop_sample 0, loops 0$"
  "^  slot 4: brr 144 B, loop_off 0 B, pcm 256 samples, loop_sample 0, loops 0$"
  "^  slot 5: brr 54 B, loop_off 18 B, pcm 96 samples, loop_sample 32, loops 1$"
  "^sound set: songs 183 B, instruments 1062 B, samples 6, total pcm 3552 samples$")
set(set0_checks "")
foreach(line ${set0_summary})
  list(APPEND set0_checks --stdout "${line}")
endforeach()

# Set 0 loads, song 1 starts and plays ten seconds; its event log and its sound are the
# recorded ones.
zorvek_e2e(sound.set0_plays zorvek-test
  CHECKS --exit 0 ${set0_checks}
         --stdout "^screen sound_set0 returned at frame 10 \\(game frame counter 10\\)$"
         --stdout "^sound events: 822, fingerprint 73520b7aa8d240ff$"
         --stdout "^sound wav: 479210 frames at 48000 Hz written, peak 0\\.6735, clipped 0$"
         --no-stdout "slot 9" --file events.txt --file out.wav
  ARGS --frames 600 ${sound_run} --screen sound_set0 --sound-events {work}/events.txt --sound-wav {work}/out.wav
       ${ZORVEK_TEST_CARTRIDGE})

add_test(NAME e2e.sound.set0_wav
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/sound/wav_check.py --frames 479210
          --sha256 ba14252e237be1b410904b634736920e0c663de8b47e33233918bba684bd603d
          -- $<TARGET_FILE:zorvek-test> --frames 600 ${sound_run} --screen sound_set0 --sound-wav {work}/out.wav
          ${ZORVEK_TEST_CARTRIDGE})

# The event log read as it is written: the song's start, its first notes (one message
# after their tick), the echo and the order list looping to its second entry.
zorvek_e2e(sound.set0_events zorvek-test
  CHECKS --exit 0
         --stdout "^10 0 song 1 channels=4 tempo=120$"
         --stdout "^10 0 echo delay_ms=64\\.0 feedback=0\\.625000 vol=0\\.312500$"
         --stdout "^11 1 v0 on inst=0 sample=0 hz=32000\\.0000 l=0\\.687500 r=0\\.593750 echo$"
         --stdout "^11 1 v3 on inst=4 sample=5 hz=15375\\.0000 l=0\\.296875 r=0\\.257812 echo$"
         --stdout "^12 2 v3 pitch hz=15593\\.7500$"
         --stdout "^23 13 v2 letgo$"
  ARGS --frames 60 ${sound_run} --screen sound_set0 --sound-events /dev/stdout ${ZORVEK_TEST_CARTRIDGE})

# A requested effect takes the last free voice.
zorvek_e2e(sound.effect_takes_the_last_free_voice zorvek-test
  CHECKS --exit 0
         --stdout "^30 20 effect id=\\$11 v7$"
         --stdout "^30 20 v7 on inst=16 sample=4 hz=16000\\.0000 l=0\\.687500 r=0\\.593750$"
  ARGS --frames 40 ${sound_run} --screen sound_set0 --sound-effect 30 17 --sound-events /dev/stdout
       ${ZORVEK_TEST_CARTRIDGE})

# The menus' set: song 1 at once, the music fading in from silence.
zorvek_e2e(sound.menu_fades_in zorvek-test
  CHECKS --exit 0
         --stdout "^sound set: songs 56 B, instruments 1062 B, samples 3, total pcm 384 samples$"
         --stdout "^5 0 song 1 channels=2 tempo=100$"
         --stdout "^5 0 echo delay_ms=64\\.0 feedback=0\\.625000 vol=0\\.007812$"
  ARGS --frames 30 ${sound_run} --screen sound_menu --sound-events /dev/stdout ${ZORVEK_TEST_CARTRIDGE})

# The race sets: the engine's looped sample and the menus' click are there.
zorvek_e2e(sound.race_set zorvek-test
  CHECKS --exit 0
         --stdout "^  slot 6: brr 18 B, loop_off 0 B, pcm 32 samples, loop_sample 0, loops 1$"
         --stdout "^sound set: songs 66 B, instruments 1062 B, samples 6, total pcm 3488 samples$"
  ARGS --frames 20 ${sound_run} --screen sound_set3 ${ZORVEK_TEST_CARTRIDGE})

# Files that cannot be written stop the run before it starts.
zorvek_e2e(sound.wav_unwritable zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 0\\): --sound-wav: cannot open the file for writing$"
  ARGS --frames 5 --screen sound_set0 --sound-wav {work}/no/such/folder/out.wav ${ZORVEK_TEST_CARTRIDGE})
zorvek_e2e(sound.events_unwritable zorvek-test
  CHECKS --exit 1 --stderr "^FATAL \\(frame 0\\): --sound-events: cannot open the file for writing$"
  ARGS --frames 5 --screen sound_set0 --sound-events {work}/no/such/folder/events.txt ${ZORVEK_TEST_CARTRIDGE})
