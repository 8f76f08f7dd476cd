#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its virtual display need.
# Quick when everything is already there: only missing packages go to apt.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  liballegro5-dev liballegro-image5-dev liballegro-ttf5-dev liballegro-audio5-dev
  liballegro-acodec5-dev liballegro-physfs5-dev libphysfs-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libgl-dev
  xvfb xauth openbox xdotool wmctrl x11-utils imagemagick gdb
  # Packaging and the checks of what gets installed.
  dpkg-dev file desktop-file-utils appstream lintian man-db
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
