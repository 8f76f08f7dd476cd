#!/usr/bin/env bash
# Makes the README's pictures (doc/pictures/*.png) from the golden
# recordings: each is replayed by the optimised game (built into build/ if it
# is not there) with frames saved every 10 ticks, and the frames at the ticks
# below are kept. The recordings are scripted (tests/replay/golden_display_test.cpp),
# so the same ticks show the same screens until the scripts change.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" play
source "$root/scripts/lib.sh"
game=$wipgame_optimised
[ -x "$game" ] || wipgame_build_optimised
golden=$root/tests/replay/golden
pictures=$root/doc/pictures
mkdir -p "$pictures"
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT

# recording, tick, picture
shots=(
  play_editor 940 play              # hopping among the blocks
  play_editor 1200 editor           # a block added, the player put elsewhere
  pad_menus 430 main-menu           # Keyboard focused, with its glow
  pad_menus 560 keyboard-capturing  # Action 1's field waiting for a key
  pad_menus 1290 help               # the Help dialog
)
for rec in play_editor pad_menus; do
  mkdir -p "$frames/$rec"
  "$root/scripts/with-display.sh" "$game" --replay "$golden/$rec.rec" --fast --frames "$frames/$rec" --every 10
done
for ((i = 0; i < ${#shots[@]}; i += 3)); do
  printf -v tick '%06d' "${shots[i + 1]}"
  cp "$frames/${shots[i]}/tick-$tick.png" "$pictures/${shots[i + 2]}.png"
  echo "$pictures/${shots[i + 2]}.png"
done
