#!/usr/bin/env bash
# Records tests/replay/golden/run_jump_fullscreen.rec again: the real game
# (the optimised build by default) played with real X key events by
# tests/app/run_jump_fullscreen.sh, on a virtual display of its own, closed
# through the window manager with the quit question answered OK.
# Usage: record_run_jump_fullscreen.sh [GAME]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib.sh"
game=${1:-$wipgame_optimised}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
file=$root/tests/replay/golden/run_jump_fullscreen.rec
"$root/tests/app/play_on_private_display.sh" "$game" "$root" "$out" "$root/tests/app/run_jump_fullscreen.sh" \
  --record "$file"
echo "actions: $(cat "$out/actions_rc"), game: $(cat "$out/rc")"
cat "$out/stderr" >&2
[ "$(cat "$out/actions_rc")" = 0 ] && [ "$(cat "$out/rc")" = 0 ]
grep -q ' size 1920 1080$' "$file"
tail -n1 "$file"
