#!/usr/bin/env python3
"""Runs one program headless in a fresh working folder and checks what it did.

  run_case.py [--exit N] [--stdout RE]... [--stderr RE]... [--no-stderr RE]...
              [--file PATH]... [--copy SRC=DEST]... [--fifo NAME]... [--leaves-nothing] [--timeout S]
              -- PROGRAM ARGS...

Each RE must match some line of the stream (Python re.search per line, or the whole
stream when it contains a line end). {work} in arguments stands for the working folder.
"""
import argparse, os, re, shutil, subprocess, sys, tempfile


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--exit', type=int, default=0)
    p.add_argument('--stdout', action='append', default=[])
    p.add_argument('--stderr', action='append', default=[])
    p.add_argument('--no-stderr', action='append', default=[])
    p.add_argument('--no-stdout', action='append', default=[])
    p.add_argument('--file', action='append', default=[])
    p.add_argument('--copy', action='append', default=[])
    p.add_argument('--copy-with-header', action='append', default=[],
                   help='SRC=DEST: copy with a 512-byte copier header in front')
    p.add_argument('--fifo', action='append', default=[],
                   help='NAME: a FIFO (with no writer) in the working folder')
    p.add_argument('--env', action='append', default=[])
    p.add_argument('--leaves-nothing', action='store_true')
    p.add_argument('--timeout', type=float, default=120)
    p.add_argument('command', nargs=argparse.REMAINDER)
    a = p.parse_args()
    cmd = a.command[1:] if a.command and a.command[0] == '--' else a.command
    work = tempfile.mkdtemp(prefix='zorvek-e2e-')
    ok = True
    try:
        for c in a.copy:
            src, dest = c.split('=', 1)
            os.makedirs(os.path.dirname(os.path.join(work, dest)) or work, exist_ok=True)
            shutil.copy(src, os.path.join(work, dest))
        for c in a.copy_with_header:
            src, dest = c.split('=', 1)
            with open(src, 'rb') as f, open(os.path.join(work, dest), 'wb') as g:
                g.write(bytes(512) + f.read())
        for name in a.fifo:
            os.mkfifo(os.path.join(work, name))
        before = set(os.listdir(work))
        env = dict(os.environ)
        env.setdefault('ZORVEK_HEADLESS', '1')
        env.setdefault('SDL_VIDEODRIVER', 'dummy')
        env.setdefault('SDL_AUDIODRIVER', 'dummy')
        env['HOME'] = work
        for e in a.env:
            k, v = e.split('=', 1)
            if v == '':
                env.pop(k, None)
            else:
                env[k] = v.replace('{work}', work)
        cmd = [c.replace('{work}', work) for c in cmd]
        r = subprocess.run(cmd, cwd=work, env=env, capture_output=True, timeout=a.timeout)
        out = r.stdout.decode('utf-8', 'replace')
        err = r.stderr.decode('utf-8', 'replace')

        def fail(msg):
            nonlocal ok
            ok = False
            print('FAIL: ' + msg)

        def matches(regex, text):
            if '\\n' in regex or '\n' in regex:
                return re.search(regex, text, re.S) is not None
            return any(re.search(regex, line) for line in text.splitlines())

        if r.returncode != a.exit:
            fail(f'exit code {r.returncode}, expected {a.exit}')
        for rx in a.stdout:
            if not matches(rx, out):
                fail(f'standard output has no line matching {rx!r}')
        for rx in a.stderr:
            if not matches(rx, err):
                fail(f'standard error has no line matching {rx!r}')
        for rx in a.no_stderr:
            if matches(rx, err):
                fail(f'standard error has a line matching {rx!r}')
        for rx in a.no_stdout:
            if matches(rx, out):
                fail(f'standard output has a line matching {rx!r}')
        for f in a.file:
            if not os.path.exists(os.path.join(work, f.replace('{work}', work))):
                fail(f'file {f} was not written')
        if a.leaves_nothing:
            after = set(os.listdir(work))
            if after != before:
                fail(f'the run wrote {sorted(after - before)} into its working folder')
        if not ok:
            print('command: ' + ' '.join(cmd))
            print('--- stdout ---\n' + out[-4000:])
            print('--- stderr ---\n' + err[-4000:])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
