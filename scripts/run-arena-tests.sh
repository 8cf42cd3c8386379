#!/usr/bin/env bash
# Builds the engine's suites without sanitizers, where engine objects come from the object arena (with the
# debug builds' check of each freed block's size), and runs them (CTest label "engine2d").
set -euo pipefail
build=${1:-build/arena}
root=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target engine_tests
bash "$root/scripts/run-tests.sh" "$build" -L engine2d
