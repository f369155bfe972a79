#!/usr/bin/env python3
"""The game's boot run end to end (`--screen boot`), with its game memory checked.

  boot_check.py {cold-europe|warm} PROGRAM USA_CARTRIDGE [EUROPEAN_CARTRIDGE]

cold-europe: all memory zero on the European cartridge: the persistent block comes from
  the cartridge's defaults, the European boot screen shows, then the title card and the
  intro, and the boot returns. Game memory is checked during the boot screen.
warm: a game memory image with a sealed persistent block and a backup, and noise
  everywhere else: the boot keeps the block (restored from the backup), clears the rest
  and returns after loading the first sound set. Game memory is checked at the refresh
  the boot returned; the whole game from the same image goes on to the options screen,
  its items set from the restored game mode.
"""
import os, random, re, sys

from game_check import check, main, run, word

CHECK_KEY = 0x7645
DEFAULTS = 0x0185A9            # file offset of $83:85A9 in the USA image
VECTORS = bytes([0x5C, 0x07, 0x88, 0x80, 0x5C, 0xB2, 0x89, 0x80])


def sealed(block120):
    check_word = (sum(block120) & 0xFFFF) ^ CHECK_KEY
    return bytes([check_word & 0xFF, check_word >> 8]) + bytes(block120)


def common_checks(m):
    check(m[0:8] == VECTORS, 'the interrupt vectors are the general handlers')
    check(word(m, 0x0008) == 0x8934, 'the refresh handler runs its plain tail')
    check(word(m, 0x03E2) == 0, 'the cheat bits are cleared')
    live = m[0x0366:0x03E0]
    check(m[0xFA3B:0xFAB5] == live or word(m, 0xFA3B) == (sum(m[0xFA3D:0xFAB5]) & 0xFFFF) ^ CHECK_KEY,
          'the backup block is sealed')


def cold_europe(program, usa, europe, work):
    code, out, err = run(program, ['--frames', '2500', '--screen', 'boot', '--wram-out', '100', 'boot.bin', europe],
                         work)
    check(code == 0, f'exit code {code}, expected 0: {err}')
    returned = re.search(r'^screen boot returned at frame (\d+) ', out, re.M)
    check(returned is not None, 'the boot returns after the title card and the intro')
    # The boot screen lasts 180 refreshes and its fade-out 30 more; the title card 270.
    check(returned is None or int(returned.group(1)) >= 210 + 270, 'the title card comes after the boot screen')
    m = open(os.path.join(work, 'boot.bin'), 'rb').read()
    defaults = open(usa, 'rb').read()[DEFAULTS:DEFAULTS + 122]
    common_checks(m)
    check(m[0x045A] == 0xFF, '$045A marks a cold boot')
    check(m[0x0366:0x03E0] == sealed(defaults[2:]), 'the persistent block is the cartridge defaults, sealed')
    check(m[0xFA3B:0xFAB5] == m[0x0366:0x03E0], 'the backup is the sealed block')
    check(word(m, 0x019A) == 0x0F00, 'the boot screen has faded in')
    check(word(m, 0x0024) >= 90, 'the refresh handler counts refreshes')
    check(m[0x0200:0x0366] == bytes(0x166), 'low game memory is cleared')
    check(m[0x2000:0xFA3A] == bytes(0xFA3A - 0x2000), 'game memory up to the backup is cleared')


def warm(program, usa, work):
    rnd = random.Random(6100)
    m = bytearray(rnd.getrandbits(8) for _ in range(0x20000))
    live = bytes(rnd.getrandbits(8) for _ in range(120))
    backup = bytes(rnd.getrandbits(8) for _ in range(120))
    m[0x0366:0x03E0] = sealed(live)
    m[0xFA3B:0xFAB5] = sealed(backup)
    open(os.path.join(work, 'in.bin'), 'wb').write(m)
    args = ['--wram', 'in.bin', '--frames', '120', '--screen', 'boot', usa]
    code, out, err = run(program, args, work)
    returned = re.search(r'^screen boot returned at frame (\d+) ', out, re.M)
    check(code == 0, f'exit code {code}, expected 0: {err}')
    check(returned is not None, 'the boot returns')
    if returned is None:
        return
    frame = returned.group(1)
    code, out, err = run(program, args + ['--wram-out', frame, 'boot.bin'], work)
    check(code == 0, f'exit code {code} with --wram-out, expected 0')
    b = open(os.path.join(work, 'boot.bin'), 'rb').read()
    common_checks(b)
    check(b[0x045A] == 0x00, '$045A marks a warm boot')
    check(b[0x0368:0x03E0] == backup, 'the persistent block is restored from the good backup')
    check(b[0x0366:0x0368] == m[0x0366:0x0368], 'the live check word is left as it was')
    check(b[0xFA3A:0x10000] == m[0xFA3A:0x10000], 'memory from $FA3A on is kept')
    check(b[0x045C:0x0460] == bytes([0x7F, 0x7F, 0x7F, 0x01]), 'the sound levels are set for the first song')
    check(b[0x0200:0x0366] == bytes(0x166), 'low game memory is cleared')
    check(b[0x2000:0xFA3A] == bytes(0xFA3A - 0x2000), 'game memory up to the backup is cleared')
    # The whole game from the same reset: no title card, no intro, the options screen
    # first, its items set from the restored game mode.
    at = int(frame) + 60
    code, out, err = run(program, ['--wram', 'in.bin', '--frames', str(at + 1), '--screen', 'game', '--wram-out',
                                   str(at), 'game.bin', usa], work)
    check(code == 0, f'exit code {code} for the game, expected 0: {err}')
    g = open(os.path.join(work, 'game.bin'), 'rb').read()
    check(word(g, 0x0008) == 0xFC5F, 'the game goes on to the options screen')
    mode = word(g, 0x03DC)
    check((word(g, 0x1526) >> 2) & 15 == (mode >> 8) & 3, 'the difficulty item shows the game mode\'s')
    check((word(g, 0x1528) >> 2) & 15 == (mode >> 10) & 1, 'the music item shows the game mode\'s')


if __name__ == '__main__':
    sys.exit(main({'cold-europe': lambda program, usa, work, europe: cold_europe(program, usa, europe, work),
                   'warm': warm}, 'zorvek-boot-'))
