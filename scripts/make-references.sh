#!/usr/bin/env bash
# Makes the reference frames (tests/replay/references/*.png) anew with the
# optimised game, from the list in tests/replay/references/frames.txt. Run
# it after a change that is meant to change what a screen shows, look at the
# pictures that changed, and commit them with the change, saying why.
# Usage: make-references.sh [NAME...]   (no NAME: every frame)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$wipgame_root/scripts/deps.sh" play
wipgame_build_optimised
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
"$wipgame_root/tests/replay/reference_frames.sh" "$wipgame_optimised" "$made" "$@"
refs=$wipgame_root/tests/replay/references
status=0
for log in "$made"/*.log; do
  name=$(basename "$log" .log)
  # Only a frame of a replay that matched its recording to the end is kept.
  if ! grep -qx 'exit 0' "$log" || ! grep -q '^replay: [0-9]* ticks matched$' "$log" || [ ! -f "$made/$name.png" ]; then
    echo "make-references.sh: $name not made: $(tr '\n' ' ' <"$log")" >&2
    status=1
    continue
  fi
  cp "$made/$name.png" "$refs/$name.png"
done
git -C "$wipgame_root" status --short "$refs"
exit "$status"
