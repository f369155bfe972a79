#!/usr/bin/env bash
# Runs one fuzz target: its regression inputs once each, then libFuzzer from its seeds.
#   run_target.sh PROGRAM SOURCE_DIR MADE_SEEDS WORK runs N     (the test command's check)
#   run_target.sh PROGRAM SOURCE_DIR MADE_SEEDS WORK seconds S  (a developer's session)
# The check starts from the seeds every time, with a fixed random seed; a session keeps
# the inputs it finds in WORK/corpus for the next one. Inputs that make the target fail
# are written to WORK/artifacts/.
# A target whose faults are known and not fixed yet has a file SOURCE_DIR/open naming
# them: its check still runs and shows what fails, but does not fail the test command.
# Delete the file with the fix.
set -uo pipefail
program=$1 source=$2 made=$3 work=$4 kind=$5 amount=$6
name=$(basename "$source")
mkdir -p "$work/artifacts" "$made"
export ZORVEK_FUZZ_SEED_DIR="$made"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1:abort_on_error=0:symbolize=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1:halt_on_error=1"

flags=(-timeout=10 -rss_limit_mb=4096 -artifact_prefix="$work/artifacts/" -close_fd_mask=3)
if [ -f "$source/$name.dict" ]; then flags+=(-dict="$source/$name.dict"); fi
if [ -f "$source/options" ]; then read -r -a more < "$source/options"; flags+=("${more[@]}"); fi

# Ends the check: a failure, or a known open one.
failed() {
  if [ -f "$source/open" ]; then
    echo "KNOWN OPEN: $name: $1; its open faults (fuzz/$name/open):"
    sed 's/^/  /' "$source/open"
    return 0
  fi
  echo "FAIL: $name: $1"
  return 1
}

regressions=()
if [ -d "$source/regressions" ]; then
  while IFS= read -r -d '' f; do regressions+=("$f"); done \
    < <(find "$source/regressions" -type f ! -name '.*' ! -name '*.md' -print0 | sort -z)
fi
if [ ${#regressions[@]} -gt 0 ]; then
  echo "== $name: ${#regressions[@]} regression inputs =="
  if ! "$program" "${flags[@]}" "${regressions[@]}"; then
    # A session goes on to fuzz; the check ends here.
    if [ "$kind" = seconds ]; then
      echo "$name: a regression input fails (see above)"
    else
      failed "a regression input fails"
      exit $?
    fi
  fi
fi

seeds=()
for d in "$source/seeds" "$made"; do
  if [ -d "$d" ]; then seeds+=("$d"); fi
done
case "$kind" in
  runs)
    corpus="$work/corpus"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    echo "== $name: $amount runs from the seeds =="
    "$program" "${flags[@]}" -seed=1 -runs="$amount" -print_final_stats=1 "$corpus" "${seeds[@]}" \
      > "$work/log" 2>&1
    status=$?
    # A passing check shows its totals; a failing one its whole report.
    if [ "$status" -eq 0 ]; then
      grep -E '^(INFO: seed corpus|Done|stat::number_of_executed_units|stat::average_exec_per_sec)' "$work/log"
    else
      grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' "$work/log" | tail -n 200
    fi
    rm -rf "$corpus"
    ;;
  seconds)
    corpus="$work/corpus"
    mkdir -p "$corpus"
    echo "== $name: $amount seconds =="
    # ZORVEK_FUZZ_KEEP_GOING=1: go on past a failing input (libFuzzer's fork mode), so
    # one session finds every fault it can reach, each input kept in WORK/artifacts/.
    if [ "${ZORVEK_FUZZ_KEEP_GOING:-0}" = 1 ]; then
      flags+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    fi
    "$program" "${flags[@]}" -max_total_time="$amount" -print_final_stats=1 "$corpus" "${seeds[@]}"
    status=$?
    ;;
  *)
    echo "run_target.sh: unknown kind $kind" >&2
    exit 2
    ;;
esac
if [ "$status" -ne 0 ]; then
  failed "exit $status, the input is in $work/artifacts/"
  exit $?
fi
echo "PASS: $name"
