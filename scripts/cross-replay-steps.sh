# Sourced by cross-replay.sh, and by its test with stand-ins for the launcher
# and the test program: the checks that run under emulation, each judged only
# on what its own run wrote. A result that cannot be read is a failure named
# after the recording or the tests, never a pass read from an earlier run.
#
# Every function returns what cross-replay.sh exits with: 0 matched, 3 a
# replay diverged or a recording came out different, 1 the step itself failed
# (nothing was compared). Results go to standard output, failures of a step
# to standard error, one line each.

# The worse of two such statuses: a step that failed outweighs a difference,
# which outweighs a match.
cross_worse() {
  if [ "$1" = 1 ] || [ "$2" = 1 ]; then
    echo 1
  elif [ "$1" = 3 ] || [ "$2" = 3 ]; then
    echo 3
  else
    echo 0
  fi
}

# cross_replay_one LABEL LAUNCHER GAME WORKDIR RECORDING
# Replays RECORDING with --fast through LAUNCHER --to-the-end (the tests'
# play_on_private_display.sh), which writes the game's stdout, stderr and rc
# into an output folder made for this replay alone. Matched as the tests'
# golden replays are: the game's line, exit 0 and nothing on standard error.
cross_replay_one() {
  local label=$1 launcher=$2 game=$3 work=$4 rec=$5
  local name out launched=0 missing="" f rc status
  name=$(basename "$rec")
  if ! out=$(mktemp -d); then
    echo "cross-replay: $label $name: FAILED: no output folder for the replay" >&2
    return 1
  fi
  "$launcher" --to-the-end "$game" "$work" "$out" --replay "$rec" --fast || launched=$?
  [ -f "$out/stdout" ] && cat "$out/stdout"
  [ -f "$out/stderr" ] && cat "$out/stderr" >&2
  for f in rc stdout stderr; do
    [ -f "$out/$f" ] || missing="$missing $f"
  done
  if [ "$launched" != 0 ]; then
    echo "cross-replay: $label $name: FAILED: the launcher ended with exit $launched${missing:+, no$missing written}" >&2
    status=1
  elif [ -n "$missing" ]; then
    echo "cross-replay: $label $name: FAILED: the replay wrote no$missing" >&2
    status=1
  else
    rc=$(cat "$out/rc")
    if [ "$rc" = 0 ] && [ ! -s "$out/stderr" ] && grep -qxE 'replay: [0-9]+ ticks matched' "$out/stdout"; then
      echo "cross-replay: $label $name: matched"
      status=0
    else
      echo "cross-replay: $label $name: DID NOT MATCH (exit $rc)"
      status=3
    fi
  fi
  rm -rf "$out"
  return "$status"
}

# cross_record LABEL PROGRAM FILTER
# Runs the GoogleTest program's tests that FILTER selects and judges them by
# GoogleTest's own summary: the count of tests that ran must be above zero
# (a filter that matches nothing ends with 0 too), and every one must have
# passed, none skipped.
cross_record() {
  local label=$1 program=$2 filter=$3
  local log rc ran passed skipped status
  if ! log=$(mktemp -d); then
    echo "cross-replay: $label: FAILED: no folder for the tests' output" >&2
    return 1
  fi
  rc=0
  { "$program" --gtest_filter="$filter" --gtest_brief=1 --gtest_color=no || echo "$?" >"$log/rc"; } |
    tee "$log/stdout"
  [ -f "$log/rc" ] && rc=$(cat "$log/rc")
  ran=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from [0-9]+ test suites? ran\..*/\1/p' "$log/stdout" | tail -n 1)
  passed=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\.$/\1/p' "$log/stdout" | tail -n 1)
  skipped=$(sed -nE 's/^\[  SKIPPED \] ([0-9]+) tests?[.,].*/\1/p' "$log/stdout" | tail -n 1)
  rm -rf "$log"
  passed=${passed:-0} skipped=${skipped:-0}
  if [ -z "$ran" ]; then
    echo "cross-replay: $label: FAILED: the test program ended (exit $rc) without GoogleTest's summary of what ran" >&2
    status=1
  elif [ "$ran" = 0 ]; then
    echo "cross-replay: $label: FAILED: the filter '$filter' matched no test" >&2
    status=1
  elif [ "$rc" = 0 ] && [ "$passed" = "$ran" ]; then
    echo "cross-replay: $label: the same as the files ($ran tests passed)"
    status=0
  elif [ "$skipped" != 0 ] && [ $((passed + skipped)) = "$ran" ]; then
    echo "cross-replay: $label: FAILED: $skipped of the $ran tests were skipped: they compared nothing (exit $rc)" >&2
    status=1
  elif [ "$passed" = "$ran" ]; then
    echo "cross-replay: $label: FAILED: every test passed but the program ended with exit $rc" >&2
    status=1
  else
    echo "cross-replay: $label: DIFFERENT from the files ($passed of $ran tests passed, exit $rc)"
    status=3
  fi
  return "$status"
}

# cross_run LABEL LAUNCHER GAME WORKDIR PROGRAM FILTER RECORDING...
# Everything that runs under emulation: every recording replayed, then the
# scripted ones recorded again. Returns the worst status of them all.
cross_run() {
  local label=$1 launcher=$2 game=$3 work=$4 program=$5 filter=$6
  shift 6
  local status=0 step rec
  if [ $# = 0 ]; then
    echo "cross-replay: $label: FAILED: no golden recordings to replay" >&2
    status=1
  fi
  for rec in "$@"; do
    step=0
    cross_replay_one "$label" "$launcher" "$game" "$work" "$rec" || step=$?
    status=$(cross_worse "$status" "$step")
  done
  step=0
  cross_record "$label recordings of the scripted goldens" "$program" "$filter" || step=$?
  return "$(cross_worse "$status" "$step")"
}
