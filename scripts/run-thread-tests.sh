#!/usr/bin/env bash
# Builds the suites that run worker threads with ThreadSanitizer and runs them (CTest label "threads").
set -euo pipefail
build=${1:-build/tsan}
root=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DENGINE_SANITIZE=thread
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target thread_tests
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
bash "$root/scripts/run-tests.sh" "$build" -L threads
