#!/usr/bin/env python3
"""One run of the program on a save-state folder that holds something odd under a
slot's or the key's name, as a copied or shared folder may.

  crafted_folder.py CASE PROGRAM CARTRIDGE -- SCREEN ARGS...

The run saves slot 1 at refresh 20 (or loads it there, for the cases that load) and must
neither hang nor write anywhere it should not: each case checks the lines the player is
shown and what is left in the folder and beside it afterwards.
"""
import os, re, shutil, stat, subprocess, sys, tempfile

SAVE = ['--frames', '40', '--state-dir', 'st', '--state-file-test', 'save', '20', '30']
LOAD = ['--frames', '40', '--state-dir', 'st', '--state-file-test', 'load', '20', '30']
VICTIM = b'a file of the player\'s that no save may touch\n'


def first_run_hashes(st):
    # What a first run's save leaves for the load mode: refreshes 20 to 30, their hashes.
    with open(os.path.join(st, 'state_file_test.hashes'), 'wb') as f:
        f.write((20).to_bytes(8, 'little') + (30).to_bytes(8, 'little') + bytes(10 * 3 * 8))


def fifo_slot_setup(st, out):
    os.mkfifo(os.path.join(st, 'slot1.zvstate'))
    first_run_hashes(st)


def fifo_slot_after(st, out):
    yield stat.S_ISFIFO(os.lstat(os.path.join(st, 'slot1.zvstate')).st_mode), 'the FIFO is still there'


def fifo_key_setup(st, out):
    os.mkfifo(os.path.join(st, 'key'))


def fifo_key_after(st, out):
    yield stat.S_ISFIFO(os.lstat(os.path.join(st, 'key')).st_mode), 'the FIFO key is left alone'
    yield not os.path.lexists(os.path.join(st, 'slot1.zvstate')), 'no slot file without a key'


def directory_slot_setup(st, out):
    os.mkdir(os.path.join(st, 'slot1.zvstate'))


def directory_slot_after(st, out):
    # Empty, so that removing it would succeed: a failed save removes the slot's old
    # file, and a folder is none.
    yield os.path.isdir(os.path.join(st, 'slot1.zvstate')), 'the folder under the slot\'s name is left alone'


def symlinked_temp_setup(st, out):
    with open(os.path.join(out, 'victim'), 'wb') as f:
        f.write(VICTIM)
    os.symlink(os.path.join(out, 'victim'), os.path.join(st, 'slot1.tmp'))


def symlinked_temp_after(st, out):
    yield open(os.path.join(out, 'victim'), 'rb').read() == VICTIM, 'the symlink\'s target is unchanged'
    slot = os.lstat(os.path.join(st, 'slot1.zvstate'))
    yield stat.S_ISREG(slot.st_mode) and slot.st_size > 248 + 20, 'the slot is a regular file holding a state'
    yield stat.S_IMODE(slot.st_mode) == 0o600, 'only its owner can read the slot file'


def wrong_length_key_setup(st, out):
    with open(os.path.join(st, 'key'), 'wb') as f:
        f.write(bytes(range(31)))


def wrong_length_key_after(st, out):
    yield open(os.path.join(st, 'key'), 'rb').read() == bytes(range(31)), 'the key is never replaced'
    yield not os.path.lexists(os.path.join(st, 'slot1.zvstate')), 'no slot file without a key'


MEMORY_ONLY = r'^state file test: FAIL, slot 1 was not written to disk \(%s\)$'

# name: (setup, run, lines that must be printed, checks afterwards)
CASES = {
    'fifo_slot': (fifo_slot_setup, LOAD,
                  [r'^Slot 1 is damaged at frame 20$'], fifo_slot_after),
    'fifo_key': (fifo_key_setup, SAVE,
                 [r'^Saved to slot 1, for this session only \(its folder cannot be written\) at frame 20$',
                  MEMORY_ONLY % 'its folder cannot be written'], fifo_key_after),
    'directory_slot': (directory_slot_setup, SAVE,
                       [r'^Saved to slot 1, for this session only \(its file could not be written\) at frame 20$'],
                       directory_slot_after),
    'symlinked_temporary_file': (symlinked_temp_setup, SAVE,
                                 [r'^Saved to slot 1 at frame 20$',
                                  r'^state file test: PASS, slot 1 saved to disk at frame 20'], symlinked_temp_after),
    'wrong_length_key': (wrong_length_key_setup, SAVE,
                         [r'^Saved to slot 1, for this session only \(the key file in its folder is damaged\) '
                          r'at frame 20$',
                          MEMORY_ONLY % 'the key file in its folder is damaged'], wrong_length_key_after),
}


def main():
    name, program, cartridge = sys.argv[1:4]
    screen = sys.argv[5:] if sys.argv[4:5] == ['--'] else sys.argv[4:]
    setup, run, lines, after = CASES[name]
    work = tempfile.mkdtemp(prefix='zorvek-e2e-folder-')
    problems = []
    try:
        st, out = os.path.join(work, 'st'), os.path.join(work, 'outside')
        os.mkdir(st)
        os.mkdir(out)
        setup(st, out)
        env = dict(os.environ, ZORVEK_HEADLESS='1', SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy', HOME=work)
        cmd = [program] + screen + run + [cartridge]
        try:
            r = subprocess.run(cmd, cwd=work, env=env, capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            print('FAIL: the run hung (no end after 60 s)\ncommand: ' + ' '.join(cmd))
            return 1
        text = r.stdout.decode('utf-8', 'replace')
        if r.returncode != 0:
            problems.append(f'exit code {r.returncode}')
        for rx in lines:
            if not any(re.search(rx, line) for line in text.splitlines()):
                problems.append(f'no line matching {rx!r}')
        problems += [why for ok, why in after(st, out) if not ok]
        if os.path.lexists(os.path.join(st, 'slot1.tmp')):
            problems.append('a temporary file was left in the folder')
        for p in problems:
            print('FAIL: ' + p)
        if problems:
            print('command: ' + ' '.join(cmd))
            print('--- stdout ---\n' + text[-4000:])
            print('--- stderr ---\n' + r.stderr.decode('utf-8', 'replace')[-4000:])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
