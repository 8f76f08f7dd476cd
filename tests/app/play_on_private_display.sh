#!/usr/bin/env bash
# Starts the game in WORKDIR on a virtual display of its own (so that window
# searches and screenshots see no other test's windows), waits for its window,
# records the window's title and size, optionally plays it with ACTIONS, closes
# it through the window manager as a player would (confirming the question that
# closing during play asks), and records the exit code.
# Usage: play_on_private_display.sh GAME WORKDIR OUTDIR [ACTIONS [ARGUMENT...]]
#        play_on_private_display.sh --to-the-end GAME WORKDIR OUTDIR [ARGUMENT...]
# The second form leaves the game to end by itself, as a replay does, for up
# to 5 minutes, and writes only stdout, stderr and rc (124 if it was stopped).
# OUTDIR receives stdout, stderr, title, size ("WxH") and rc ("timeout" if the
# game had to be killed). ACTIONS is a bash script run on the game's display
# with the window id and OUTDIR as arguments; its exit code goes to actions_rc
# (which stays missing when no window appeared to run it on).
# An empty ACTIONS runs none. The ARGUMENTs go to the game. With
# GAME_FILE_LIMIT set (bytes), the game runs under that file-size limit, as
# under `ulimit -f`.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export wipgame_lib="$root/scripts/lib.sh"
exec "$root/scripts/with-display.sh" bash -c '
  source "$wipgame_lib"
  if [ "$1" = --to-the-end ]; then
    game=$2 work=$3 out=$4
    shift 4
    cd "$work"
    rc=0
    LD_PRELOAD="$(wipgame_preload "$game")" timeout 300 "$game" "$@" >"$out/stdout" 2>"$out/stderr" || rc=$?
    echo "$rc" >"$out/rc"
    exit 0
  fi
  game=$1 work=$2 out=$3 actions=${4:-}
  shift $(( $# < 4 ? $# : 4 ))
  preload=$(wipgame_preload "$game")
  limit=()
  [ -n "${GAME_FILE_LIMIT:-}" ] && limit=(prlimit --fsize="$GAME_FILE_LIMIT" --)
  cd "$work"
  LD_PRELOAD="$preload" "${limit[@]}" "$game" "$@" >"$out/stdout" 2>"$out/stderr" &
  pid=$!
  win=$(wipgame_await_window "$pid")
  if [ -n "$win" ]; then
    xdotool getwindowname "$win" >"$out/title"
    xwininfo -id "$win" | awk "/Width:/ {w = \$2} /Height:/ {h = \$2} END {print w \"x\" h}" >"$out/size"
    if [ -n "$actions" ]; then
      arc=0
      bash "$actions" "$win" "$out" || arc=$?
      echo "$arc" >"$out/actions_rc"
    fi
    wipgame_close "$win" "$pid" || true
  fi
  wipgame_wait_exit "$pid" "$out/rc"
' _ "$@"
