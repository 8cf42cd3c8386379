#!/usr/bin/env bash
# Starts the client on the resources that ship with the repository.
set -euo pipefail
build=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$build/MacApp/GameClient" --resources "$root/Resources"
