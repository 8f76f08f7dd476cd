// The main of the test programs that need no display: GoogleTest's own,
// --wipgame-ctest-tests for CTest (support/traits.h), and the checks of what
// ran (support/run_checks.h).
#include <gtest/gtest.h>

#include "support/run_checks.h"
#include "support/traits.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int status = 0;
  if (testsupport::ctest_tests_requested(argc, argv, &status)) return status;
  return testsupport::finish_run(RUN_ALL_TESTS(), argc, argv);
}
