#!/usr/bin/env bash
# Installs what is missing, builds the game and the benchmark optimised and
# without sanitizers, and runs the benchmark on a private virtual display.
# Extra arguments go to the benchmark (e.g. --reps 500, --no-process).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIPGAME_SANITIZE=OFF -DWIPGAME_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target wipgame wipgame_bench
# The game and the benchmark read data/ and lvl/ from the working directory.
cd "$root"
"$root/scripts/with-display.sh" "$build/bench/wipgame_bench" --game "$build/wipgame" "$@"
