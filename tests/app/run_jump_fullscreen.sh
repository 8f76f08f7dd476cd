#!/usr/bin/env bash
# Plays the game's window as a player would, with real X key events: runs right,
# hopping (Up) on the way, and switches to full screen with F4. Screenshots of
# the window's inside go to OUTDIR: start.png before running, then series of
# shots taken one after the other (moves_N.png from the start of the run on,
# full_N.png a second apart once the window fills the screen, whose size goes
# to full_size).
# A busy machine can leave the game behind the keys: it handles every tick,
# but draws only once it has caught up. Hence the series, in which the test
# looks for what it expects.
# Usage: run_jump_fullscreen.sh WINDOW OUTDIR, on the game's display.
set -euo pipefail
win=$1 out=$2

shot() { import -window "$win" "$out/$1.png"; }
shots() { import -snaps "$2" -pause "$3" -window "$win" "$out/$1_%d.png"; }
size() { xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
pixel() { import -window "$win" -crop "1x1+$1+$2" txt:- | tail -n1; }
now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

# Where the player is, worked out from the clock like a player who knows the
# speeds: the game's timer runs from about when its window appeared, the view
# scrolls 48 pixels a second, running right covers 242 pixels of level a
# second (194 more than the view), and the player starts at level x 0.
started=$(now)
level_x=0
# Holds Right long enough for the player to get to screen x X, or for a
# moment if it is there already, hopping all the way: a game that took long to
# start has blocks on the floor ahead, and one can only jump over them. The
# last jump comes as the key is let go.
run_right_to() {
  local t0 t1 screen_x run
  t0=$(now)
  screen_x=$(calc "$level_x - 48 * ($t0 - $started)")
  run=$(calc "($1 - $screen_x) / 194")
  run=$(calc "$t0 + ($run < 0.2 ? 0.2 : $run)")
  xdotool keydown --window "$win" Right
  while [ "$(calc "$(now) < $run")" != 0.000 ]; do
    xdotool key --window "$win" Up
    sleep 0.4
  done
  xdotool key --window "$win" Up
  xdotool keyup --window "$win" Right
  t1=$(now)
  # A late key-up on a busy machine means a longer run: count it.
  level_x=$(calc "$level_x + 242 * ($t1 - $t0)")
}

# The game draws its own picture once the sky is cyan at the top (the start
# wipe turns the top first).
for _ in $(seq 300); do
  pixel 320 5 | grep -qE '\((0,65535,65535|0,255,255)\)' && break
  sleep 0.2
done
sleep 0.5
shot start

# A jump lasts 28 ticks, under half a second: the shots run from before the
# first hop until well after the last, by when the player has landed. It
# drifts back to the left edge only in about six seconds.
shots moves 40 0 &
shooting=$!
run_right_to 300
wait "$shooting"

# Allegro waits a second for the window manager to carry out the switch; on a
# busy machine it can answer too late, and the window snaps back within about
# a second. A player would press the keys again.
for again in 0 1 2; do
  if [ "$again" -gt 0 ]; then
    xdotool key --window "$win" F3
    sleep 2
  fi
  xdotool key --window "$win" F4
  for _ in $(seq 100); do
    [ "$(size)" = 1920x1080 ] && break
    sleep 0.1
  done
  sleep 1.5
  [ "$(size)" = 1920x1080 ] && break
done
size >"$out/full_size"
shots full 6 1
