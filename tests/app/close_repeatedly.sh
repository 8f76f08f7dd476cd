#!/usr/bin/env bash
# Starts the game in WORKDIR and closes its window as a player does (the close
# button, then Enter for the question that closing during play asks), RUNS
# times in all, split across WORKERS virtual displays of their own that run
# side by side, and times each exit: from the close request to the end of the
# process, polled every 20 ms.
# Usage: close_repeatedly.sh GAME WORKDIR OUTDIR RUNS HANG_MS WORKERS
# OUTDIR receives "exits": one line per run, its number, the exit code and the
# milliseconds the exit took. A slow exit is only measured; a game still
# running HANG_MS after the close request is hung. Its stacks (all threads,
# through gdb) are taken while it is still there and go to "stacks", the game
# is killed, its line says "hung", and its worker stops. A game that ends by
# itself while its stacks are being taken was only slow after all: its line
# gives its exit code as usual.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
game=$1 work=$2 out=$3 runs=$4 hang_ms=$5 workers=$6

export wipgame_lib="$root/scripts/lib.sh"
worker() {
  "$root/scripts/with-display.sh" bash -c '
    set -euo pipefail
    source "$wipgame_lib"
    game=$1 work=$2 out=$3 first=$4 last=$5 hang_ms=$6
    # The polls below use shell builtins where they can: a process started
    # every few milliseconds for 500 closes costs as much as the closes.
    ms() { local t=${EPOCHREALTIME/./}; echo $(( t / 1000 )); }
    # True while the process runs; false once it has ended, as a zombie too.
    running() {
      local pid comm state
      { read -r pid comm state _ <"/proc/$1/stat"; } 2>/dev/null || return 1
      [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
    }
    cd "$work"
    # What is timed is the exit itself: the leak check that a sanitizer build
    # adds at exit is left to the tests of the Application.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    for run in $(seq "$first" "$last"); do
      "$game" >"$out/stdout" 2>"$out/stderr" &
      pid=$!
      win=""
      # Start-up is not what is timed here: up to 60 s for the window.
      for _ in $(seq 1200); do
        win=$(wipgame_window)
        [ -n "$win" ] && break
        running "$pid" || break
        sleep 0.05
      done
      if [ -z "$win" ]; then
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "$run no-window 0" >>"$out/exits"
        cp "$out/stderr" "$out/stderr_of_the_failed_run"
        exit 0
      fi
      start=$(ms)
      wmctrl -i -c "$win" || true
      xdotool windowactivate "$win" 2>/dev/null || true
      polls=0
      while running "$pid" && [ $(( $(ms) - start )) -lt "$hang_ms" ]; do
        # Enter answers the question once it is open; before that it does
        # nothing. Every 100 ms; the end itself is looked for every 20 ms.
        if [ $(( polls++ % 5 )) = 0 ]; then
          xdotool getwindowname "$win" >/dev/null 2>&1 && xdotool key Return 2>/dev/null || true
        fi
        sleep 0.02
      done
      if running "$pid"; then
        # Stopped first, so that the stacks are those of the hang and not of
        # a process that goes on ending under gdb.
        kill -STOP "$pid" 2>/dev/null || true
        gdb -batch -nx -p "$pid" -ex "thread apply all bt" >"$out/stacks" 2>&1 || true
        if grep -q "^Thread " "$out/stacks"; then
          kill -9 "$pid" 2>/dev/null || true
          wait "$pid" 2>/dev/null || true
          echo "$run hung $(( $(ms) - start ))" >>"$out/exits"
          cp "$out/stderr" "$out/stderr_of_the_failed_run"
          exit 0
        fi
        kill -CONT "$pid" 2>/dev/null || true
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
}

pids=()
for w in $(seq "$workers"); do
  mkdir -p "$out/worker$w"
  : >"$out/worker$w/exits"
  first=$(( (w - 1) * runs / workers + 1 ))
  last=$(( w * runs / workers ))
  worker "$game" "$work" "$out/worker$w" "$first" "$last" "$hang_ms" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=$?; done
cat "$out"/worker*/exits >"$out/exits"
for f in stacks stderr_of_the_failed_run; do
  cat "$out"/worker*/"$f" >"$out/$f" 2>/dev/null || true
done
exit "$status"
