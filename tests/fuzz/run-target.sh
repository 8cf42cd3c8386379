#!/usr/bin/env bash
# Runs one fuzz target: writes its seeds, replays them and the kept regression inputs once, then fuzzes for
# $FUZZ_SECONDS (default 20). A crash, leak, undefined behaviour, time-out or memory blow-up fails the run and
# leaves the input in the target's work folder (crash-*, leak-*, timeout-*, oom-*).
# Usage: run-target.sh NAME BINARY WORK_ROOT REGRESSION_FOLDER
set -uo pipefail
name=$1 binary=$2 work=$3/$1 regressions=$4
seconds=${FUZZ_SECONDS:-20}
root=$(cd "$(dirname "$0")/../.." && pwd)

rm -rf "$work/seeds"
mkdir -p "$work/corpus"
# Most targets write every input to a file: memory-backed scratch space keeps that cheap.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=$work
scratch=$(mktemp -d "$shm/fuzz-$name.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch XDG_DATA_HOME=$scratch/data SDL_AUDIODRIVER=dummy ENGINE_NO_MESSAGE_BOX=1
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
log=$work/fuzz.log

show_failure() {
    echo "fuzz.$name: $1 (log: $log)"
    grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' "$log" | tail -n 60
    exit 1
}

if ! FUZZ_WRITE_SEEDS=$work/seeds "$binary" >"$log" 2>&1; then
    show_failure "writing the seeds failed"
fi
inputs=("$work/seeds")
[ -d "$regressions" ] && inputs+=("$regressions")

# The target's own output (log lines about bad input) would swamp the log: -close_fd_mask=3 drops it,
# while the sanitizer reports still come through.
options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1
         -artifact_prefix="$work/")
if ! "$binary" "${options[@]}" -runs=0 "${inputs[@]}" >>"$log" 2>&1; then
    show_failure "a seed or a kept regression input fails"
fi
start=$SECONDS
if ! "$binary" "${options[@]}" -max_total_time="$seconds" "$work/corpus" "${inputs[@]}" >>"$log" 2>&1; then
    show_failure "fuzzing found a fault"
fi

final_stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -n 1; }
done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)
cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$done_line")
printf '%-14s %6ss %12s execs %8s/s  cov %6s  ft %7s  corpus %6s  rss %5sMB\n' "$name" \
    "$((SECONDS - start))" "$(final_stat number_of_executed_units)" "$(final_stat average_exec_per_sec)" \
    "$cov" "$ft" "$corpus" "$(final_stat peak_rss_mb)" | tee "$work/summary"
