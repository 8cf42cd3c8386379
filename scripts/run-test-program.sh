#!/usr/bin/env bash
# Runs one test program for CTest. When the leak checker itself crashes after the program has ended (its
# stop-the-world tracer dies on a signal, a fault of the sanitizer runtime, not of the code under test),
# the program runs once more; every other result stands as it is.
set -uo pipefail
output=$(mktemp)
trap 'rm -f "$output"' EXIT

"$@" >"$output" 2>&1
status=$?
if [ "$status" -ne 0 ] && grep -q "Tracer caught signal" "$output" &&
    grep -q "LeakSanitizer has encountered a fatal error" "$output"; then
    cat "$output"
    echo "run-test-program: the leak checker's tracer crashed; running the program once more"
    "$@"
    exit $?
fi
cat "$output"
exit "$status"
