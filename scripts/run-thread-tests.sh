#!/usr/bin/env bash
# Builds the suites that run worker threads with ThreadSanitizer and runs them (CTest label "threads").
set -euo pipefail
build=${1:-build/tsan}
root=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DENGINE_SANITIZE=thread
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target thread_tests
# llvmpipe renders on the calling thread: its own threads are not instrumented.
export LP_NUM_THREADS=0
export SDL_AUDIODRIVER=dummy
# The tests talk to servers of their own on 127.0.0.1: proxies of the environment stay out.
unset http_proxy https_proxy HTTPS_PROXY all_proxy ALL_PROXY
export ENGINE_NO_MESSAGE_BOX=1
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
export XDG_DATA_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
cd "$build"
xvfb-run -a -s "-screen 0 1280x800x24" ctest -L threads --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300
