#!/usr/bin/env bash
# Checks the steps that scripts/cross-replay.sh runs under emulation
# (scripts/cross-replay-steps.sh) without the emulator: a stand-in launcher
# that behaves as the real one does when the game matches, diverges, or never
# gets to write its result, and a real GoogleTest program whose tests pass,
# fail, are skipped, crash or match no filter (gtest_outcomes.cpp).
# Usage: cross_replay_steps_test.sh STEPS_SCRIPT OUTCOMES_PROGRAM
set -uo pipefail
steps=$1
outcomes=$2
# shellcheck source=../../scripts/cross-replay-steps.sh
source "$steps"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The launcher's --to-the-end form, keyed on the recording's name.
cat >"$work/launcher" <<'LAUNCHER'
#!/usr/bin/env bash
if [ "$1" != --to-the-end ] || [ "$2" != fake-game ] || [ "$5" != --replay ] || [ "$7" != --fast ]; then
  echo "stand-in launcher: unexpected arguments: $*" >&2
  exit 2
fi
out=$4
case "$(basename "$6" .rec)" in
  matches)
    echo "replay: 1616 ticks matched" >"$out/stdout"
    : >"$out/stderr"
    echo 0 >"$out/rc" ;;
  diverges)
    echo "replay: matched to tick 240, diverged by tick 300 (player differs)" >"$out/stdout"
    : >"$out/stderr"
    echo 3 >"$out/rc" ;;
  complains)
    echo "replay: 238 ticks matched" >"$out/stdout"
    echo "wipgame: something went wrong" >"$out/stderr"
    echo 0 >"$out/rc" ;;
  # The virtual display did not start: nothing written.
  fails_before_writing) exit 1 ;;
  # Ended cleanly without running the game.
  writes_nothing) exit 0 ;;
  loses_rc)
    echo "replay: 1616 ticks matched" >"$out/stdout"
    : >"$out/stderr" ;;
esac
LAUNCHER
chmod +x "$work/launcher"

failures=0
# check WHAT WANT_STATUS WANT_TEXT UNWANTED_TEXT COMMAND...: the command's
# status, a text its output must hold and one it must not.
check() {
  local what=$1 want_status=$2 want_text=$3 unwanted=$4 status=0 said
  shift 4
  said=$("$@" 2>&1) || status=$?
  if [ "$status" != "$want_status" ] || ! grep -qF -- "$want_text" <<<"$said" ||
     { [ -n "$unwanted" ] && grep -qF -- "$unwanted" <<<"$said"; }; then
    echo "FAILED $what: status $status, wanted $want_status with '$want_text'${unwanted:+ and without '$unwanted'}; it said:"
    sed 's/^/    /' <<<"$said"
    failures=$((failures + 1))
  fi
}

# One replay: recording | status | what the output must say
replays=(
  "matches|0|cross-replay: arm64 matches.rec: matched"
  "diverges|3|cross-replay: arm64 diverges.rec: DID NOT MATCH (exit 3)"
  "complains|3|cross-replay: arm64 complains.rec: DID NOT MATCH (exit 0)"
  "fails_before_writing|1|cross-replay: arm64 fails_before_writing.rec: FAILED: the launcher ended with exit 1, no rc stdout stderr written"
  "writes_nothing|1|cross-replay: arm64 writes_nothing.rec: FAILED: the replay wrote no rc stdout stderr"
  "loses_rc|1|cross-replay: arm64 loses_rc.rec: FAILED: the replay wrote no rc"
)
for c in "${replays[@]}"; do
  IFS='|' read -r name want_status want_text <<<"$c"
  unwanted=""
  [ "$want_status" = 0 ] || unwanted="$name.rec: matched"
  check "replay $name" "$want_status" "$want_text" "$unwanted" \
    cross_replay_one arm64 "$work/launcher" fake-game "$work" "$work/$name.rec"
done

# The recording step, on real GoogleTest output: filter | status | what the output must say
records=(
  "Outcomes.Passes|0|cross-replay: arm64 goldens: the same as the files (1 tests passed)"
  "NoSuchSuite.*|1|cross-replay: arm64 goldens: FAILED: the filter 'NoSuchSuite.*' matched no test"
  "Outcomes.Fails|3|cross-replay: arm64 goldens: DIFFERENT from the files (0 of 1 tests passed, exit 1)"
  "Outcomes.IsSkipped|1|cross-replay: arm64 goldens: FAILED: 1 of the 1 tests were skipped"
  "Outcomes.Passes:Outcomes.IsSkipped|1|cross-replay: arm64 goldens: FAILED: 1 of the 2 tests were skipped"
  "Outcomes.Crashes|1|cross-replay: arm64 goldens: FAILED: the test program ended (exit 134) without GoogleTest's summary"
  "Outcomes.PassesButTheProcessFailsAtExit|1|cross-replay: arm64 goldens: FAILED: every test passed but the program ended with exit 1"
)
for c in "${records[@]}"; do
  IFS='|' read -r filter want_status want_text <<<"$c"
  unwanted=""
  [ "$want_status" = 0 ] || unwanted="the same as the files"
  check "recording step with $filter" "$want_status" "$want_text" "$unwanted" \
    cross_record "arm64 goldens" "$outcomes" "$filter"
done

# Whole runs: a recording whose run wrote nothing, after one that matched, is
# not read as matched; a failed step outweighs a difference.
runs=(
  "Outcomes.Passes|1|fails_before_writing.rec: FAILED|fails_before_writing.rec: matched|matches fails_before_writing"
  "Outcomes.Passes|1|writes_nothing.rec: FAILED|writes_nothing.rec: matched|matches writes_nothing"
  "Outcomes.Passes|3|diverges.rec: DID NOT MATCH|FAILED|matches diverges"
  "Outcomes.Fails|1|fails_before_writing.rec: FAILED|fails_before_writing.rec: matched|diverges fails_before_writing"
  "NoSuchSuite.*|1|matched no test|the same as the files|matches"
  "Outcomes.Passes|1|no golden recordings to replay|.rec: matched|"
)
for c in "${runs[@]}"; do
  IFS='|' read -r filter want_status want_text unwanted names <<<"$c"
  recs=()
  for n in $names; do recs+=("$work/$n.rec"); done
  check "run of '$names' with $filter" "$want_status" "$want_text" "$unwanted" \
    cross_run arm64 "$work/launcher" fake-game "$work" "$outcomes" "$filter" "${recs[@]}"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case as expected"
