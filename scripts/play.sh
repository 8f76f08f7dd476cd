#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository
# root. Without a desktop display (e.g. over ssh) it plays a few seconds under a
# virtual display instead and saves what the window showed as a PNG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" play

build="$root/build"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target wipgame

# The game will not start without audio: on a machine without a sound card
# (a VM, a server) send its sound to ALSA's null device instead.
if ! grep -qs '^ *[0-9]' /proc/asound/cards; then
  export ALSA_CONFIG_PATH="$root/config/alsa-null.conf"
  # Without this OpenAL mixes silence into the clockless null device nonstop.
  export ALSOFT_DRIVERS=null
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$build/wipgame"
fi

shot="$root/out/screenshot.png"
mkdir -p "$root/out"
export wipgame_lib="$root/scripts/lib.sh"
"$root/scripts/with-display.sh" bash -c '
  source "$wipgame_lib"
  "$1" & pid=$!
  win=$(wipgame_await_window "$pid")
  # The view scrolls on: a player left standing drifts out of it. Run right
  # for a moment, jumping as the key is let go.
  if [ -n "$win" ]; then
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool keydown Right; sleep 1.5; xdotool key Up; xdotool keyup Right
  fi
  sleep 0.2
  import -window "${win:-root}" "$2"
  [ -n "$win" ] && { wipgame_close "$win" "$pid" || true; }
  wipgame_wait_exit "$pid" /dev/null
' _ "$build/wipgame" "$shot"
echo "no desktop display: played a few seconds under a virtual display; the window is saved in $shot"
