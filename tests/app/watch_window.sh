#!/usr/bin/env bash
# Takes shots of the window's inside one after the other (window_N.png in
# OUTDIR, a busy machine draws late) and then writes the window's size to
# OUTDIR/window_size.
# Usage: watch_window.sh WINDOW OUTDIR, on the game's display.
set -euo pipefail
win=$1 out=$2
import -snaps 16 -pause 0.5 -window "$win" "$out/window_%d.png"
xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}' >"$out/window_size"
