#!/usr/bin/env bash
# Runs the game in WORKDIR with ARGUMENTs on a virtual display of its own
# until it ends by itself (a replay does), writing stdout, stderr and rc
# (the exit code) into OUTDIR.
# Usage: replay_on_private_display.sh GAME WORKDIR OUTDIR [ARGUMENT...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/scripts/with-display.sh" bash -c '
  game=$1 work=$2 out=$3
  shift 3
  # As for every run of a sanitizer build: the GL driver loaded up front keeps
  # what it holds reachable at the leak check.
  preload=""
  asan=$(ldd "$game" | awk "/libasan/ {print \$3}")
  driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n1 || true)
  [ -n "$asan" ] && [ -n "$driver" ] && preload="$asan $driver"
  cd "$work"
  rc=0
  LD_PRELOAD="$preload" timeout 300 "$game" "$@" >"$out/stdout" 2>"$out/stderr" || rc=$?
  echo "$rc" >"$out/rc"
' _ "$@"
