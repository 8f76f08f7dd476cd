#!/usr/bin/env bash
# Plays the game in WORKDIR on a virtual display of its own (so that window
# searches and screenshots see no other test's windows), driving it with real
# X key events as a player would, and records what the window showed.
# Usage: drive_game.sh GAME WORKDIR OUTDIR STEP...
# Steps:
#   key NAME    holds the key for a tenth of a second, long enough to span a
#               tick, since a push button activates only on a key that is down
#   wait SECS   lets the game run
#   size W H    waits (up to 30 seconds) until the window is W by H: the
#               window manager's full-screen switch takes its own time
#   shot NAME   saves the window as OUTDIR/NAME.png
#   close       asks the window manager to close the window
# OUTDIR receives stdout, stderr and rc (the exit code, or "timeout" when the
# game was still running 30 seconds after the last step and had to be killed).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/scripts/with-display.sh" bash -c '
  game=$1 work=$2 out=$3
  shift 3
  cd "$work"
  # Under the sanitizer build, memory errors still fail the run, but leak
  # checking is left to the in-process tests of the Application: after a few
  # seconds of drawing, Mesa'"'"'s software driver, unloaded with the display,
  # leaves allocations that LeakSanitizer can only show in an unknown module,
  # which no suppression can name, and the leak report would turn exit code 0
  # into 1.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$game" >"$out/stdout" 2>"$out/stderr" &
  pid=$!
  win=""
  for _ in $(seq 300); do
    win=$(xdotool search --name "^Tarnwick.s WIP Game Title\$" 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$win" ]; then
    timeout 5 xdotool windowactivate --sync "$win" 2>/dev/null || timeout 5 xdotool windowfocus --sync "$win" || true
    # The first ticks start the game behind a wipe from the white picture; a
    # sanitizer build on a busy machine needs a few seconds more. (Polling the
    # picture with many screenshots here made the game miss the next key.)
    sleep 3
    while [ $# -gt 0 ]; do
      case $1 in
        key) xdotool keydown "$2"; sleep 0.1; xdotool keyup "$2"; shift 2 ;;
        wait) sleep "$2"; shift 2 ;;
        size)
          for _ in $(seq 300); do
            geometry=$(xdotool getwindowgeometry --shell "$win" 2>/dev/null || true)
            case $geometry in *"WIDTH=$2"*"HEIGHT=$3"*) break ;; esac
            sleep 0.1
          done
          shift 3 ;;
        shot) timeout 20 import -window "$win" "$out/$2.png" 2>/dev/null || true; shift 2 ;;
        close) wmctrl -c "Tarnwick'"'"'s WIP Game Title" || true; shift ;;
        *) echo "drive_game: unknown step $1" >&2; shift ;;
      esac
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
