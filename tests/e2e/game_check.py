"""What the end-to-end game checks share: the failure list, the game-memory reader, a
headless run of the program in a working folder, and a main that runs one named case
in a fresh folder and reports."""
import os, subprocess, sys, tempfile

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def word(m, at):
    return m[at] | m[at + 1] << 8


def run(program, args, work):
    env = dict(os.environ, ZORVEK_HEADLESS='1', SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy', HOME=work)
    r = subprocess.run([program, '--fast'] + args, cwd=work, env=env, capture_output=True, timeout=120)
    return r.returncode, r.stdout.decode(), r.stderr.decode()


def memory(work, name):
    return open(os.path.join(work, name), 'rb').read()


def main(cases, prefix):
    """argv: CASE PROGRAM CARTRIDGE [MORE...]; cases maps a name to f(program, cart, work, *more)."""
    mode, program, cart = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        cases[mode](program, cart, work, *sys.argv[4:])
    finally:
        for f in os.listdir(work):
            os.remove(os.path.join(work, f))
        os.rmdir(work)
    for f in failures:
        print('FAIL: ' + f)
    return 1 if failures else 0
