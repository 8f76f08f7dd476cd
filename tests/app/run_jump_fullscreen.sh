#!/usr/bin/env bash
# Plays the game's window as a player would, with real X key events: runs right,
# runs right again, jumps, then switches to full screen with F4. Screenshots of
# the window's inside go to OUTDIR: ran.png and ran_more.png after each run,
# jump_0.png to jump_11.png taken in quick succession from the jump on, and
# full_0.png to full_4.png a second apart once the window fills the screen
# (its size goes to full_size).
# Usage: run_jump_fullscreen.sh WINDOW OUTDIR, on the game's display.
set -euo pipefail
win=$1 out=$2

shot() { import -window "$win" "$out/$1.png"; }
hold() {
  xdotool keydown --window "$win" "$1"
  sleep "$2"
  xdotool keyup --window "$win" "$1"
}
size() { xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }

# Past the start wipe.
sleep 1
# Friction stops the player half a second after the key is let go.
hold Right 1.2
sleep 0.5
shot ran
hold Right 1.2
sleep 0.5
shot ran_more

# A jump lasts 28 ticks, under half a second. Starting import for each shot
# can take that long on a busy machine; one import taking a series does not.
xdotool key --window "$win" Up
import -snaps 12 -pause 0 -window "$win" "$out/jump_%d.png"

xdotool key --window "$win" F4
for _ in $(seq 100); do
  [ "$(size)" = 1920x1080 ] && break
  sleep 0.1
done
size >"$out/full_size"
# The game catches up on the ticks that piled up during the switch before it
# draws again, so the window can stay black for a moment.
import -snaps 5 -pause 1 -window "$win" "$out/full_%d.png"
