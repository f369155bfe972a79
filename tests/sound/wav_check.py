#!/usr/bin/env python3
"""Runs the program headless in a fresh folder with --sound-wav {work}/out.wav among its
arguments and checks the WAV it leaves: a 44-byte PCM header for 48 kHz 16-bit stereo
whose sizes match the data, the frame count the program printed, and the file's SHA-256.

  wav_check.py --frames N [--sha256 HEX] -- PROGRAM ARGS...
"""
import argparse, hashlib, os, re, shutil, struct, subprocess, sys, tempfile


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--frames', type=int, required=True)
    p.add_argument('--sha256')
    p.add_argument('command', nargs=argparse.REMAINDER)
    a = p.parse_args()
    cmd = a.command[1:] if a.command and a.command[0] == '--' else a.command
    work = tempfile.mkdtemp(prefix='zorvek-wav-')
    failures = []
    try:
        env = dict(os.environ, ZORVEK_HEADLESS='1', SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy', HOME=work)
        cmd = [c.replace('{work}', work) for c in cmd]
        r = subprocess.run(cmd, cwd=work, env=env, capture_output=True, timeout=120)
        out = r.stdout.decode('utf-8', 'replace')
        if r.returncode != 0:
            failures.append(f'exit code {r.returncode}')
        m = re.search(r'^sound wav: (\d+) frames at 48000 Hz written', out, re.M)
        if not m:
            failures.append('no "sound wav:" line')
        elif int(m.group(1)) != a.frames:
            failures.append(f'{m.group(1)} frames printed, expected {a.frames}')
        path = os.path.join(work, 'out.wav')
        data = open(path, 'rb').read() if os.path.exists(path) else b''
        if len(data) < 44:
            failures.append('no WAV file')
        else:
            riff, riff_size, wave, fmt, fmt_size, tag, channels, rate, byte_rate, block, bits, data_id, data_size = \
                struct.unpack('<4sI4s4sIHHIIHH4sI', data[:44])
            expected = (b'RIFF', 36 + 4 * a.frames, b'WAVE', b'fmt ', 16, 1, 2, 48000, 192000, 4, 16, b'data',
                        4 * a.frames)
            got = (riff, riff_size, wave, fmt, fmt_size, tag, channels, rate, byte_rate, block, bits, data_id, data_size)
            if got != expected:
                failures.append(f'header {got}, expected {expected}')
            if len(data) != 44 + 4 * a.frames:
                failures.append(f'{len(data)} bytes, expected {44 + 4 * a.frames}')
            digest = hashlib.sha256(data).hexdigest()
            if a.sha256 and digest != a.sha256:
                failures.append(f'SHA-256 {digest}, expected {a.sha256}')
            if not any(data[44:]):
                failures.append('the sound is all silence')
        if failures:
            print('command: ' + ' '.join(cmd))
            print('--- stdout ---\n' + out[-3000:])
            print('--- stderr ---\n' + r.stderr.decode('utf-8', 'replace')[-3000:])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print('FAIL: ' + f)
    if not failures:
        print('PASS: the WAV is whole and as recorded')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
