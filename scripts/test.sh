#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (unit and display) under a
# virtual display.
set -euo pipefail
source "$(dirname "$0")/sanitizer-build.sh"

run_tests() {
  "$root/scripts/with-display.sh" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
}
run_tests "$@" && exit 0

# LeakSanitizer now and then crashes inside its own checker ("Tracer caught
# signal 11") while it stops the threads of a process whose tests all passed.
# Only when every failure is that crash are the failed tests run once more,
# leak check included; any other failure stands.
log="$build/Testing/Temporary/LastTest.log"
only_checker_crashes=$(awk '
  /^[0-9]+\/[0-9]+ Test: / { crash = 0 }
  /LeakSanitizer has encountered a fatal error/ { crash = 1 }
  /^Test Failed\./ { failed++; if (!crash) other++ }
  END { print (failed > 0 && other == 0) ? "yes" : "no" }' "$log")
if [ "$only_checker_crashes" = yes ]; then
  echo "Only LeakSanitizer's checker crashed; running the failed tests once more." >&2
  run_tests --rerun-failed
else
  exit 1
fi
