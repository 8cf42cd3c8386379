#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) in $FUZZ_BUILD with $JOBS compiler jobs and runs
# each of them for SECONDS (default 20), at most $FUZZ_PARALLEL at a time (both default to one per core), then
# prints one line of figures per target.
# Usage: scripts/run-fuzz.sh [SECONDS] [TARGET_REGEX]
set -euo pipefail
seconds=${1:-20}
only=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build/fuzz}
parallel=${FUZZ_PARALLEL:-$(nproc)}
jobs=${JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DENGINE_SANITIZE=address,undefined -DENGINE_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_all -j "$jobs"

filter=(-L '^fuzz$')
[ -n "$only" ] && filter+=(-R "^fuzz\\.($only)\$")
rm -f "$build"/fuzz-work/*/summary
status=0
(cd "$build" && FUZZ_SECONDS=$seconds ctest "${filter[@]}" -j "$parallel" --output-on-failure --no-tests=error \
    --timeout $((seconds * 2 + 300))) || status=$?
echo "fuzz figures (${seconds}s per target):"
cat "$build"/fuzz-work/*/summary 2>/dev/null || true
exit $status
