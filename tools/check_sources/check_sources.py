#!/usr/bin/env python3
"""Checks two conventions of the source tree that the compiler cannot see.

includes   Files under src/game/ reach the host only through game/platform.h: they
           include game headers, game memory, the saved sections and the cartridge
           readers, and nothing else of ours.
addresses  Game-memory and cartridge addresses appear as numbers only where they are
           named: in the *_ram.h headers and in named constants (k_...). Elsewhere a
           read or write of game memory or the cartridge takes a name, and converted
           game code compares and passes names, not bus addresses.

Usage: check_sources.py includes|addresses SRC_DIR
Prints one line per offence and exits 1 when there is any.
"""
import os
import re
import sys

ALLOWED_GAME_INCLUDES = re.compile(
    r'^(game/[\w./]+\.h|host/game_memory\.h|host/state_section\.h|cartridge/rom\w*\.h)$')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# A game-memory or cartridge accessor given a number where a name belongs.
ACCESSOR_LITERAL = re.compile(
    r'\b(?:ram_(?:rd|wr)(?:8|16|24|32)|bus_rd(?:8|16)|rom_(?:byte|word|long)\w*|zorvek_rom(?:_us)?)\s*\(\s*(?:0x|\d)'
    r'|\bg_ram\s*\[\s*(?:0x|\d)'
    r'|\bRam(?:Byte|Word|Long|Dword)\s*\{\s*(?:0x|\d)')
# A 24-bit bus address in banks $7E-$BF (game memory, and the cartridge's banks with
# their mirrors) written out in converted game code.
BUS_ADDRESS = re.compile(r'\b0x(?:7[EeFf]|[89AaBb][0-9A-Fa-f])[0-9A-Fa-f]{4}\b')
NAMED_CONSTANT = re.compile(r'\bk_\w+\s*(?:\[[^\]]*\])*\s*(?:=|\{)')


def sources(root, sub=''):
    base = os.path.join(root, sub)
    for folder, _, files in os.walk(base):
        for name in sorted(files):
            if name.endswith(('.cpp', '.h')):
                yield os.path.join(folder, name)


def strip_comment(line):
    # Good enough for this tree: no string literal holds "//" before code.
    return line.split('//', 1)[0]


def check_includes(root):
    bad = []
    for path in sources(root, 'game'):
        with open(path, encoding='utf-8') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m and not ALLOWED_GAME_INCLUDES.match(m.group(1)):
                    bad.append(f'{os.path.relpath(path, root)}:{number}: includes "{m.group(1)}"; '
                               'the game reaches the host through game/platform.h')
    return bad


def check_addresses(root):
    bad = []
    for path in sources(root):
        rel = os.path.relpath(path, root)
        if rel.endswith('_ram.h') or rel.startswith('host/game_memory'):
            continue
        game_code = rel.startswith('game/') and rel.endswith('.cpp')
        depth = 0          # inside a named constant's braced initializer
        with open(path, encoding='utf-8') as f:
            for number, line in enumerate(f, 1):
                code = strip_comment(line)
                named = depth > 0 or NAMED_CONSTANT.search(code) is not None
                if depth > 0 or (NAMED_CONSTANT.search(code) and '{' in code):
                    depth = max(0, depth + code.count('{') - code.count('}'))
                if named:
                    continue
                if ACCESSOR_LITERAL.search(code):
                    bad.append(f'{rel}:{number}: a game-memory or cartridge address as a number: {line.strip()}')
                elif game_code and BUS_ADDRESS.search(code):
                    bad.append(f'{rel}:{number}: a bus address as a number: {line.strip()}')
    return bad


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ('includes', 'addresses'):
        print(__doc__.strip().splitlines()[-2])
        return 2
    root = sys.argv[2]
    bad = check_includes(root) if sys.argv[1] == 'includes' else check_addresses(root)
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
