#!/usr/bin/env bash
# Replays a recording with --fast on the current display and passes only when
# the game says "replay: N ticks matched", exits 0 and writes nothing to
# standard error. Prints the game, the ticks and how long the replay took.
# Usage: replay_golden.sh GAME FILE
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
game=$1 file=$2
if [ ! -x "$game" ]; then
  echo "no game binary at $game: build it first (the optimised one: cmake --preset release && cmake --build --preset release --target wipgame)" >&2
  exit 1
fi
preload=$(wipgame_preload "$game")
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
start=$(date +%s.%N)
rc=0
# WIPGAME_REPLAY_TIMEOUT (seconds) gives a slower game, such as an emulated one, longer.
LD_PRELOAD="$preload" timeout "${WIPGAME_REPLAY_TIMEOUT:-240}" "$game" --replay "$file" --fast >"$out" 2>"$err" || rc=$?
end=$(date +%s.%N)
echo "$game --replay $file --fast: exit $rc in $(awk "BEGIN { printf \"%.2f\", $end - $start }") s"
cat "$out"
cat "$err" >&2
[ "$rc" = 0 ] && [ ! -s "$err" ] && grep -qxE 'replay: [0-9]+ ticks matched' "$out"
