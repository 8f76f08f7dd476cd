#!/usr/bin/env bash
# Replays a recording with the game built for x86-64-v3 with multiply-adds
# allowed (the build tree's fused/ sub-build), as replay_golden.sh does. That
# game runs only on a processor with the x86-64-v3 instructions; on another
# one the test says so and is skipped (exit 77), since it checked nothing.
# Usage: replay_golden_fused.sh GAME FILE
set -euo pipefail
# The kernel's flags for the x86-64-v3 instructions; LZCNT is left out, as
# some virtual machines report it through CPUID but not as "abm" here.
missing=""
for flag in avx2 fma bmi1 bmi2 movbe f16c; do
  grep -qw "$flag" /proc/cpuinfo || missing="$missing $flag"
done
if [ -n "$missing" ]; then
  echo "skipped: this processor lacks x86-64-v3 instructions ($missing ), so the fused game cannot run here"
  exit 77
fi
exec "$(dirname "$0")/replay_golden.sh" "$@"
