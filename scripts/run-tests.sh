#!/usr/bin/env bash
# Runs every CTest suite of a build folder headless: a virtual X display for GL, no sound device. Arguments
# after the folder go to CTest (e.g. -L LABEL).
set -euo pipefail
build=${1:-build/test}
root=$(cd "$(dirname "$0")/.." && pwd)

export SDL_AUDIODRIVER=dummy
# The tests talk to servers of their own on 127.0.0.1: proxies of the environment stay out.
unset http_proxy https_proxy HTTPS_PROXY all_proxy ALL_PROXY
export ENGINE_NO_MESSAGE_BOX=1
# llvmpipe renders on the calling thread: fewer threads for the leak checker to stop at exit.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The data folder of the entries that are not test programs; the test programs' runner makes one for each
# of its runs inside it (scripts/run-test-program.sh).
export XDG_DATA_HOME=$(mktemp -d)
export ENGINE_TEST_DATA_ROOT=$XDG_DATA_HOME
log=""
trap 'rm -rf "$XDG_DATA_HOME" ${log:+"$log"}' EXIT

# The ten slowest entries of a run, from CTest's lines "N/M Test #K: NAME .....   Passed   T sec". The last
# step reads to the end: a reader that stops early would end sort by SIGPIPE, a failure under pipefail.
print_slowest() {
  echo "The slowest entries:"
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9]+\.[0-9]+) sec$/\2 \1/p' "$1" |
    sort -rn | awk 'NR <= 10 { printf "  %8.2f s  %s\n", $1, $2 }'
}

cd "$build"
log=$(mktemp)
# Entries of test programs carry a timeout from their own cases; the others get 300 s. A selection that finds
# no entry (its program not built, a misspelt name) fails.
status=0
xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure --no-tests=error -j "${JOBS:-$(nproc)}" \
  --timeout 300 "${@:2}" |
  tee "$log" || status=$?
print_slowest "$log"
exit "$status"
