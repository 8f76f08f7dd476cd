#!/usr/bin/env bash
# Starts the game in WORKDIR on a virtual display of its own (so that window
# searches and screenshots see no other test's windows), waits for its window,
# records the window's title and size, optionally plays it with ACTIONS, closes
# it through the window manager as a player would (confirming the question that
# closing during play asks), and records the exit code.
# Usage: play_on_private_display.sh GAME WORKDIR OUTDIR [ACTIONS [ARGUMENT...]]
#        play_on_private_display.sh --to-the-end GAME WORKDIR OUTDIR [ARGUMENT...]
#        play_on_private_display.sh --closes RUNS HANG_MS GAME WORKDIR OUTDIR
# The second form leaves the game to end by itself, as a replay does, for up
# to GAME_TIMEOUT seconds (300 if not set), and writes only stdout, stderr and
# rc (124 if it was stopped).
# The third starts the game RUNS times one after the other and closes it as
# the first form does, timing each exit from the close request to the end of
# the process. OUTDIR receives "exits", one line per run: its number, its exit
# code and the milliseconds the exit took. A game still running HANG_MS after
# the close request is hung: its stacks (every thread, through gdb, taken
# while it is stopped) go to "stacks", it is killed, its line says "hung" and
# the runs stop, as they do after a run that fails; that run's standard error
# goes to "stderr_of_the_failed_run". GAME_PRELOAD, when set, is preloaded
# into the game.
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
    LD_PRELOAD="$(wipgame_preload "$game")" timeout "${GAME_TIMEOUT:-300}" "$game" "$@" >"$out/stdout" 2>"$out/stderr" || rc=$?
    echo "$rc" >"$out/rc"
    exit 0
  fi
  if [ "$1" = --closes ]; then
    runs=$2 hang_ms=$3 game=$4 work=$5 out=$6
    preload=$(wipgame_preload "$game")${GAME_PRELOAD:+ $GAME_PRELOAD}
    cd "$work"
    # What is timed is the exit itself: the leak check that a sanitizer build
    # adds at exit is left to the tests of the Application.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    : >"$out/exits"
    for ((run = 1; run <= runs; run++)); do
      LD_PRELOAD="$preload" "$game" >"$out/stdout" 2>"$out/stderr" &
      pid=$!
      # Start-up is not what is timed here: up to a minute for the window.
      win=$(wipgame_await_window "$pid" 600)
      if [ -z "$win" ]; then
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "$run no-window 0" >>"$out/exits"
        cp "$out/stderr" "$out/stderr_of_the_failed_run"
        exit 0
      fi
      wipgame_close_timed "$win" "$pid" "$hang_ms" "$out/stacks"
      echo "$run $wipgame_exit" >>"$out/exits"
      if [ "${wipgame_exit% *}" != 0 ]; then
        cp "$out/stderr" "$out/stderr_of_the_failed_run"
        exit 0
      fi
    done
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
