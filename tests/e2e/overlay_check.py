#!/usr/bin/env python3
"""The menu capture end to end under a virtual X server (the menu needs a real video driver).

  overlay_check.py {all|only|paused|window|unwritable} XVFB_RUN PROGRAM CARTRIDGE

all: the 56 steps write their pictures and a trace line each and the run ends with
  "menu capture: done"; the pictures show the bar, the trace shows what the steps drew.
only: ZORVEK_MENU_CAPTURE_ONLY=menu_video runs only the Video menu's steps.
paused: over a pause step the game's frame counter ($0024) stays put; outside it runs.
window: sizes of 0 leave the window as the menu made it (scale 3 with the bar, 768x704).
unwritable: a capture folder that cannot be made prints one line and the run goes on.
"""
import os, re, struct, subprocess, sys, tempfile

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def run(xvfb, program, cart, work, folder, size=('800', '700'), only=None):
    env = dict(os.environ, SDL_AUDIODRIVER='dummy', HOME=work)
    # Under a real X display SDL opens D-Bus, whose library keeps allocations to the end
    # of the process: the sanitizer build's leak check would report them, not ours (the
    # headless runs keep the check).
    env['ASAN_OPTIONS'] = ':'.join(o for o in (os.environ.get('ASAN_OPTIONS', ''), 'detect_leaks=0') if o)
    env.pop('ZORVEK_HEADLESS', None)
    env.pop('SDL_VIDEODRIVER', None)
    env.pop('ZORVEK_MENU_CAPTURE_ONLY', None)
    if only:
        env['ZORVEK_MENU_CAPTURE_ONLY'] = only
    cmd = [xvfb, '-a', '-s', '-screen 0 1280x1024x24', program, '--frames', '3500', '--fast',
           '--menu-capture', folder, '60', size[0], size[1], cart]
    r = subprocess.run(cmd, cwd=work, env=env, capture_output=True, timeout=300)
    return r.returncode, r.stdout.decode('utf-8', 'replace'), r.stderr.decode('utf-8', 'replace')


def trace(folder):
    lines = {}
    with open(os.path.join(folder, 'trace.txt')) as f:
        for line in f:
            m = re.match(r'^(\w+): game frame counter (\d+) -> (\d+)(.*)$', line.rstrip('\n'))
            check(m is not None, f'a trace line of the expected form: {line[:80]!r}')
            if m:
                lines[m.group(1)] = (int(m.group(2)), int(m.group(3)), m.group(4))
    return lines


def bmp_pixel(path, x, y):
    d = open(path, 'rb').read()
    off = struct.unpack_from('<I', d, 10)[0]
    w, h = struct.unpack_from('<ii', d, 18)
    bpp = struct.unpack_from('<H', d, 28)[0] // 8
    row = (w * bpp + 3) & ~3
    sy = h - 1 - y if h > 0 else y
    p = d[off + sy * row + x * bpp: off + sy * row + x * bpp + 3]
    return (p[2], p[1], p[0]), (w, abs(h))


def common(code, out):
    check(code == 0, f'exit code {code}, expected 0')
    check(re.search(r'^menu capture: done$', out, re.M) is not None, '"menu capture: done" printed')


