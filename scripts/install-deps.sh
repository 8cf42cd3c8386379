#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the client needs.
# Does nothing when all of them are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config make
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev
  libgl-dev libegl-dev libgl1-mesa-dri libglu1-mesa-dev mesa-utils
  xvfb xauth
  liblua5.1-0-dev libtolua++5.1-dev
  zlib1g-dev libminizip-dev libcurl4-openssl-dev
  libxml2-dev libtinyxml-dev uthash-dev
  libpng-dev libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core fonts-wqy-microhei
  libwebkit2gtk-4.1-dev
  python3 openssl clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
