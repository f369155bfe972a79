#!/usr/bin/env bash
# Installs what is missing, builds everything twice (a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build) and runs every test in both,
# then runs each fuzz target briefly from its seeds and regression inputs (a third
# build, with clang: scripts/fuzz.sh).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
status=0
for kind in test asan; do
  dir="$top/build/$kind"
  extra=(-DZORVEK_WERROR=ON)
  if [ "$kind" = asan ]; then extra+=(-DZORVEK_SANITIZE=ON); fi
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests: $kind build =="
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600) || status=1
done
echo "== fuzz targets: a short run each =="
"$top/scripts/fuzz.sh" --check || status=1
exit $status
