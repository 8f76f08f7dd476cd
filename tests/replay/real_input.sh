#!/usr/bin/env bash
# Plays a little with real X input, as a player would: runs right and jumps,
# clicks a block into the editor, opens the main menu and goes back to play.
# When the keys land depends on the machine; the recording keeps whatever
# happened. Usage: real_input.sh WINDOW OUTDIR, on the game's display.
set -euo pipefail
win=$1
xdotool windowactivate --sync "$win" 2>/dev/null || true
key() { xdotool keydown --window "$win" "$1"; sleep "${2:-0.1}"; xdotool keyup --window "$win" "$1"; }
sleep 0.5
xdotool keydown --window "$win" Right
sleep 0.4
key Up
sleep 0.6
xdotool keyup --window "$win" Right
key F1
xdotool mousemove --window "$win" 300 120 click 1
sleep 0.3
key F1
key Tab
sleep 0.6
key Return
sleep 0.8
