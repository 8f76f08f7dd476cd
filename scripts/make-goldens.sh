#!/usr/bin/env bash
# Records the golden recordings (tests/replay/golden/*.rec) again from their
# scripts in tests/replay/golden_display_test.cpp, through the game's own
# event loop and recorder, in the sanitizer build on a virtual display. Run
# it after a change that changes what the scripted runs do, look at the
# difference, and commit the files with the change.
set -euo pipefail
source "$(dirname "$0")/sanitizer-build.sh"
. "$build/tests/environment.sh"
WIPGAME_MAKE_GOLDENS=1 "$root/scripts/with-display.sh" "$build/tests/replay_display_tests" \
  --gtest_filter='GoldenRecordings.*'
git -C "$root" status --short tests/replay/golden
