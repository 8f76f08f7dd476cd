#!/usr/bin/env bash
# Starts the game in WORKDIR on a virtual display of its own (so that window
# searches and screenshots see no other test's windows), waits for its window,
# records the window's title and size, optionally plays it with ACTIONS, closes
# it through the window manager as a player would (confirming the question that
# closing during play asks), and records the exit code.
# Usage: play_on_private_display.sh GAME WORKDIR OUTDIR [ACTIONS [ARGUMENT...]]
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
  game=$1 work=$2 out=$3 actions=${4:-}
  shift $(( $# < 4 ? $# : 4 ))
  preload=$(wipgame_preload "$game")
  limit=()
  [ -n "${GAME_FILE_LIMIT:-}" ] && limit=(prlimit --fsize="$GAME_FILE_LIMIT" --)
  cd "$work"
  LD_PRELOAD="$preload" "${limit[@]}" "$game" "$@" >"$out/stdout" 2>"$out/stderr" &
  pid=$!
  win=""
  for _ in $(seq 300); do
    win=$(wipgame_window)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$win" ]; then
    xdotool getwindowname "$win" >"$out/title"
    xwininfo -id "$win" | awk "/Width:/ {w = \$2} /Height:/ {h = \$2} END {print w \"x\" h}" >"$out/size"
    if [ -n "$actions" ]; then
      arc=0
      bash "$actions" "$win" "$out" || arc=$?
      echo "$arc" >"$out/actions_rc"
    fi
    wmctrl -c "$wipgame_title"
    # In play the game asks "Quit without saving?" first, with OK focused:
    # Return answers it once it is open, and does nothing before. Up to 10 s
    # for the game to go.
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      xdotool getwindowname "$win" >/dev/null 2>&1 || break
      xdotool keydown Return; sleep 0.1; xdotool keyup Return
      sleep 0.1
    done
  fi
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    echo timeout >"$out/rc"
  else
    rc=0
    wait "$pid" || rc=$?
    echo "$rc" >"$out/rc"
  fi
' _ "$@"
