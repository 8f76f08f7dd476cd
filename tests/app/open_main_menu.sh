#!/usr/bin/env bash
# Opens the main menu with Tab, as a player would, and takes shots of the
# window's inside one after the other for a few seconds (menu_N.png in
# OUTDIR): the screen wipe runs first, and a busy machine draws late.
# Usage: open_main_menu.sh WINDOW OUTDIR, on the game's display.
set -euo pipefail
win=$1 out=$2
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool keydown --window "$win" Tab
sleep 0.1
xdotool keyup --window "$win" Tab
for i in $(seq 0 11); do
  import -window "$win" "$out/menu_$i.png"
  sleep 0.3
done
