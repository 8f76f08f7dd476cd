#!/usr/bin/env bash
# Checks which failed tests scripts/crashes-from-junit.awk lets the test
# command run again, on small JUnit reports in the form CTest writes them
# (tests/scripts/junit): only a test whose own cases all passed before
# LeakSanitizer's checker crashed, and only when every failure is such a one.
# Usage: crashes_from_junit_test.sh AWK_SCRIPT
set -euo pipefail
awk_script=$1
here=$(cd "$(dirname "$0")" && pwd)
failures=0
# fixture | exit code with -v rerunnable=1 | the names it prints
cases=(
  "checker_after_pass|0|Menus.Crashed"
  "checker_after_assertion|1|"
  "checker_and_assertion_apart|1|Menus.Crashed"
  "all_passed|1|"
  "run_checks_failed|1|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r fixture want_rc want_names <<<"$c"
  rc=0
  names=$(awk -v rerunnable=1 -f "$awk_script" "$here/junit/$fixture.xml") || rc=$?
  if [ "$rc" != "$want_rc" ] || [ "$names" != "$want_names" ]; then
    echo "FAILED $fixture: exit $rc, names '$names'; wanted exit $want_rc, names '$want_names'"
    failures=$((failures + 1))
  fi
done
# The closing list says what happened to the test that failed an assertion
# before the checker crashed: it is not passed off as the checker's fault.
listing=$(awk -f "$awk_script" "$here/junit/checker_after_assertion.xml") && {
  echo "FAILED checker_after_assertion: the closing list names no test"
  failures=$((failures + 1))
}
want="  Menus.FailedThenCrashed: LeakSanitizer's own checker crashed, and not all its tests had passed"
if [ "$listing" != "$want" ]; then
  echo "FAILED checker_after_assertion: closing list '$listing', wanted '$want'"
  failures=$((failures + 1))
fi
# A process that failed its own checks after its tests (a listed test not
# run, a skip where CI=true) said why itself: it is no crash.
listing=$(awk -f "$awk_script" "$here/junit/run_checks_failed.xml") || {
  echo "FAILED run_checks_failed: listed as crashed: $listing"
  failures=$((failures + 1))
}
if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case as expected"
