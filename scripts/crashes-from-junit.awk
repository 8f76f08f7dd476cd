# Reads CTest's JUnit file and prints one line for each failed test that
# crashed, hung in its shutdown or was stopped by a sanitizer, saying which:
#   awk -f crashes-from-junit.awk build-asan/Testing/junit.xml
# Failed tests whose test program reported its own failures to the end are
# not listed: CTest lists every failure itself. So are the failures of the
# checks a test program makes after its tests (tests/support/run_checks.h):
# its own "error: " line says what failed. Ends with exit code 1 if it
# listed a test.
# With -v rerunnable=1 it prints instead the names of the failed tests that
# may be run again, one a line: those whose own test cases all passed (a
# GoogleTest report ending in PASSED, no FAILED line, no sanitizer report)
# and that failed only because LeakSanitizer's own checker then crashed. It
# ends with exit code 0 only when every failed test is such a one.
function unescape(s) {
  gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "'", s)
  gsub(/&amp;/, "\\&", s)
  return s
}
function attribute(line, key,   m) {
  if (!match(line, key "=\"[^\"]*\"")) return ""
  m = substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
  return unescape(m)
}
/<testcase / {
  name = attribute($0, "name"); status = attribute($0, "status")
  sanitizer = ""; checker = 0; hung = 0; runs = 0; results = 0; last_run = ""; started = 0; ended = 0; passed = 0
  failed_case = 0; run_check = 0
}
/ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)/ && sanitizer == "" {
  sanitizer = $0; sub(/^.*ERROR: /, "", sanitizer)
}
/SUMMARY: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)/ { sanitizer = $0; sub(/^.*SUMMARY: /, "", sanitizer) }
/runtime error: / && sanitizer == "" { sanitizer = "UndefinedBehaviorSanitizer: " $0; sub(/^.*runtime error: /, "UndefinedBehaviorSanitizer: runtime error: ", sanitizer) }
/LeakSanitizer has encountered a fatal error/ { checker = 1 }
/^error: this process ran [0-9]+ tests where it was to run|^error: .* was skipped \(.*\); with CI=true only|^error: the skipped tests could not be added/ { run_check = 1 }
/error: the shutdown did not finish within/ { hung = 1 }
/\[ RUN      \] / { runs++; last_run = $0; sub(/^.*\[ RUN      \] /, "", last_run) }
/\[       OK \] |\[  FAILED  \] .* \(|\[  SKIPPED \] / { results++ }
/\[==========\] Running / { started = 1 }
/\[==========\] .* ran\./ { ended = 1 }
/\[  PASSED  \] / { passed = 1 }
/\[  FAILED  \] / { failed_case = 1 }
/\[  FAILED  \] [0-9]+ tests?, listed below/ { passed = 0 }
/<\/testcase>/ {
  if (status != "fail") next
  failed++
  what = ""
  # Only a run whose own cases all passed is the checker's fault alone: an
  # assertion that failed before the crash must stand.
  own_cases_passed = started && ended && passed && !failed_case && sanitizer == "" && !hung
  if (checker && own_cases_passed) {
    what = "LeakSanitizer's own checker crashed after all its tests passed"
    rerun[++reruns] = name
  }
  else if (checker && !hung && sanitizer == "") what = "LeakSanitizer's own checker crashed, and not all its tests had passed"
  else if (sanitizer != "") what = "stopped by " unescape(sanitizer)
  else if (hung) what = "hung in its shutdown (the stacks are in its output)"
  else if (started && runs > results) what = "ended inside " unescape(last_run) " without a result: crashed, aborted or timed out"
  else if (started && !ended) what = "ended before its report was finished: crashed, aborted or timed out"
  else if (ended && passed && !run_check) what = "failed after all its tests passed: crashed or aborted on the way out"
  if (what == "") next
  listed++
  lines[listed] = name ": " what
}
END {
  if (rerunnable) {
    for (i = 1; i <= reruns; i++) print rerun[i]
    exit (failed > 0 && reruns == failed) ? 0 : 1
  }
  for (i = 1; i <= listed; i++) print "  " lines[i]
  exit listed > 0 ? 1 : 0
}
