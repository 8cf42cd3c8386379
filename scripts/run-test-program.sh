#!/usr/bin/env bash
# Runs one test program for CTest. When the leak checker itself crashes after the program has ended (its
# stop-the-world tracer dies on a signal, a fault of the sanitizer runtime, not of the code under test),
# the program runs once more; should the tracer crash again, the last run checks everything but leaks.
# Every other result stands as it is. A run that passes with every case skipped says so in a line of its own
# (CTest marks it skipped), so a skipped case never hides the result of the others. A run that passes with no
# case run and none skipped fails: its entry names no case of the program.
set -uo pipefail
# The output goes to CTest as it comes and into a file for the checks below. The file is removed at once and
# read through its descriptor: a run that CTest ends at its timeout (with SIGKILL, which no trap sees) leaves
# nothing behind.
output=$(mktemp)
exec 3<>"$output"
rm -f "$output"
output=/dev/fd/3
# Entries that run side by side have a data folder each, inside the run's (scripts/run-tests.sh names it and
# removes it with what a killed entry left): no two share a settings file.
if [ -n "${ENGINE_TEST_DATA_ROOT:-}" ]; then
    if ! XDG_DATA_HOME=$(mktemp -d -p "$ENGINE_TEST_DATA_ROOT" entry.XXXXXX); then
        echo "run-test-program: no data folder in $ENGINE_TEST_DATA_ROOT"
        exit 1
    fi
    export XDG_DATA_HOME
    trap 'rm -rf "$XDG_DATA_HOME"' EXIT
fi

# Runs the program, shown as it runs and kept in $output (emptied first), and says when every case was
# skipped; the program's status.
run_shown() {
    "$@" 3>&- 2>&1 | tee "$output"
    local status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] && grep -q "^\[  PASSED  \] 0 tests\." "$output"; then
        if ! grep -q "^\[  SKIPPED \]" "$output"; then
            echo "run-test-program: no case ran"
            return 1
        fi
        echo "run-test-program: every case skipped"
    fi
    return "$status"
}

tracer_crashed() {
    grep -q "Tracer caught signal" "$output" && grep -q "LeakSanitizer has encountered a fatal error" "$output"
}

for attempt in 1 2; do
    run_shown "$@"
    status=$?
    if [ "$status" -eq 0 ] || ! tracer_crashed; then
        exit "$status"
    fi
    echo "run-test-program: the leak checker's tracer crashed (run $attempt)"
done
echo "run-test-program: running once more without the leak check"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run_shown "$@"
