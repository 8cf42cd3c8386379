#!/usr/bin/env bash
# Builds the script host's suites on LuaJIT, without sanitizers (this stage is about the interpreter, and one
# more sanitizer build would double its time), and runs them (CTest label "lua"): the interpreter may differ
# from Lua 5.1 only where the README says so.
set -euo pipefail
build=${1:-build/luajit}
root=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DENGINE_LUAJIT=ON
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target lua_tests
# The web page tests (label timing) are about the web engine: lua_tests leaves them out.
bash "$root/scripts/run-tests.sh" "$build" -L lua -LE timing
