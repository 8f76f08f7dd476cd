#!/usr/bin/env bash
# Builds the game for another processor against Debian's own packages for it,
# runs it there under user-mode emulation on a private virtual display with
# null sound, and replays every golden recording (tests/replay/golden/*.rec)
# with --fast. Then it records the scripted goldens again on that processor
# (the replay display tests' GoldenRecordings, cross-built too, since the
# scripts live in that test program) and compares them with the files, which
# x86-64 builds replay in the test command.
#
# Usage: cross-replay.sh ARCH        ARCH: arm64
#        cross-replay.sh ARCH --sysroot-only
# Exit: 0 every recording matched; 1 a step failed (packages, build, a replay
# or the recording that left no result to read, tests that did not run: a
# filter that matched none, skipped ones); 2 bad command line; 3 a replay
# diverged or a recording came out different.
#
# Nothing of the host's package set changes: the foreign libraries are
# downloaded with a private apt state into build-cross/ARCH/ (kept between
# runs: a second run rebuilds only what changed) and unpacked into a sysroot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage="usage: cross-replay.sh ARCH [--sysroot-only]  (ARCH: arm64)"
arch=${1:-}
only_sysroot=""
case "${2:-}" in
  "") ;;
  --sysroot-only) only_sysroot=1 ;;
  *) echo "cross-replay.sh: unknown option '$2'; $usage" >&2; exit 2 ;;
esac
case "$arch" in
  arm64) triplet=aarch64-linux-gnu processor=aarch64 qemu=qemu-aarch64-static machine='ARM aarch64' ;;
  "") echo "cross-replay.sh: no architecture given; $usage" >&2; exit 2 ;;
  *) echo "cross-replay.sh: unknown architecture '$arch'; $usage" >&2; exit 2 ;;
esac

"$root/scripts/deps.sh" cross

cache=$root/build-cross/$arch
sysroot=$cache/sysroot
build=$cache/build
mkdir -p "$cache"

# What the game and its replay test program link, the GL driver they draw
# with, and the C and C++ runtime. The same names as the host build's deps.
packages=(
  liballegro5-dev liballegro-image5-dev liballegro-ttf5-dev liballegro-audio5-dev
  liballegro-acodec5-dev liballegro-physfs5-dev libphysfs-dev
  libgtest-dev libgmock-dev
  libx11-dev libgl-dev libgl1-mesa-dri
  libc6-dev libstdc++-12-dev libstdc++6 libgcc-s1
)

# apt with a state of its own: only ARCH known, nothing installed, the host's
# sources. Its lists, downloads and status live in the cache, so neither the
# host's dpkg nor its apt lists see ARCH.
apt_dir=$cache/apt
foreign_apt() {
  apt-get -q -o Dir::State="$apt_dir/state" -o Dir::State::status="$apt_dir/state/status" \
    -o Dir::Cache="$apt_dir/cache" -o APT::Architecture="$arch" -o APT::Architectures::="$arch" \
    -o Debug::NoLocking=1 -o APT::Get::List-Cleanup=0 "$@"
}

