#!/usr/bin/env bash
# Records tests/replay/golden/run_jump_fullscreen.rec again: the real game
# (the optimised build by default) played with real X key events by
# the steps below (tests/app/steps.sh), on a virtual display of its own, closed
# through the window manager with the quit question answered OK.
# Usage: record_run_jump_fullscreen.sh [GAME]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib.sh"
game=${1:-$wipgame_optimised}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
file=$root/tests/replay/golden/run_jump_fullscreen.rec
# Runs right, hopping (Up) on the way, and switches to full screen with F4,
# with real X keys at a player's pace: when the keys land does not matter,
# the recording holds them at the ticks they landed. The waits are for the
# state needed: play shown, the window full screen and play shown there.
printf '%s\n' until play 320 5 0 255 255 0 down Right \
  wait 0.3 key Up wait 0.3 key Up wait 0.3 key Up wait 0.3 key Up up Right \
  key F4 size 1920 1080 until play-full-screen 960 1079 0 255 255 0 >"$out/steps_to_run"
"$root/tests/app/play_on_private_display.sh" "$game" "$root" "$out" "$root/tests/app/steps.sh" --record "$file"
echo "actions: $(cat "$out/actions_rc"), game: $(cat "$out/rc")"
cat "$out/stderr" >&2
[ "$(cat "$out/actions_rc")" = 0 ] && [ "$(cat "$out/rc")" = 0 ]
grep -q ' size 1920 1080$' "$file"
tail -n1 "$file"
