#!/usr/bin/env bash
# Runs the game in WORKDIR with ARGUMENTs on a virtual display of its own
# until it ends by itself (a replay does), writing stdout, stderr and rc
# (the exit code) into OUTDIR.
# Usage: replay_on_private_display.sh GAME WORKDIR OUTDIR [ARGUMENT...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export wipgame_lib="$root/scripts/lib.sh"
exec "$root/scripts/with-display.sh" bash -c '
  source "$wipgame_lib"
  game=$1 work=$2 out=$3
  shift 3
  preload=$(wipgame_preload "$game")
  cd "$work"
  rc=0
  LD_PRELOAD="$preload" timeout 300 "$game" "$@" >"$out/stdout" 2>"$out/stderr" || rc=$?
  echo "$rc" >"$out/rc"
' _ "$@"
