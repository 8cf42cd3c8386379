#!/usr/bin/env bash
# Runs the entries that once depended on the machine's speed (CTest label "timing") while stress-ng keeps
# twice as many processor workers busy as there are cores: they wait for events up to deadlines, so a loaded
# machine may slow them but not fail them. The stage is bounded: the load and the run end after LOAD_SECONDS
# (default 1200) at the latest, a run cut short failing. Arguments after the folder go to CTest (e.g. -R REGEX).
set -euo pipefail
build=${1:-build/test}
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${LOAD_SECONDS:-1200}

command -v stress-ng >/dev/null || { echo "run-loaded-tests: stress-ng is missing (scripts/install-deps.sh installs it)"; exit 1; }
stress-ng --cpu $(($(nproc) * 2)) --timeout "${seconds}s" --quiet &
load=$!
trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT
# A load that did not start would leave the stage a plain run that passes.
sleep 1
kill -0 "$load" 2>/dev/null || { echo "run-loaded-tests: stress-ng did not start"; exit 1; }
status=0
timeout "$seconds" bash "$root/scripts/run-tests.sh" "$build" -L timing "${@:2}" || status=$?
if [ "$status" -eq 124 ]; then
  echo "run-loaded-tests: the loaded run did not end within $seconds s"
fi
exit "$status"
