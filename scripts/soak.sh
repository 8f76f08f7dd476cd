#!/usr/bin/env bash
# The long reliability runs, in the sanitizer build with leak checking: the
# random-input soak of the real game (100,000 ticks unless TICKS is given) and
# an hour of play (216,000 ticks). The soak's seed is printed first; give it
# back as SEED to replay a failure.
#   scripts/soak.sh [TICKS [SEED]]
set -euo pipefail
source "$(dirname "$0")/sanitizer-build.sh"
# Null audio, the sanitizers' options and the leak suppressions, as CTest
# gives them to the tests.
source "$build/tests/environment.sh"

export WIPGAME_SOAK_TICKS="${1:-100000}"
export WIPGAME_SOAK_SEED="${2:-$(( $(date +%s) % 100000 ))}"
export WIPGAME_PLAY_TICKS=216000
"$root/scripts/with-display.sh" "$build/tests/app_display_tests" --gtest_filter='Soak.*:Endurance.*'
