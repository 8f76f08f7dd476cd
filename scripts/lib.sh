# Sourced by every script that starts the game: what they all need to know
# about it, in one place.

wipgame_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The optimised game of this tree (the CMake preset "release").
wipgame_optimised="$wipgame_root/build/wipgame"
# The game's window title, and a pattern for xdotool search that matches it
# and nothing else (the apostrophe as any character, for easy quoting).
wipgame_title="Tarnwick's WIP Game Title"
wipgame_title_pattern='^Tarnwick.s WIP Game Title$'

# The id of the game's window on the current display, or nothing.
wipgame_window() {
  xdotool search --name "$wipgame_title_pattern" 2>/dev/null | head -n1 || true
}

# What LD_PRELOAD must hold to run GAME (nothing for an optimised build, or
# for a game that is a script, such as one started under an emulator). A
# sanitizer build checks for leaks at exit, after Mesa has unloaded its GL
# driver: what the driver still held then looks leaked, in a module no
# suppression can name. Loading the driver up front keeps it, and its caches,
# reachable to the end; the sanitizer runtime must come first in the list.
wipgame_preload() {
  local asan driver
  asan=$({ ldd "$1" 2>/dev/null || true; } | awk '/libasan/ {print $3}')
  driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n1 || true)
  if [ -n "$asan" ] && [ -n "$driver" ]; then echo "$asan $driver"; fi
}

# Builds the optimised game into build/ (quick when it is up to date).
wipgame_build_optimised() {
  (cd "$wipgame_root" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j"$(nproc)" --target wipgame)
}
