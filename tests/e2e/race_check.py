#!/usr/bin/env python3
"""The one-player race runs end to end on the test cartridge.

  race_check.py {trace2|trace3|wait|kind3} PROGRAM CARTRIDGE

trace2, trace3: from cleared memory (track 0, the steering aid drives) the race loads,
  rolls to the grid, counts down and starts: every trace line counts the refreshes of a
  step, the player's distance rises once the clock runs, the computer cars move off the
  grid, and game memory shows the race's state.
wait: on a race-step image (the race's refresh work installed, a frame handed over),
  the wait lasts until the refresh work takes the frame.
kind3: the race kind 3 has no race: the run ends with its line.
state: a state saved during the countdown and loaded once the race runs, and a reset
  there, give the same refreshes again.
"""
import os, re, sys

from game_check import check, main, memory, run, word

GENERAL_VECTORS = bytes([0x5C, 0x07, 0x88, 0x80, 0x5C, 0xB2, 0x89, 0x80])
RACE_VECTORS = bytes([0x5C, 0x77, 0x83, 0x85])


def image(work, name, fill):
    m = bytearray(0x20000)
    m[0:8] = GENERAL_VECTORS
    fill(m)
    open(os.path.join(work, name), 'wb').write(m)


def trace(program, cart, work, n):
    code, out, err = run(program, ['--race-trace', '--race-refreshes', str(n), '--frames', '420', '--screen', 'race',
                                   '--wram-out', '400', 'm.bin', cart], work)
    check(code == 0, f'exit code {code}: {err}')
    lines = [l.split() for l in out.splitlines() if l.startswith('race-trace one ')]
    check(len(lines) > 50, f'trace lines: {len(lines)}')
    if not lines:
        return
    racing = [l for l in lines if l[11] != '00:00.00']
    check(len(racing) > 10, 'the clock runs after the countdown')
    counts = set(int(l[9]) for l in lines[2:])
    check(counts == {n}, f'every step lasts {n} refreshes: {counts}')
    d = [int(l[14]) for l in racing]
    check(all(b >= a for a, b in zip(d, d[1:])) and d[-1] > d[0], 'the player\'s distance rises')
    cars = [int(x) for x in lines[-1][lines[-1].index('cars') + 1:]]
    check(len(cars) == 20 and len(set(cars)) == 20, 'twenty cars in twenty places')
    first = [int(x) for x in racing[0][racing[0].index('cars') + 1:]]
    check(sum(1 for a, b in zip(first[1:], cars[1:]) if b != a) == 19, 'the computer cars move off the grid')
    m = memory(work, 'm.bin')
    check(word(m, 0x1ECE) == 0, 'racing: the countdown is over')
    check(word(m, 0x0001) == 0x8377 and m[3] == 0x85 and word(m, 0x0008) == 0x83CE, 'the race\'s refresh work')
    check(m[0x0244] & 0x08 == 0x08, 'player 1 has started')


def wait(program, cart, work):
    def fill(m):
        m[0:4] = RACE_VECTORS
        m[0x0008:0x000A] = bytes([0xCE, 0x83])
        m[0x00B8] = 1
        m[0x014B] = 0x0F
    image(work, 'w.bin', fill)
    code, out, err = run(program, ['--wram', 'w.bin', '--frames', '20', '--screen', 'race_wait', cart], work)
    check(code == 0, f'exit code {code}: {err}')
    check(re.search(r'^race wait: 2 refreshes, \$00BA 2, \$00B8 0001 -> 0000$', out, re.M) is not None,
          f'the wait: {out}')


def kind3(program, cart, work):
    image(work, 'k.bin', lambda m: m.__setitem__(0x03DC, 3))
    code, out, err = run(program, ['--wram', 'k.bin', '--frames', '100', '--screen', 'race', cart], work)
    check(code == 1, f'exit code {code}')
    check("$82:8418: the race wrapper's mode 3 (past its table)" in err, f'the line: {err}')


def state(program, cart, work):
    for args in (['--state-test', '200', '300'], ['--reset-test', '300']):
        code, out, err = run(program, ['--frames', '420', '--screen', 'race'] + args + [cart], work)
        check(code == 0, f'{args[0]}: exit code {code}: {err}')
        check(re.search(r'^state test: PASS', out, re.M) is not None, f'{args[0]}: {out}')


if __name__ == '__main__':
    sys.exit(main({'trace2': lambda p, c, w: trace(p, c, w, 2), 'trace3': lambda p, c, w: trace(p, c, w, 3),
                   'wait': wait, 'kind3': kind3, 'state': state}, 'zv-race-'))
