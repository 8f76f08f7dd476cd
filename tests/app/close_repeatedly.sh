#!/usr/bin/env bash
# Starts the game in WORKDIR and closes its window as a player does (the close
# button, then Enter for the question that closing during play asks), RUNS
# times in a row on one virtual display of its own, and times each exit: from
# the close request to the end of the process, polled every 20 ms.
# Usage: close_repeatedly.sh GAME WORKDIR OUTDIR RUNS LIMIT_MS
# OUTDIR receives "exits" (one line per run: its number, the exit code and the
# milliseconds the exit took). A run that has not ended LIMIT_MS after the
# close request is the last: the stacks of all the game's threads go to
# "stacks" (through gdb), the game is killed, and its line says "hung".
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/scripts/with-display.sh" bash -c '
  game=$1 work=$2 out=$3 runs=$4 limit_ms=$5
  title="Tarnwick'"'"'s WIP Game Title"
  ms() { echo $(( $(date +%s%N) / 1000000 )); }
  cd "$work"
  # What is timed is the exit itself: the leak check that a sanitizer build
  # adds at exit is left to the tests of the Application.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  : >"$out/exits"
  for run in $(seq "$runs"); do
    "$game" >"$out/stdout" 2>"$out/stderr" &
    pid=$!
    win=""
    # Start-up is not what is timed here: up to 30 s for the window.
    for _ in $(seq 1500); do
      win=$(xdotool search --name "^Tarnwick.s WIP Game Title\$" 2>/dev/null | head -n1 || true)
      [ -n "$win" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.02
    done
    if [ -z "$win" ]; then
      kill -9 "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      echo "$run no-window 0" >>"$out/exits"
      cp "$out/stderr" "$out/stderr_of_the_failed_run"
      exit 0
    fi
    start=$(ms)
    wmctrl -c "$title" || true
    xdotool windowactivate "$win" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null && [ $(( $(ms) - start )) -lt "$limit_ms" ]; do
      # Enter answers the question once it is open; before that it does nothing.
      xdotool getwindowname "$win" >/dev/null 2>&1 && xdotool key Return 2>/dev/null || true
      sleep 0.02
    done
    if kill -0 "$pid" 2>/dev/null; then
      gdb -batch -nx -p "$pid" -ex "thread apply all bt" >"$out/stacks" 2>&1 || true
      kill -9 "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      echo "$run hung $(( $(ms) - start ))" >>"$out/exits"
      cp "$out/stderr" "$out/stderr_of_the_failed_run"
      exit 0
    fi
    rc=0
    wait "$pid" || rc=$?
    echo "$run $rc $(( $(ms) - start ))" >>"$out/exits"
    if [ "$rc" -ne 0 ]; then
      cp "$out/stderr" "$out/stderr_of_the_failed_run"
      exit 0
    fi
  done
' _ "$@"
