#!/usr/bin/env bash
# Makes a video of a recording: replays it with the optimised game (built
# into build/ if it is not there), saves the game's 640x360 picture at every
# tick and encodes the pictures with ffmpeg at 60 frames a second, the game's
# pace. The file name's extension picks the format: .webm (VP9) or .mp4 (H.264).
# FROM and TO, ticks, keep the video to that stretch of the run (the game's
# --from and --to); ticks before it are replayed without being drawn.
#   scripts/replay-video.sh FILE OUT.webm [FROM [TO]]
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: scripts/replay-video.sh FILE OUT.webm|OUT.mp4 [FROM [TO]]" >&2
  exit 2
fi
file=$1 video=$2 from=${3:-1} to=${4:-}
case $video in
  *.webm) codec=(-c:v libvpx-vp9 -b:v 0 -crf 32 -row-mt 1) ;;
  *.mp4) codec=(-c:v libx264 -crf 20 -preset medium -movflags +faststart) ;;
  *) echo "replay-video: $video: the name must end in .webm or .mp4" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" video
source "$root/scripts/lib.sh"
game=$wipgame_optimised
[ -x "$game" ] || wipgame_build_optimised
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
run=("$game" --replay "$file" --fast --frames "$frames" --every 1 --from "$from" ${to:+--to "$to"})
rc=0
if [ -n "${DISPLAY:-}" ]; then
  "${run[@]}" || rc=$?
else
  "$root/scripts/with-display.sh" "${run[@]}" || rc=$?
fi
# Nothing saved: the game has said why (a bad recording or range); its exit
# code stands.
if ! ls "$frames"/tick-*.png >/dev/null 2>&1; then
  echo "replay-video: no frames from $file" >&2
  exit $((rc != 0 ? rc : 1))
fi
# A replay that diverged still shows what happened up to there: make the
# video, and say so.
[ "$rc" -eq 0 ] || echo "replay-video: the replay ended with exit code $rc; the video shows it up to there" >&2
# The first frame is the picture after tick FROM.
ffmpeg -hide_banner -loglevel error -y -framerate 60 -start_number "$from" -i "$frames/tick-%06d.png" \
  -pix_fmt yuv420p "${codec[@]}" "$video"
echo "$video"
