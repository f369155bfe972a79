#!/usr/bin/env python3
"""The password screens run end to end on the test cartridge, with game memory checked.

  password_check.py {show|type|wrong|star|state} PROGRAM CARTRIDGE

show: a championship in game memory (money, track, level, system) is shown as a
  password: its letters at $0D40, shown four by four at $0D60, the money kept in whole
  thousands, and the picture.
type: a recording on the options screen opens the entry screen, types that password on
  the grid and ends: the options screen returns with the password's championship (bits
  14 and 4 of $03DC, every field back).
wrong: a wrong password blinks its refusal and goes back to the options submenu with the
  password font off ($0D7C = 0).
star: a star code starts the championship at the second system and opens the submenu at
  $8A:CC45.
state: a state saved and loaded while a password is being typed gives the same refreshes.
"""
import os, re, sys

from game_check import check, main, memory, run, word

VECTORS = bytes([0x5C, 0x07, 0x88, 0x80, 0x5C, 0xB2, 0x89, 0x80])
GRID_OFFSET = 0x054572          # $8A:C572 in the image
PASSWORD = 'H36RGYLU3WHAYW'     # what the championship below gives on the test cartridge
SHOWN_HASH = 'acf20fedc5e2e963'


def championship(work):
    m = bytearray(0x20000)
    m[0:8] = VECTORS

    def put(at, value):
        m[at], m[at + 1] = value & 0xFF, value >> 8
    put(0x038E, 0x5678)    # player 1: 12,345,678
    put(0x0390, 0x1234)
    put(0x03BD, 0x9999)    # player 2: 999,999
    put(0x03BF, 0x0099)
    put(0x03DC, 0x0210)    # level 2, one player
    put(0x0444, 20)
    put(0x0368, 5)
    m[0x0398] = 3
    open(os.path.join(work, 'champ.bin'), 'wb').write(m)


# The options screen: Down and A open the game menu; Down three times reaches PASSWORD;
# A opens the entry screen, whose cursor is ready at about refresh 430. Then each
# letter: the cursor moved a cell a press (a cell takes 8 refreshes across, 12 down)
# and A; last END on the command column.
def recording(cart, text):
    g = open(cart, 'rb').read()[GRID_OFFSET:GRID_OFFSET + 48]
    where = {}
    for r in range(4):
        for c in range(12 if r < 3 else 3):
            ch = g[r * 12 + c]
            if ch and chr(ch) not in where:
                where[chr(ch)] = (r, c)
    lines = ['# pad2: absent', '100 D', '102 .', '140 A', '142 .', '200 D', '202 .', '210 D', '212 .', '220 D',
             '222 .', '260 A', '262 .']
    state = {'t': 430, 'r': 0, 'c': 0}

    def press(keys, gap):
        lines.extend([f"{state['t']} {keys}", f"{state['t'] + 2} ."])
        state['t'] += gap

    def go(tr, tc):
        while state['c'] < tc:
            press('R', 22 if state['c'] == 11 else 14)
            state['c'] += 1
        while state['c'] > tc:
            press('L', 22 if state['c'] == 12 else 14)
            state['c'] -= 1
        while state['r'] < tr:
            press('D', 18)
            state['r'] += 1
        while state['r'] > tr:
            press('U', 18)
            state['r'] -= 1
    for ch in text:
        go(*where[ch])
        press('A', 10)
    go(2, 12)
    press('A', 10)
    return '\n'.join(lines) + '\n', state['t']


def typed_run(program, cart, work, text, extra):
    movie, end = recording(cart, text)
    open(os.path.join(work, 'typed.txt'), 'w').write(movie)
    return run(program, ['--movie', 'typed.txt', '--screen', 'options'] + extra + [cart], work), end


