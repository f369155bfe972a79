#!/usr/bin/env bash
# The fuzz targets (fuzz/): built with clang and libFuzzer in build/fuzz, then run.
#   scripts/fuzz.sh                  every target for 60 seconds, one after another
#   scripts/fuzz.sh TARGET [SECONDS] one target (default 300 seconds)
#   scripts/fuzz.sh all SECONDS      every target for SECONDS each
#   scripts/fuzz.sh --check          the test command's check: each target's regression
#                                    inputs, then a fixed number of runs from its seeds
#   scripts/fuzz.sh --list           the targets
# A session keeps what it finds in build/fuzz/fuzz-work/TARGET/corpus for the next one;
# an input that makes a target fail is written to build/fuzz/fuzz-work/TARGET/artifacts/.
# Keep such an input in fuzz/TARGET/regressions/ so the check runs it from then on.
# ZORVEK_FUZZ_KEEP_GOING=1 goes on past failing inputs (libFuzzer's fork mode).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="$top/build/fuzz"
jobs="$(nproc 2>/dev/null || echo 2)"

build() {
  if ! command -v clang++ >/dev/null; then "$top/scripts/setup.sh"; fi
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEK_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZORVEK_WERROR=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
}

targets() { tr ';' '\n' < "$dir/fuzz-targets.txt" | grep -v '^$'; }

run() {
  local name=$1 seconds=$2
  bash "$top/fuzz/run_target.sh" "$dir/fuzz/fuzz_$name" "$top/fuzz/$name" "$dir/fuzz-seeds/$name" \
       "$dir/fuzz-work/$name" seconds "$seconds"
}

case "${1:-}" in
  --check)
    build
    cd "$dir" && ctest -L fuzz -j "$jobs" --output-on-failure
    ;;
  --list)
    build >/dev/null
    targets
    ;;
  ""|all)
    seconds=${2:-60}
    build
    status=0
    for name in $(targets); do run "$name" "$seconds" || status=1; done
    exit $status
    ;;
  *)
    build
    if ! targets | grep -qx "$1"; then
      echo "fuzz.sh: no target $1; the targets are:" >&2
      targets >&2
      exit 2
    fi
    run "$1" "${2:-300}"
    ;;
esac