make_sysroot() {
  local stamp=$sysroot/.packages
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]}" ]; then
    return 0
  fi
  echo "cross-replay: making the $arch sysroot in $sysroot"
  rm -rf "$sysroot" "$apt_dir"
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/debs"
  : >"$apt_dir/state/status"
  foreign_apt update >"$apt_dir/update.log" 2>&1 || {
    cat "$apt_dir/update.log" >&2
    echo "cross-replay: could not read Debian's $arch package lists" >&2
    exit 1
  }
  # Every package the list needs, as apt would install it on an empty system.
  local closure
  closure=$(foreign_apt -s --no-install-recommends install "${packages[@]}" 2>"$apt_dir/resolve.log" |
    awk '/^Inst / {print $2}') || true
  if [ -z "$closure" ]; then
    cat "$apt_dir/resolve.log" >&2
    echo "cross-replay: could not resolve the $arch packages" >&2
    exit 1
  fi
  echo "cross-replay: downloading $(wc -w <<<"$closure") $arch packages"
  # shellcheck disable=SC2086
  (cd "$apt_dir/debs" && foreign_apt download $closure >"$apt_dir/download.log" 2>&1) || {
    tail -n 20 "$apt_dir/download.log" >&2
    echo "cross-replay: could not download the $arch packages" >&2
    exit 1
  }
  # The merged /usr layout, as Debian has it: lib, bin and sbin point into usr.
  mkdir -p "$sysroot/usr/lib" "$sysroot/usr/bin" "$sysroot/usr/sbin"
  for d in lib bin sbin; do ln -sfn "usr/$d" "$sysroot/$d"; done
  local deb
  for deb in "$apt_dir"/debs/*.deb; do
    dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$sysroot" --keep-directory-symlink
  done
  # Absolute links (libfoo.so -> /lib/...) would leave the sysroot: make them
  # relative to where they stand.
  local link target
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    case "$target" in
      /*) ln -sfn "$(realpath -s -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link" ;;
    esac
  done < <(find "$sysroot" -type l -print0)
  rm -rf "$apt_dir/debs" "$apt_dir/cache/archives"
  echo "${packages[*]}" >"$stamp"
}

seconds() { echo "$(($(date +%s) - start)) s"; }
start=$(date +%s)
make_sysroot
echo "cross-replay: sysroot ready after $(seconds)"
[ -n "$only_sysroot" ] && exit 0

# The compilers for ARCH, the sysroot for everything they find, and the
# emulator for anything CMake would run of what they built.
cat >"$cache/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $processor)
set(CMAKE_C_COMPILER $triplet-gcc)
set(CMAKE_CXX_COMPILER $triplet-g++)
set(CMAKE_SYSROOT $sysroot)
set(CMAKE_FIND_ROOT_PATH $sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR $qemu;-L;$sysroot)
set(ENV{PKG_CONFIG_SYSROOT_DIR} $sysroot)
set(ENV{PKG_CONFIG_LIBDIR} $sysroot/usr/lib/$triplet/pkgconfig:$sysroot/usr/share/pkgconfig)
TOOLCHAIN

# The optimised game as players have it, and the program that holds the
# golden recordings' scripts. Nothing else: the icon tool and the other tests
# would be ARCH programs that this build has no use for. (The build never
# starts a test program: CTest lists their tests when it runs.)
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWIPGAME_TESTS=ON >"$cache/configure.log" 2>&1 || {
  cat "$cache/configure.log" >&2
  echo "cross-replay: configuring the $arch build failed" >&2
  exit 1
}
cmake --build "$build" -j"$(nproc)" --target wipgame replay_display_tests >"$cache/build.log" 2>&1 || {
  tail -n 40 "$cache/build.log" >&2
  echo "cross-replay: building for $arch failed" >&2
  exit 1
}
if ! file -b "$build/wipgame" | grep -q "$machine"; then
  echo "cross-replay: $build/wipgame is not an $arch program" >&2
  exit 1
fi
echo "cross-replay: built for $arch after $(seconds)"

# The game and the test program as commands the host can start.
for program in wipgame tests/replay_display_tests; do
  cat >"$cache/$(basename "$program")" <<WRAPPER
#!/bin/sh
exec $qemu -L "$sysroot" "$build/$program" "\$@"
WRAPPER
  chmod +x "$cache/$(basename "$program")"
done

# Everything that runs under the emulator, on one private display
# (cross-replay-steps.sh): every golden replayed with --fast through the
# tests' launcher, each into an output folder of its own, then the scripted
# goldens recorded again, drawn as a live game draws (made without frames, a
# recording differs from the files at the full-screen switch); drawing under
# emulation is what takes most of the time.
run_all() {
  source "$root/scripts/cross-replay-steps.sh"
  # Emulated, on a busy machine, a replay can take minutes where it takes
  # seconds natively.
  export GAME_TIMEOUT=1200
  shopt -s nullglob
  cross_run "$arch" "$root/tests/app/play_on_private_display.sh" "$cache/wipgame" "$root" \
    "$cache/replay_display_tests" 'GoldenRecordings.*' "$root"/tests/replay/golden/*.rec
}
export -f run_all
export root arch cache

status=0
# shellcheck disable=SC2016
"$root/scripts/with-display.sh" bash -c 'run_all' || status=$?
echo "cross-replay: done after $(seconds)"
# 1 is a step that named itself; anything else came from the display around them.
case "$status" in
  0 | 1 | 3) ;;
  *) echo "cross-replay: the run under emulation failed (exit $status)" >&2; status=1 ;;
esac
exit "$status"
