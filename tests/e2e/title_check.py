#!/usr/bin/env python3
"""The intro and the ending end to end (`--screen intro`, `--screen ending`), with their
game memory checked.

  title_check.py {intro|ending} PROGRAM CARTRIDGE

intro: the phase at $013E only goes up, from 0 to 32, and refresh 674 (where the intro
  tests press) falls in phase 12, one of the slices.
ending: at level 0 the script reaches its button command ($D5EE) and waits there; a
  press then plays the credits and the ending returns with the script done ($016C)
  and the menu music's set 0 loaded ($0471).
"""
import os, re, shutil, subprocess, sys, tempfile

failures = []
SCRIPT_0 = 0x8AFC75


def check(cond, what):
    if not cond:
        failures.append(what)


def word(m, at):
    return m[at] | m[at + 1] << 8


def rom_offset(bus):
    return (bus & 0x7FFF) | ((bus >> 1) & 0x3F8000)


def run(program, args, work):
    env = dict(os.environ, ZORVEK_HEADLESS='1', SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy', HOME=work)
    r = subprocess.run([program, '--fast'] + args, cwd=work, env=env, capture_output=True, timeout=300)
    return r.returncode, r.stdout.decode(), r.stderr.decode()


def memory_at(program, cart, screen, frame, work, extra=()):
    path = os.path.join(work, f'{screen}-{frame}.bin')
    code, out, err = run(program, ['--frames', str(frame + 1), *extra, '--wram-out', str(frame), path,
                                   '--screen', screen, cart], work)
    check(code == 0, f'{screen} to refresh {frame}: exit {code}: {err}')
    return open(path, 'rb').read() if os.path.exists(path) else bytes(0x20000)


def intro(program, cart, work):
    phases = [word(memory_at(program, cart, 'intro', f, work), 0x013E) for f in range(50, 1450, 100)]
    check(phases == sorted(phases), f'the phases only go up: {phases}')
    check(phases[0] == 0 and phases[-1] == 32, f'the intro runs from phase 0 to 32: {phases}')
    check(word(memory_at(program, cart, 'intro', 674, work), 0x013E) == 12, 'refresh 674 is in phase 12')


def ending(program, cart, work):
    image = open(cart, 'rb').read()
    script = image[rom_offset(SCRIPT_0):rom_offset(SCRIPT_0) + 244]
    wait_at = script.find(b'$\xEE\xD5')
    check(wait_at >= 0, 'script 0 has a button wait')
    m = memory_at(program, cart, 'ending', 1199, work)
    check(word(m, 0x0152) == (SCRIPT_0 + wait_at + 3) & 0xFFFF, f'the script waits past its button command: '
          f'${word(m, 0x0152):04X}')
    check(word(m, 0x016C) == 0, 'the script is not done before the press')
    code, out, err = run(program, ['--frames', '6000', '--expect-return', '--press', '1200', '--screen', 'ending',
                                   cart], work)
    returned = re.search(r'^screen ending returned at frame (\d+) ', out, re.M)
    check(code == 0 and returned is not None, f'a press at the button wait ends the ending: {out} {err}')
    if returned is None:
        return
    frame = int(returned.group(1))
    m = memory_at(program, cart, 'ending', frame, work, ('--press', '1200'))
    check(word(m, 0x016C) != 0, 'the script is done')
    check(word(m, 0x0471) == 0, f'sound set 0 is loaded: {word(m, 0x0471)}')


def main():
    mode, program, cart = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix='zorvek-title-')
    try:
        (intro if mode == 'intro' else ending)(program, cart, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print('FAIL: ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
