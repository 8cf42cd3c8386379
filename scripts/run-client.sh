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
client_pid=""

# Every way out ends the client and the server and removes the state folder, which holds the development
# CA's private key. A signal ends the wait below at once; the client takes SIGTERM as a quit request.
stop_all() {
  local pid
  for pid in $client_pid $server_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $client_pid $server_pid; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$state"
}
trap stop_all EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$state/ready"
# shellcheck disable=SC2086
python3 "$root/scripts/dev-update-server.py" --state "$state" ${UPDATE_SERVER_ARGS:-} >"$state/ready" &
server_pid=$!
line=""
read -r -t 30 line <"$state/ready" || true
# The server writes its certificate before READY; without a server there is none to trust.
ca_args=()
if [[ $line == READY* ]]; then
  echo "run-client: update server on 127.0.0.1:${line#READY }"
  ca_args=(--ca-file "$state/dev-ca.pem")
elif [[ $line == FAILED* ]]; then
  echo "run-client: the update server did not start: ${line#FAILED }; the client starts without updates" >&2
else
  echo "run-client: the update server did not start; the client starts without updates" >&2
fi

# The client honours the environment's proxies; the development server on 127.0.0.1 is reached directly.
bypass=${no_proxy:-${NO_PROXY:-}}
export no_proxy="127.0.0.1${bypass:+,$bypass}"
"$build/MacApp/GameClient" --resources "$root/Resources" "${ca_args[@]}" "$@" &
client_pid=$!
status=0
wait "$client_pid" || status=$?
client_pid=""
exit $status
