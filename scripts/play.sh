#!/usr/bin/env bash
# Installs what is missing, builds the game (release) and runs it. Arguments go to the
# game, e.g. the path of the cartridge image.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build/release" --target zorvek
exec "$top/build/release/src/zorvek" "$@"
