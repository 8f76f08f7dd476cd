#!/usr/bin/env bash
# Installs what is missing, builds the game and the benchmark optimised and
# without sanitizers, and runs the benchmark on a private virtual display.
# Extra arguments go to the benchmark (e.g. --reps 500, --no-process).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" bench

build="$root/build-bench"
# The game and the benchmark read data/ and lvl/ from the working directory.
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"
"$root/scripts/with-display.sh" "$build/bench/wipgame_bench" --game "$build/wipgame" "$@"
