# Sourced by every script that starts the game: what they all need to know
# about it, in one place.

wipgame_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The optimised game of this tree (the CMake preset "release").
wipgame_optimised="$wipgame_root/build/wipgame"
# The game's window title, and a pattern for xdotool search that matches it
# and nothing else (the apostrophe as any character, for easy quoting).
wipgame_title="Tarnwick's WIP Game Title"
wipgame_title_pattern='^Tarnwick.s WIP Game Title$'

# Puts the id of the game's window on the current display, or nothing, in
# wipgame_win (set, not printed: no subshell for loops that poll).
wipgame_find_window() {
  wipgame_win=$(xdotool search --name "$wipgame_title_pattern" 2>/dev/null) || true
  wipgame_win=${wipgame_win%%$'\n'*}
}

# Waits SECONDS without starting a process: loops that poll every few
# milliseconds over hundreds of games would otherwise start a `sleep` each
# time. read times out on a pipe that this shell holds both ends of.
wipgame_pause() {
  if [ -z "${wipgame_pause_fd:-}" ]; then exec {wipgame_pause_fd}<> <(:); fi
  read -r -t "$1" -u "$wipgame_pause_fd" _ || true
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

# Waits up to TENTHS tenths of a second (30 s if not given) for the game
# started as PID to open its window, and prints its id; prints nothing if the
# game ended first or no window came.
wipgame_await_window() {
  local pid=$1 tenths=${2:-300} win="" i
  for ((i = 0; i < tenths; i++)); do
    wipgame_find_window
    win=$wipgame_win
    [ -n "$win" ] && break
    wipgame_running "$pid" || break
    wipgame_pause 0.1
  done
  echo "$win"
}

# True while the process PID runs; false once it has ended, as a zombie too.
# Only shell builtins: it is polled every few milliseconds.
wipgame_running() {
  local pid comm state
  { read -r pid comm state _ <"/proc/$1/stat"; } 2>/dev/null || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# Milliseconds of the wall clock, into the variable named NAME, from a shell
# builtin and without a subshell.
wipgame_ms() {
  local t=${EPOCHREALTIME/./}
  printf -v "$1" %d $((t / 1000))
}

# Closes the game's window WIN through the window manager, as a player does,
# and answers the question that closing during play asks (OK is focused:
# Return answers it once it is open, and does nothing before), for up to
# 10 s while the game PID runs. False if the window manager refused.
wipgame_close() {
  local win=$1 pid=$2 status=0 i
  # Gone already (the game was quit from inside): nothing to close.
  xdotool getwindowname "$win" >/dev/null 2>&1 || return 0
  wmctrl -i -c "$win" || status=1
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool getwindowname "$win" >/dev/null 2>&1 || break
    xdotool keydown Return 2>/dev/null || true
    wipgame_pause 0.1
    xdotool keyup Return 2>/dev/null || true
    wipgame_pause 0.1
  done
  return "$status"
}

# Closes the game's window WIN as wipgame_close does and times its end, from
# the close request, polled every 20 ms: wipgame_exit is set to the exit code
# and the milliseconds the exit took (set, not printed: only the shell that
# started the game PID can wait for it). A game still running HANG_MS after
# the request is hung: its stacks (every thread, through gdb) go to STACKS
# while it is stopped and still there, it is killed, and wipgame_exit is
# "hung MS". One that ends by itself while its stacks are taken was only slow
# after all.
wipgame_close_timed() {
  local win=$1 pid=$2 hang_ms=$3 stacks=$4 start now rc=0 presser i
  local presses=()
  wipgame_ms start
  wmctrl -i -c "$win" || true
  xdotool windowactivate "$win" 2>/dev/null || true
  # Enter answers the question once it is open; before that it does nothing.
  # One process presses it every 100 ms until the deadline, and is stopped as
  # soon as the game has ended: over hundreds of closes a process started for
  # every press costs as much as the closes. The display is the launcher's
  # own, so once the window is gone the key reaches no one.
  for ((i = 0; i <= hang_ms / 100; i++)); do presses+=(Return); done
  xdotool key --delay 100 "${presses[@]}" 2>/dev/null &
  presser=$!
  # Polled with builtins only, every 20 ms.
  while wipgame_running "$pid" && wipgame_ms now && ((now - start < hang_ms)); do
    wipgame_pause 0.02
  done
  kill "$presser" 2>/dev/null || true
  wait "$presser" 2>/dev/null || true
  # Stopped between a press and its release, it would leave Enter held down,
  # and the display would repeat it into the next game.
  xdotool keyup Return 2>/dev/null || true
  if wipgame_running "$pid"; then
    # What the kernel says of each thread first (its state and where it
    # sleeps): gdb cannot attach to a process that is already ending.
    local task
    {
      echo "at the deadline, thread: state, where it waits"
      for task in /proc/"$pid"/task/*; do
        echo "${task##*/}: $(cut -d' ' -f3 "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)"
      done
    } >"$stacks" 2>/dev/null || true
    # Stopped first, so that the stacks are those of the hang and not of a
    # process that goes on ending under gdb.
    kill -STOP "$pid" 2>/dev/null || true
    gdb -batch -nx -p "$pid" -ex "thread apply all bt" >>"$stacks" 2>&1 || true
    if grep -q "^Thread " "$stacks"; then
      kill -9 "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      wipgame_ms now
      wipgame_exit="hung $((now - start))"
      return 0
    fi
    kill -CONT "$pid" 2>/dev/null || true
  fi
  wait "$pid" || rc=$?
  wipgame_ms now
  wipgame_exit="$rc $((now - start))"
}

# Waits up to 30 s for the game PID (a child of this shell) to end, and
# writes its exit code to FILE, or "timeout" after killing it.
wipgame_wait_exit() {
  local pid=$1 file=$2 rc=0 i
  for ((i = 0; i < 300; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    wipgame_pause 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    echo timeout >"$file"
  else
    wait "$pid" || rc=$?
    echo "$rc" >"$file"
  fi
}
