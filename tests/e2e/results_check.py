#!/usr/bin/env python3
"""The results screen and the ticker run end to end on the test cartridge.

  results_check.py {results|ticker_one|ticker_two|ticker_state} PROGRAM CARTRIDGE

results: points in game memory give the standings; the screen lays them as text in the
  map at $7F:0000, puts its colour bands at $0D00 and returns on a press once lit.
ticker_one: one player, no award bits: the screen returns after its 272-refresh scene
  and the fade, with the lower half left out.
ticker_two: two players, player 2 with award bits 0 and 2: two more 160-refresh
  messages before the lower half fades; both halves dark at the end.
ticker_state: a state saved and loaded across the split gives the same refreshes.
"""
import os, re, sys

from game_check import check, main, memory, run, word

VECTORS = bytes([0x5C, 0x07, 0x88, 0x80, 0x5C, 0xB2, 0x89, 0x80])

# The 8x8 font's tile words: blank 37, digits 26 on, letters 0 on, all ORed with $80
# and attributes $38.
def tile(ch):
    c = ord(ch)
    index = 37 if ch == ' ' else 38 if ch == '!' else 36 if ch == '.' else c - 65 if c >= 65 else c - 22
    return 0x3800 | (index | 0x80)


def memory_image(work, name, puts, mode=0x0010):
    m = bytearray(0x20000)
    m[0:8] = VECTORS

    def put(at, value):
        m[at], m[at + 1] = value & 0xFF, value >> 8
    put(0x03DC, mode)
    for at, value in puts:
        put(at, value)
    open(os.path.join(work, name), 'wb').write(m)


def map_row(m, row, columns):
    return [word(m, 0x10000 + 2 * c + 64 * row) for c in range(columns)]


def results(program, cart, work):
    # Car 4 (LYRA) leads with 250, player 1 (car 0, named ZED) second with 7.
    memory_image(work, 'r.bin', [(0x041C + 8, 250), (0x041C, 7), (0x037E, ord('Z') | ord('E') << 8), (0x0380, ord('D'))])
    code, out, err = run(program, ['--wram', 'r.bin', '--frames', '300', '--expect-return', '--press', '100',
                                   '--wram-out', '90', 'm.bin', '--screen', 'results', cart], work)
    check(code == 0, f'exit code {code}: {err}')
    check(re.search(r'^screen results returned at frame 131 ', out, re.M) is not None,
          f'lit at 30, the press at 100, dark 30 refreshes later: {out}')
    m = memory(work, 'm.bin')
    first = ' 1 LYRA' + ' ' * 18 + '250'
    second = ' 2 ZED' + ' ' * 19 + '7'
    check(map_row(m, 2, 1 + len(first))[1:] == [tile(ch) for ch in first], f'line 1 in the map: {map_row(m, 2, 32)}')
    check(map_row(m, 3, 1 + len(second))[1:] == [tile(ch) for ch in second], 'line 2 in the map')
    check(word(m, 0x10000 + 64 * 2) == 0x003D, 'the margin stays blank')
    check(m[0x0D00:0x0D02] == bytes([0x36, 0x80]) and m[0x0D2C] == 0, f'the colour bands at $0D00: {m[0x0D00:0x0D2E].hex()}')
    check(word(m, 0x0008) == 0xFC14, 'the results refresh routine')


def ticker_one(program, cart, work):
    memory_image(work, 't.bin', [(0x03A8, 0)])
    code, out, err = run(program, ['--wram', 't.bin', '--frames', '400', '--expect-return', '--wram-out', '200',
                                   'm.bin', '--screen', 'ticker', cart], work)
    check(code == 0, f'exit code {code}: {err}')
    check(re.search(r'^screen ticker returned at frame 303 ', out, re.M) is not None, f'returns at 303: {out}')
    m = memory(work, 'm.bin')
    check(m[0x0276] & 0x20 == 0x20, 'the lower half takes no part')
    check(word(m, 0x0150) == 0 and word(m, 0x0250) == 3, 'player 1 in the scene, the lower half dark')
    check(word(m, 0x0008) == 0xB97B, 'the split\'s refresh routine while it runs')
    check(word(m, 0x016E) == 0x0900 and word(m, 0x026E) == 0x1400, 'each half\'s sprite table')
    check(word(m, 0x019A) == 0x0F00, 'the upper half lit')


def ticker_two(program, cart, work):
    memory_image(work, 't.bin', [(0x03A8, 1), (0x03D7, 12), (0x03DA, 0x0005)], mode=0x0031)
    code, out, err = run(program, ['--wram', 't.bin', '--frames', '800', '--expect-return', '--wram-out', '400',
                                   'm.bin', '--screen', 'ticker', cart], work)
    check(code == 0, f'exit code {code}: {err}')
    check(re.search(r'^screen ticker returned at frame 624 ', out, re.M) is not None, f'returns at 624: {out}')
    m = memory(work, 'm.bin')
    check(word(m, 0x0150) == 3, 'the upper half dark after its scene')
    check(word(m, 0x0250) == 1 and word(m, 0x024A) == 0, 'the lower half shows award bit 0')
    check(word(m, 0x0248) == 0x0004, 'bit 2 still to come')
    check(word(m, 0x029A) == 0x0F00 and word(m, 0x019A) == 0, 'only the lower half lit')
    run(program, ['--wram', 't.bin', '--frames', '621', '--wram-out', '620', 'e.bin', '--screen', 'ticker', cart], work)
    e = memory(work, 'e.bin')
    check(word(e, 0x024A) == 4 and word(e, 0x0250) == 2, 'the lower half fading after bit 2')


def ticker_state(program, cart, work):
    memory_image(work, 't.bin', [(0x03A8, 1), (0x03D7, 2), (0x03DA, 0x0001)], mode=0x0031)
    code, out, err = run(program, ['--wram', 't.bin', '--frames', '400', '--state-test', '150', '250',
                                   '--screen', 'ticker', cart], work)
    check(code == 0, f'exit code {code}: {err}')
    check(re.search(r'^state test: PASS', out, re.M) is not None, f'the state test passes across the split: {out}')


if __name__ == '__main__':
    sys.exit(main({'results': results, 'ticker_one': ticker_one, 'ticker_two': ticker_two,
                   'ticker_state': ticker_state}, 'zorvek-results-'))
