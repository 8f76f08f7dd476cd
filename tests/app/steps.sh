#!/usr/bin/env bash
# Drives the game's window with real X input as a player would, and records
# what the window showed: the actions that tests/app/play_on_private_display.sh
# runs on a game it started on a virtual display of its own.
# Usage: steps.sh WINDOW OUTDIR, on the game's display; the steps, one word a
# line, in OUTDIR/steps_to_run.
# Steps:
#   key NAME    holds the key for a tenth of a second, long enough to span a
#               tick, since a push button activates only on a key that is down
#               (the game's window must have the focus, as for every key)
#   down NAME   presses the key and leaves it down
#   up NAME     lets the key go
#   click X Y   moves the pointer to the window's pixel (X, Y) and clicks the
#               left button
#   wait SECS   lets the game run
#   until WHAT X Y R G B TOL
#               waits (up to 60 seconds) until the window's pixel (X, Y) is
#               within TOL of the colour R G B in each component: the screen
#               named WHAT is showing, whatever the machine's pace
#   size W H    waits (up to 30 seconds) until the window is W by H: the
#               window manager's full-screen switch takes its own time
#   shot NAME   saves the window as OUTDIR/NAME.png
#   shots NAME N SECS
#               saves the window N times, SECS apart, as OUTDIR/NAME_0.png,
#               NAME_1.png, ...: what a busy machine draws late shows in one
#   close       asks the window manager to close the window
#   signal NAME sends the signal NAME (INT, TERM) to the process that owns
#               the window, as a terminal's Ctrl-C or a kill does
#   ends        waits (up to 30 seconds) for the game to end by itself, as
#               steps that quit it make it do
# Each step's outcome is a line of OUTDIR/steps. The first step that fails
# (a pixel that never showed, a shot not taken, a game still running, an
# unknown step) ends the drive: the failure is also said on standard error,
# and the script exits with 1. A game still running after the last step is
# closed by the launcher.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib.sh"
win=$1 out=$2
mapfile -t steps <"$out/steps_to_run"
set -- "${steps[@]}"
: >"$out/steps"

failed=""
ok() { echo "$*: ok" >>"$out/steps"; }
fail() {
  failed=$*
  echo "FAILED $*" >>"$out/steps"
  echo "steps: $*" >&2
}
# Whether the game's window is still there.
window_open() { xdotool getwindowname "$win" >/dev/null 2>&1; }

# The window's pixel (x, y) as "R G B", 8 bits each; empty if no picture could
# be taken.
pixel_at() {
  timeout 20 import -silent -window "$win" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' || true
}

# until WHAT X Y R G B TOL
await_pixel() {
  local what=$1 x=$2 y=$3 r=$4 g=$5 b=$6 tol=$7 seen="" end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    if ! window_open; then
      fail "until $what: the game's window went first (pixel ($x, $y) last read ${seen:-nothing})"
      return
    fi
    seen=$(pixel_at "$x" "$y")
    if [ -n "$seen" ]; then
      read -r sr sg sb <<<"$seen"
      if [ $((sr > r ? sr - r : r - sr)) -le "$tol" ] && [ $((sg > g ? sg - g : g - sg)) -le "$tol" ] &&
         [ $((sb > b ? sb - b : b - sb)) -le "$tol" ]; then
        ok "until $what"
        return
      fi
    fi
    sleep 0.2
  done
  fail "until $what: pixel ($x, $y) still read ${seen:-nothing} after 60 s, not $r $g $b within $tol"
}

# The keys go to the focused window; each key step checks that it is this one.
timeout 5 xdotool windowactivate --sync "$win" 2>/dev/null || true

# The keys go to the focused window: it must be the game's. False, and the
# step STEP failed, when it cannot be made so.
focused() {
  local active
  if [ "$(xdotool getactivewindow 2>/dev/null || true)" != "$win" ]; then
    timeout 5 xdotool windowactivate --sync "$win" 2>/dev/null || true
  fi
  active=$(xdotool getactivewindow 2>/dev/null || true)
  [ "$active" = "$win" ] && return 0
  fail "$1: the focus is on window ${active:-none}, not on the game's $win"
  return 1
}

# need N STEP...: the step has its N arguments.
need() {
  local n=$1
  shift
  [ $# -gt "$n" ] && return 0
  fail "step '$*' needs $n argument(s)"
  return 1
}

while [ -z "$failed" ] && [ $# -gt 0 ]; do
  case $1 in
    key)
      need 1 "$@" || break
      # Down and up from one process: a second process started on a busy
      # machine can come late enough for the game to read a long hold, which
      # answers a question (a held key activates the focused button after 22
      # ticks).
      if focused "key $2"; then
        if xdotool keydown "$2" sleep 0.1 keyup "$2"; then ok "key $2"; else fail "key $2: xdotool failed"; fi
      fi
      shift 2 ;;
    down | up)
      need 1 "$@" || break
      if focused "$1 $2"; then
        if xdotool "key$1" "$2"; then ok "$1 $2"; else fail "$1 $2: xdotool failed"; fi
      fi
      shift 2 ;;
    click)
      need 2 "$@" || break
      if xdotool mousemove --window "$win" "$2" "$3" click 1; then
        ok "click $2 $3"
      else
        fail "click $2 $3: xdotool failed"
      fi
      shift 3 ;;
    wait)
      need 1 "$@" || break
      sleep "$2"
      ok "wait $2"
      shift 2 ;;
    until)
      need 7 "$@" || break
      await_pixel "$2" "$3" "$4" "$5" "$6" "$7" "$8"
      shift 8 ;;
    size)
      need 2 "$@" || break
      geometry=""
      sized=""
      for _ in $(seq 300); do
        geometry=$(xdotool getwindowgeometry --shell "$win" 2>/dev/null || true)
        case $geometry in *"WIDTH=$2"*"HEIGHT=$3"*) sized=1; break ;; esac
        sleep 0.1
      done
      if [ -n "$sized" ]; then
        ok "size $2 $3"
      else
        fail "size $2 $3: the window was still $(echo "$geometry" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ')after 30 s"
      fi
      shift 3 ;;
    shot)
      need 1 "$@" || break
      rm -f "$out/$2.png"
      if timeout 20 import -silent -window "$win" "$out/$2.png" && [ -s "$out/$2.png" ]; then
        ok "shot $2"
      else
        fail "shot $2: no picture of the window taken"
      fi
      shift 2 ;;
    shots)
      need 3 "$@" || break
      for ((i = 0; i < $3; i++)); do
        ((i > 0)) && sleep "$4"
        if ! timeout 20 import -silent -window "$win" "$out/$2_$i.png" || [ ! -s "$out/$2_$i.png" ]; then
          fail "shots $2: no picture of the window taken for $2_$i"
          break
        fi
      done
      [ -z "$failed" ] && ok "shots $2 $3 $4"
      shift 4 ;;
    ends)
      for _ in $(seq 300); do
        window_open || break
        sleep 0.1
      done
      if window_open; then fail "ends: the game was still running 30 s later"; else ok "ends"; fi
      shift ;;
    signal)
      need 1 "$@" || break
      pid=$(xdotool getwindowpid "$win" 2>/dev/null || true)
      if [ -n "$pid" ] && kill -s "$2" "$pid"; then ok "signal $2"; else fail "signal $2: no process to send it to"; fi
      shift 2 ;;
    close)
      if wmctrl -i -c "$win"; then ok "close"; else fail "close: wmctrl could not close the window"; fi
      shift ;;
    *)
      fail "unknown step '$1'"
      break ;;
  esac
done

[ -z "$failed" ]
