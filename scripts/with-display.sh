#!/usr/bin/env bash
# Runs a command inside a private virtual display (1920x1080x24, or the size
# WIPGAME_SCREEN gives, e.g. 1920x1200) with the openbox window manager, which
# the full-screen-window switch needs, and with ALSA's default device set to
# the null sink, since there may be no sound card.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ALSA_CONFIG_PATH="$root/config/alsa-null.conf"
# The null PCM has no clock: OpenAL, under Allegro's audio, would mix silence
# into it as fast as it can and keep a core busy in every game and test
# process. OpenAL's own null output keeps time.
export ALSOFT_DRIVERS=null

screen=${WIPGAME_SCREEN:-1920x1080}
if ! [[ $screen =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "with-display: WIPGAME_SCREEN '$screen' is not WIDTHxHEIGHT" >&2
  exit 2
fi
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$numfile"
}
trap cleanup EXIT

# A loaded machine (parallel tests) can take seconds to start the servers.
for _ in $(seq 400); do
  [ -s "$numfile" ] && break
  sleep 0.05
done
if [ ! -s "$numfile" ]; then
  echo "with-display: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$numfile")"
unset WAYLAND_DISPLAY

# openbox is started again if it ends before it is up, and what it said is
# shown if it never comes up.
wm_log=$(mktemp)
wm_ready=""
for attempt in 1 2 3; do
  openbox >"$wm_log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 600); do
    wmctrl -m >/dev/null 2>&1 && wm_ready=1 && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$wm_ready" ] && break
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  echo "with-display: openbox did not come up (attempt $attempt)" >&2
done
if [ -z "$wm_ready" ]; then
  cat "$wm_log" >&2
  rm -f "$wm_log"
  exit 1
fi
rm -f "$wm_log"

"$@"
