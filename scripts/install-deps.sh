#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the client needs.
# Does nothing when all of them are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config make lld
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev
  libgl-dev libegl-dev libgl1-mesa-dri libglu1-mesa-dev mesa-utils
  xvfb xauth xdotool x11-utils xclip sox opus-tools lame libx11-dev
  liblua5.1-0-dev libluajit-5.1-dev libtolua++5.1-dev
  zlib1g-dev libminizip-dev libcurl4-openssl-dev
  libxml2-dev libtinyxml-dev uthash-dev
  libpng-dev libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev
  fonts-dejavu-core fonts-wqy-microhei
  libharfbuzz-bin fonts-noto-core fonts-noto-color-emoji fonts-terminus-otb xfonts-utils
  libwebkit2gtk-4.1-dev xdg-utils
  python3 openssl clang-format ninja-build tinyproxy stress-ng
  zip unzip 7zip libarchive-tools
)

# One query for every package: the nothing-to-do path stays fast.
declare -A installed=()
while read -r state name; do
  [ "$state" = ii ] && installed[$name]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Another package installation holds apt's lock: apt waits this long for it, then gives up.
lock_timeout=${APT_LOCK_TIMEOUT:-600}

# apt-get with the lock wait; its errors are shown once it ends, with a sentence when the lock was the cause.
apt_get() {
  local errors status=0
  errors=$(mktemp)
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_timeout" "$@" 2>"$errors" ||
    status=$?
  cat "$errors" >&2
  if [ $status -ne 0 ] && grep -qiE 'could not get lock|unable to (acquire|lock)' "$errors"; then
    echo "install-deps: another package installation held apt's lock for ${lock_timeout} s; wait for it to" \
      "finish, then run this again." >&2
  fi
  rm -f "$errors"
  return $status
}

echo "install-deps: installing ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
