#pragma once
// What a test program checks once its tests have run, so that a CTest test
// passes only when it ran what it stands for:
//
// - CTest starts each program with --gtest_filter=NAMES and, besides,
//   --wipgame-expect=NAMES (tests/ctest_tests.cmake.in): the tests run must
//   be exactly those, or the process fails with one line naming the tests
//   missing and those not listed. A filter that runs nothing (a name GoogleTest
//   reads otherwise, a test renamed since the listing) no longer passes.
// - Every skipped test is added, with its reason, to the file that
//   WIPGAME_SKIPPED_CASES names ("Suite.Case: reason", one a line), which
//   scripts/test.sh prints at its end.
// - With CI=true a skip fails the process, unless the test skipped because
//   the processor lacks an instruction set it needs: the one skip that no
//   setting of the machine can remove. Such skips are made with
//   SKIP_FOR_MISSING_PROCESSOR_FEATURE(), so that they are told apart by how
//   they were made, not by their wording.
#include <gtest/gtest.h>

namespace testsupport {

// Notes that the running test skips because the processor lacks a feature;
// returns true. Called by SKIP_FOR_MISSING_PROCESSOR_FEATURE().
bool note_processor_feature_skip();

// The program's exit status after RUN_ALL_TESTS returned result: checks the
// tests run against --wipgame-expect, if given, and the skips (above), adds
// the skips to the list and prints what failed, a line each. 1 when a check
// failed; 77 when every test it ran was skipped, which CTest reports as
// skipped rather than passed; result otherwise.
int finish_run(int result, int argc, char** argv);

}  // namespace testsupport

// GTEST_SKIP() for a processor that lacks an instruction set the test needs;
// streams a reason as GTEST_SKIP() does. (A loop whose body returns at once
// rather than an if: an else after the caller's if still binds to it.)
#define SKIP_FOR_MISSING_PROCESSOR_FEATURE()                                       \
  for (bool wipgame_noted_ = ::testsupport::note_processor_feature_skip(); wipgame_noted_; \
       wipgame_noted_ = false)                                                     \
  GTEST_SKIP()
