#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test
# (unit and display, long runs included) on a private virtual display. Extra
# arguments go to ctest: scripts/test.sh -LE long leaves the long runs out,
# scripts/test.sh -L unit runs only the tests that need no display.
# Ends with the list of tests that crashed, hung or were stopped by a
# sanitizer, read from CTest's JUnit report (build-asan/Testing/junit.xml),
# and the list of every skipped test case with its reason, which the test
# programs add to build-asan/Testing/skipped-cases.txt (CTest reports a
# process whose cases partly skipped as passed).
set -euo pipefail
source "$(dirname "$0")/sanitizer-build.sh"
# The optimised game too (only the game: quick): the golden recordings are
# replayed by both builds, so that their digests agree across optimisation.
source "$root/scripts/lib.sh"
wipgame_build_optimised

junit="$build/Testing/junit.xml"
# Named to the test programs through CTest's environment (tests/CMakeLists.txt).
skipped="$build/Testing/skipped-cases.txt"
mkdir -p "$build/Testing"
: >"$skipped"
# One test more than there are processors: display tests now and then wait
# for the X server, the window manager or a game's exit, and with one test per
# processor the processors stood idle an eighth of the time (a thirtieth with
# one more). Tests that need the window manager to themselves hold the lock
# "window_manager".
run_tests() {
  rm -f "$junit"
  (cd "$root" && "$root/scripts/with-display.sh" ctest --preset asan --output-junit "$junit" -j"$(($(nproc) + 1))" "$@")
}

status=0
run_tests "$@" || status=$?

# LeakSanitizer now and then crashes inside its own checker ("Tracer caught
# signal 11") while it stops the threads of a process whose tests all passed.
# Only when every failed test is such a one, its own cases all passed, are the
# failed tests run once more, leak check included; any other failure stands.
# The closing list names the tests run again.
rerun=""
if [ "$status" -ne 0 ] && [ -s "$junit" ] &&
   rerun=$(awk -v rerunnable=1 -f "$root/scripts/crashes-from-junit.awk" "$junit"); then
  echo "Only LeakSanitizer's checker crashed, in tests whose cases all passed; running them once more." >&2
  status=0
  run_tests --rerun-failed || status=$?
else
  rerun=""
fi

if [ ! -s "$junit" ]; then
  echo "no JUnit report from ctest ($junit)" >&2
  exit 1
fi
if crashes=$(awk -f "$root/scripts/crashes-from-junit.awk" "$junit"); then
  echo "No test crashed, hung or was stopped by a sanitizer."
else
  echo "Tests that crashed, hung or were stopped by a sanitizer:"
  echo "$crashes"
fi
# A test run a second time adds its skips again: each is listed once.
if [ -s "$skipped" ]; then
  echo "Skipped test cases ($(sort -u "$skipped" | wc -l)), with their reasons:"
  sort -u "$skipped" | sed 's/^/  /'
else
  echo "No test case was skipped."
fi
if [ -n "$rerun" ]; then
  echo "Run a second time after LeakSanitizer's own checker crashed (the second run's result stands):"
  echo "$rerun" | sed 's/^/  /'
fi
exit "$status"
