#!/usr/bin/env python3
"""The options screen run end to end on the test cartridge, with its game memory checked.

  options_check.py {choice|idle|options} PROGRAM CARTRIDGE

choice: a press once the cursor frame has arrived takes the focused first item: a
  one-player championship ($03DC low byte $10).
idle: no press for 2,700 refreshes starts the attract race: bit 13 of $03DC and a race
  kind of 0-2, the difficulty and music kept.
options: a recording opens the options submenu, cycles the difficulty and the music,
  leaves (which writes them into $03DC and seals the persistent block), and takes the
  one-player championship; the whole game started from that memory warm-boots with the
  choice and shows it in the options submenu's item states.
"""
import os, re, sys

from game_check import check, main, memory, run, word

CHECK_KEY = 0x7645
MENU_ROUTINE = 0xFC5F


def returned_at(out, screen):
    m = re.search(rf'^screen {screen} returned at frame (\d+) ', out, re.M)
    return int(m.group(1)) if m else None


def choice(program, cart, work):
    code, out, err = run(program, ['--frames', '400', '--expect-return', '--press', '100', '--screen', 'options',
                                   '--wram-out', '399', 'm.bin', cart], work)
    check(code == 0, f'exit code {code}: {err}')
    check(returned_at(out, 'options') is not None, 'the options screen returns after the press')
    m = memory(work, 'm.bin')
    check(word(m, 0x03DC) & 0xFF == 0x10, f'$03DC low byte is $10 (one player), not ${word(m, 0x03DC):04X}')


def idle(program, cart, work):
    code, out, err = run(program, ['--frames', '3000', '--expect-return', '--screen', 'options',
                                   '--wram-out', '2999', 'm.bin', cart], work)
    check(code == 0, f'exit code {code}: {err}')
    at = returned_at(out, 'options')
    check(at is not None and at >= 2700, f'the screen waits 2,700 refreshes before the attract race ({at})')
    mode = word(memory(work, 'm.bin'), 0x03DC)
    check(mode & 0x2000 != 0, f'bit 13 of $03DC marks the attract race (${mode:04X})')
    check(mode & 0x0003 in (0, 1, 2), 'the race kind is 0-2')
    check(mode & ~0x0703 == 0x2000, f'nothing else in $03DC but the kept difficulty and music (${mode:04X})')


# Down twice and A: the options submenu; A cycles the difficulty, Down and A the music,
# Down and A leave; Up twice and A take the one-player championship.
RECORDING = """# the options: difficulty and music cycled, then a one-player championship
# pad2: absent
100 D
102 .
110 D
112 .
140 A
142 .
200 A
202 .
210 D
212 .
240 A
242 .
250 D
252 .
280 A
282 .
330 U
332 .
340 U
342 .
380 A
382 .
"""


def options(program, cart, work):
    open(os.path.join(work, 'rec.txt'), 'w').write(RECORDING)
    code, out, err = run(program, ['--frames', '600', '--expect-return', '--movie', 'rec.txt', '--screen', 'options',
                                   '--wram-out', '599', 'm.bin', cart], work)
    check(code == 0, f'exit code {code}: {err}')
    check(returned_at(out, 'options') is not None, 'the options screen returns')
    m = memory(work, 'm.bin')
    mode = word(m, 0x03DC)
    check(mode == 0x0510, f'difficulty 1 and music 1 in bits 8-10, a one-player championship (${mode:04X})')
    # Leaving the submenu sealed the block with the choice; the one-player item changed
    # only the low byte after that (the top loop seals again after the screen).
    backup = m[0xFA3B:0xFAB5]
    check(word(backup, 0) == (sum(backup[2:]) & 0xFFFF) ^ CHECK_KEY, 'the backup block is sealed')
    check(word(backup, 0x03DC - 0x0366) & 0x0700 == 0x0500, 'the sealed block holds the choice')
    check(m[0x0366:0x0368] == backup[0:2], 'the live check word is the backup\'s')
    # A reset with that memory: a warm boot, straight to the options screen, which shows
    # the choice.
    code, out, err = run(program, ['--wram', 'm.bin', '--frames', '200', '--screen', 'game', '--wram-out', '199',
                                   'game.bin', cart], work)
    check(code == 0, f'exit code {code} for the game: {err}')
    g = memory(work, 'game.bin')
    check(g[0x045A] == 0x00, 'a warm boot')
    check(word(g, 0x0008) == MENU_ROUTINE, 'the options screen is on')
    check(word(g, 0x03DC) & 0x0700 == 0x0500, 'the choice survived the reset')
    check((word(g, 0x1526) >> 2) & 15 == 1, 'the difficulty item shows choice 1')
    check((word(g, 0x1528) >> 2) & 15 == 1, 'the music item shows choice 1')


if __name__ == '__main__':
    sys.exit(main({'choice': choice, 'idle': idle, 'options': options}, 'zorvek-options-'))