def case_all(xvfb, program, cart, work):
    folder = os.path.join(work, 'capture')
    code, out, err = run(xvfb, program, cart, work, folder)
    common(code, out)
    pictures = sorted(f for f in os.listdir(folder) if f.endswith('.bmp'))
    check(len(pictures) == 56, f'56 pictures, got {len(pictures)}')
    check(all(re.match(r'^menu_800x700_menu_\w+\.bmp$', f) for f in pictures), 'pictures named menu_800x700_<step>')
    lines = trace(folder)
    check(len(lines) == 56, f'56 trace lines, got {len(lines)}')
    check(not any('missing' in v[2] for v in lines.values()), 'every scripted item was found')
    expected = {
        'menu_game': 'Pause game',
        'menu_video_scale': '768 x 672',
        'menu_video_filter_tip': 'Lines, a phosphor mask and a faint glow.',
        'menu_sound_music': "the game's mix",
        'menu_race': 'Pacing (saved now, used from the next start):',
        'menu_help_keys': 'Mark a moment (report)',
        'menu_about': 'This program contains no game data',
        'menu_game_reset': 'Start the game over?',
        'menu_controls_reserved': 'Reserved: saves and loads a state',
        'menu_controls_modifier': 'Modifier keys cannot be bound alone',
        'menu_controls_combination': 'Key combinations cannot be bound.',
        'menu_controls_conflict': 'Z is already bound to B. Move it to Up instead?',
        'menu_controls_unsaved': 'Save your new bindings before closing?',
        'menu_controls_timeout': 'Nothing was pressed in time; binding unchanged.',
        'menu_controls_pad': 'Up: lefttrigger. Apply to save.',
        'menu_paused_video': 'PAUSED',
        'menu_guide': 'Pause game',
    }
    for step, text in expected.items():
        check(step in lines and text in lines[step][2], f'{step} drew {text!r}')
    # The bar's colour across the top of the window, the accent on the open menu's name.
    bar, size = bmp_pixel(os.path.join(folder, 'menu_800x700_menu_bar.bmp'), 600, 4)
    check(size == (800, 700), f'the pictures are the window, 800x700: {size}')
    check(bar == (28, 30, 36), f'the bar is drawn in its colour: {bar}')
    accent, _ = bmp_pixel(os.path.join(folder, 'menu_800x700_menu_game.bmp'), 12, 10)
    check(accent == (59, 130, 246), f'the open menu\'s name is lit: {accent}')


def case_only(xvfb, program, cart, work):
    folder = os.path.join(work, 'capture')
    code, out, err = run(xvfb, program, cart, work, folder, only='menu_video')
    common(code, out)
    names = sorted(trace(folder))
    check(len(names) == 7 and all(n.startswith('menu_video') for n in names), f'only the Video steps ran: {names}')
    pictures = [f for f in os.listdir(folder) if f.endswith('.bmp')]
    check(len(pictures) == 7, f'7 pictures, got {len(pictures)}')


def case_paused(xvfb, program, cart, work):
    folder = os.path.join(work, 'capture')
    code, out, err = run(xvfb, program, cart, work, folder, only='menu_paused')
    common(code, out)
    lines = trace(folder)
    for step in ('menu_paused', 'menu_paused_video'):
        a, b, rest = lines.get(step, (0, 1, ''))
        check(a == b and '(paused)' in rest, f'{step}: the game frame counter stays put while paused ({a} -> {b})')
    a, b, rest = lines.get('menu_paused_resume', (0, 0, ''))
    check(b > a and '(paused)' not in rest, f'after "Resume" the game runs again ({a} -> {b})')


def case_window(xvfb, program, cart, work):
    folder = os.path.join(work, 'capture')
    code, out, err = run(xvfb, program, cart, work, folder, size=('0', '-5'), only='menu_bar')
    common(code, out)
    check(os.path.exists(os.path.join(folder, 'menu_768x704_menu_bar.bmp')), 'the window kept its own size, 768x704')


def case_unwritable(xvfb, program, cart, work):
    open(os.path.join(work, 'file'), 'w').close()
    code, out, err = run(xvfb, program, cart, work, os.path.join(work, 'file', 'capture'), only='menu_game')
    common(code, out)
    told = re.findall(r'^menu capture: cannot write .*$', out, re.M)
    check(len(told) == 1, f'one line tells the folder cannot be written: {told}')


def main():
    case, xvfb, program, cart = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix='zorvek-menu-') as work:
        {'all': case_all, 'only': case_only, 'paused': case_paused, 'window': case_window,
         'unwritable': case_unwritable}[case](xvfb, program, cart, work)
    for f in failures:
        print('FAIL: ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
