#!/usr/bin/env bash
# Plays the game's window as a player would, with real X key events: runs
# right, hopping (Up) on the way, and switches to full screen with F4. The
# game records what it got (--record): when the keys land does not matter,
# the recording holds them at the ticks they landed. Waits are polls for the
# state needed; the pauses between keys are the player's pace.
# Usage: run_jump_fullscreen.sh WINDOW OUTDIR, on the game's display.
set -euo pipefail
win=$1

size() { xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
pixel() { import -window "$win" -crop "1x1+$1+$2" txt:- | tail -n1; }
cyan() { pixel "$1" "$2" | grep -qE '\((0,65535,65535|0,255,255)\)'; }
# Polls COMMAND... every 0.1 s for up to 30 s.
poll() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  echo "gave up waiting for: $*" >&2
  return 1
}

# The game draws its own picture once the sky is cyan at the top (the start
# wipe turns the top first).
poll cyan 320 5
xdotool keydown --window "$win" Right
for _ in 1 2 3 4; do
  sleep 0.3
  xdotool keydown --window "$win" Up
  sleep 0.1
  xdotool keyup --window "$win" Up
done
xdotool keyup --window "$win" Right

# The window manager carries out the switch; on a busy machine it can answer
# too late and the window snaps back. A player would press the keys again.
full() { [ "$(size)" = 1920x1080 ]; }
for again in 0 1 2; do
  if [ "$again" -gt 0 ]; then
    xdotool key --window "$win" F3
    poll bash -c "xwininfo -id $win | grep -q 'Width: 640'"
  fi
  xdotool key --window "$win" F4
  poll full && break
done
full
# The picture fills the screen: the ground's cyan in the screen's last row.
poll cyan 960 1079