def show(program, cart, work):
    championship(work)
    code, out, err = run(program, ['--wram', 'champ.bin', '--frames', '400', '--expect-return', '--press', '150',
                                   '--screen', 'password_show', '--wram-out', '140', 'm.bin', '--shot', '140', '-',
                                   cart], work)
    check(code == 0, f'exit code {code}: {err}')
    check(re.search(r'^screen password_show returned at frame ', out, re.M) is not None, 'the screen returns on a press')
    check(re.search(rf'^frame 140 picture hash {SHOWN_HASH} brightness 15 drawn password_show$', out, re.M)
          is not None, f'the picture: {out}')
    m = memory(work, 'm.bin')
    check(m[0x0D40:0x0D4F] == PASSWORD.encode() + b'\0', f'the password at $0D40: {m[0x0D40:0x0D50]}')
    check(m[0x0D60:0x0D72] == b'H36R GYLU 3WHA YW\0', f'the password as shown at $0D60: {m[0x0D60:0x0D72]}')
    check((word(m, 0x0390), word(m, 0x038E)) == (0x1234, 0x5000), 'player 1 keeps 12,345,000')
    check((word(m, 0x03BF), word(m, 0x03BD)) == (0x0099, 0x9000), 'player 2 keeps 999,000')
    code, out, err = run(program, ['--wram', 'champ.bin', '--frames', '250', '--state-test', '100', '150',
                                   '--screen', 'password_show', cart], work)
    check(re.search(r'^state test: PASS', out, re.M) is not None, f'the state test passes on the show screen: {out}')


def type_password(program, cart, work):
    (code, out, err), end = typed_run(program, cart, work, PASSWORD,
                                      ['--frames', '3000', '--expect-return', '--wram-out', '2999', 'm.bin'])
    check(code == 0, f'exit code {code}: {err}')
    check(re.search(r'^screen options returned at frame ', out, re.M) is not None, 'the options screen returns')
    m = memory(work, 'm.bin')
    check(word(m, 0x03DC) == 0x4210, f'$03DC: password continue, level 2, one player (${word(m, 0x03DC):04X})')
    check(word(m, 0x0444) == 20, 'the track comes back')
    check((word(m, 0x0390), word(m, 0x038E)) == (0x1234, 0x5000), 'player 1\'s money comes back')
    check((word(m, 0x03BF), word(m, 0x03BD)) == (0x0099, 0x9000), 'player 2\'s money comes back')
    check(word(m, 0x0368) == 5 and m[0x0398] == 3, 'the system and the engine level come back')
    check(word(m, 0x0D7C) == 0, 'the password font is off')


def wrong(program, cart, work):
    (code, out, err), end = typed_run(program, cart, work, 'ABCDE', ['--frames', str(end_frame(cart, 'ABCDE') + 400),
                                      '--wram-out', str(end_frame(cart, 'ABCDE') + 399), 'm.bin'])
    check(code == 0, f'exit code {code}: {err}')
    m = memory(work, 'm.bin')
    check(word(m, 0x0D7C) == 0, 'the password font is off again')
    check(word(m, 0x016C) == 0, 'the options screen goes on')
    check(word(m, 0x0162) == 0xCBD2, f'back in the game menu (${word(m, 0x0162):04X})')
    check(word(m, 0x03DC) & 0x4000 == 0, 'no password continue')


def star(program, cart, work):
    frame = end_frame(cart, 'STARTWO') + 300
    (code, out, err), end = typed_run(program, cart, work, 'STARTWO', ['--frames', str(frame + 1), '--wram-out',
                                                                      str(frame), 'm.bin'])
    check(code == 0, f'exit code {code}: {err}')
    m = memory(work, 'm.bin')
    check(word(m, 0x0444) == 3, 'the championship starts at the second system\'s first track')
    check(word(m, 0x0152) == 1, 'a later system was chosen')
    check(word(m, 0x0162) == 0xCC45, f'the submenu at $8A:CC45 runs (${word(m, 0x0162):04X})')


def state(program, cart, work):
    (code, out, err), end = typed_run(program, cart, work, PASSWORD, ['--frames', '900', '--state-test', '600', '700'])
    check(code == 0, f'exit code {code}: {err}')
    check(re.search(r'^state test: PASS', out, re.M) is not None, f'the state test passes: {out}')


def end_frame(cart, text):
    return recording(cart, text)[1]


if __name__ == '__main__':
    sys.exit(main({'show': show, 'type': type_password, 'wrong': wrong, 'star': star, 'state': state},
                  'zorvek-password-'))
