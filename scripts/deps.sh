#!/usr/bin/env bash
# Installs the Debian packages one command needs, in one apt-get call:
#   deps.sh play      build and play the game (play.sh)
#   deps.sh test      build and run every test (test.sh, soak.sh)
#   deps.sh bench     build and run the benchmark (bench.sh)
#   deps.sh package   build and check the Debian package (package.sh)
#   deps.sh video     replay a recording into a video (replay-video.sh)
#   deps.sh cross     build for another processor and replay there (cross-replay.sh)
# Quick when everything is already there: only missing packages go to apt.
set -euo pipefail

# Configuring any build: the game's libraries, and the test framework that
# the release and sanitizer builds configure their tests with.
build=(
  cmake g++ make pkg-config
  liballegro5-dev liballegro-image5-dev liballegro-ttf5-dev liballegro-audio5-dev
  liballegro-acodec5-dev liballegro-physfs5-dev libphysfs-dev
  libgtest-dev libgmock-dev
)
# The optimised builds also compile the benchmark, which reads X and GL.
optimised=(libx11-dev libgl-dev)
# A private virtual display with a window manager (with-display.sh), and the
# X tools that find, drive and photograph the game's window.
display=(xvfb xauth openbox wmctrl x11-utils xdotool imagemagick)
# Building the package and checking what it installs.
packaging=(dpkg-dev file desktop-file-utils appstream lintian man-db)
# Stacks of a test process that hangs.
debugging=(gdb)
# Encoding a replay's frames as video.
video=(ffmpeg)
# Building for arm64 and running the result under user-mode emulation; the
# arm64 libraries themselves go into a sysroot of downloaded packages, never
# into the host's own package set.
cross=(g++-aarch64-linux-gnu qemu-user-static)

case "${1:-}" in
  play) packages=("${build[@]}" "${optimised[@]}" "${display[@]}") ;;
  # The test command also builds the optimised game, to replay the golden
  # recordings with it.
  test) packages=("${build[@]}" "${optimised[@]}" "${display[@]}" "${packaging[@]}" "${debugging[@]}") ;;
  bench) packages=("${build[@]}" "${optimised[@]}" "${display[@]}") ;;
  package) packages=("${build[@]}" "${optimised[@]}" "${packaging[@]}") ;;
  video) packages=("${build[@]}" "${optimised[@]}" "${display[@]}" "${video[@]}") ;;
  # The host build too: the icon tool and the replays of the goldens on x86-64.
  cross) packages=("${build[@]}" "${optimised[@]}" "${display[@]}" "${cross[@]}") ;;
  *)
    echo "deps.sh: unknown command '${1:-}' (use play, test, bench, package, video or cross)" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
