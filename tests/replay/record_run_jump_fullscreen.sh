#!/usr/bin/env bash
# Records tests/replay/golden/run_jump_fullscreen.rec again: the real game
# (the optimised build by default) played with real X key events by
# the steps below (tests/app/steps.sh), on a virtual display of its own, closed
# through the window manager with the quit question answered OK.
# Given a screen size other than 1920x1080, the display has that size and the
# recording is run_jump_fullscreen_WIDTHxHEIGHT.rec: at 1920x1200 the picture
# is enlarged three times with black margins above and below it.
# Usage: record_run_jump_fullscreen.sh [GAME [WIDTHxHEIGHT]]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib.sh"
game=${1:-$wipgame_optimised}
screen=${2:-1920x1080}
if ! [[ $screen =~ ^([0-9]+)x([0-9]+)$ ]]; then
  echo "record_run_jump_fullscreen.sh: '$screen' is not WIDTHxHEIGHT" >&2
  exit 2
fi
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
# The picture's place at full screen: the largest whole enlargement that
# fits, centred; the bottom row of play there shows the sky's cyan.
scale=$(( width / 640 < height / 360 ? width / 640 : height / 360 ))
bottom_x=$(( width / 2 )) bottom_y=$(( (height - 360 * scale) / 2 + 360 * scale - 1 ))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
name=run_jump_fullscreen
[ "$screen" = 1920x1080 ] || name=${name}_$screen
file=$root/tests/replay/golden/$name.rec
export WIPGAME_SCREEN=$screen
# Runs right, hopping (Up) on the way, and switches to full screen with F4,
# with real X keys at a player's pace: when the keys land does not matter,
# the recording holds them at the ticks they landed. The waits are for the
# state needed: play shown, the window full screen and play shown there.
printf '%s\n' until play 320 5 0 255 255 0 down Right \
  wait 0.3 key Up wait 0.3 key Up wait 0.3 key Up wait 0.3 key Up up Right \
  key F4 size "$width" "$height" until play-full-screen "$bottom_x" "$bottom_y" 0 255 255 0 >"$out/steps_to_run"
"$root/tests/app/play_on_private_display.sh" "$game" "$root" "$out" "$root/tests/app/steps.sh" --record "$file"
echo "actions: $(cat "$out/actions_rc"), game: $(cat "$out/rc")"
cat "$out/stderr" >&2
[ "$(cat "$out/actions_rc")" = 0 ] && [ "$(cat "$out/rc")" = 0 ]
grep -q " size $width $height\$" "$file"
tail -n1 "$file"
