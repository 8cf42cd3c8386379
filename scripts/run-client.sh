#!/usr/bin/env bash
# Starts the client on the resources that ship with the repository, with the development update server
# (HTTPS on 127.0.0.1, its certificate made now) answering the client's update check.
# Usage: run-client.sh [BUILD] [CLIENT-ARGS...]; UPDATE_SERVER_ARGS passes options to the server.
set -euo pipefail
build=${1:-build/release}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
state=$(mktemp -d)
server_pid=""

stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$state"
}
trap stop_server EXIT

mkfifo "$state/ready"
# shellcheck disable=SC2086
python3 "$root/scripts/dev-update-server.py" --state "$state" ${UPDATE_SERVER_ARGS:-} >"$state/ready" &
server_pid=$!
if read -r -t 30 line <"$state/ready" && [[ $line == READY* ]]; then
  echo "run-client: update server on 127.0.0.1:${line#READY }"
else
  echo "run-client: the update server did not start; the client starts without updates" >&2
fi

status=0
"$build/MacApp/GameClient" --resources "$root/Resources" --ca-file "$state/dev-ca.pem" "$@" || status=$?
exit $status
