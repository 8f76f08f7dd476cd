#!/usr/bin/env bash
# Makes the frames listed in tests/replay/references/frames.txt with GAME:
# each is the game's replay of its golden recording with --fast, saving the
# frame of its one tick, on a virtual display of the listed screen size (one
# display for every frame of a size). OUTDIR receives NAME.png and NAME.log
# (what the game wrote, then "exit N"). The reference frames test compares
# them with the kept ones; scripts/make-references.sh keeps them.
# Usage: reference_frames.sh GAME OUTDIR [NAME...]   (no NAME: every frame)
# WIPGAME_FRAME_OPTIONS adds options to every replay, for measuring what
# changes a frame (--samples 0, say); the references are made without.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -lt 2 ]; then
  echo "usage: reference_frames.sh GAME OUTDIR [NAME...]" >&2
  exit 2
fi
game=$1 out=$2
shift 2
table=$root/tests/replay/references/frames.txt
[ -x "$game" ] || { echo "reference_frames.sh: no game at $game" >&2; exit 1; }
[ -d "$out" ] || { echo "reference_frames.sh: no folder $out" >&2; exit 1; }

# The rows asked for, as "name recording tick screen-or-picture".
rows=$(awk -v names=" $* " '
  /^#/ || NF == 0 { next }
  names != "  " && index(names, " " $1 " ") == 0 { next }
  { print $1, $2, $3, ($4 == "window" ? $5 : "picture") }' "$table")
for name in "$@"; do
  grep -q "^$name " <<<"$rows" || { echo "reference_frames.sh: no frame named '$name' in $table" >&2; exit 2; }
done

# One virtual display per screen size; frames of the 640x360 picture need
# none of their own and go with the first.
screens=$(awk '$4 != "picture" { print $4 }' <<<"$rows" | sort -u)
[ -n "$screens" ] || screens=1920x1080
first=${screens%%$'\n'*}
export wipgame_lib=$root/scripts/lib.sh root game out
for screen in $screens; do
  mine=$(awk -v s="$screen" -v first="$first" '$4 == s || (s == first && $4 == "picture")' <<<"$rows")
  [ -n "$mine" ] || continue
  WIPGAME_SCREEN=$screen "$root/scripts/with-display.sh" bash -c '
    source "$wipgame_lib"
    preload=$(wipgame_preload "$game")
    cd "$root"
    while read -r name recording tick saved; do
      frames=$(mktemp -d)
      whole=()
      [ "$saved" = picture ] || whole=(--whole-window)
      rc=0
      LD_PRELOAD="$preload" timeout 300 "$game" --replay "tests/replay/golden/$recording.rec" --fast ${WIPGAME_FRAME_OPTIONS:-} \
        --frames "$frames" --every 1 --from "$tick" --to "$tick" "${whole[@]}" >"$out/$name.log" 2>&1 || rc=$?
      echo "exit $rc" >>"$out/$name.log"
      rm -f "$out/$name.png"
      [ -f "$frames/tick-$(printf %06d "$tick").png" ] && mv "$frames/tick-$(printf %06d "$tick").png" "$out/$name.png"
      rm -rf "$frames"
    done <<<"$1"
  ' _ "$mine"
done
