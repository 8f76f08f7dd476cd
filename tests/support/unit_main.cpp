// The main of the test programs that need no display: GoogleTest's own, and
// --wipgame-ctest-tests for CTest (support/traits.h).
#include <gtest/gtest.h>

#include "support/traits.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int status = 0;
  if (testsupport::ctest_tests_requested(argc, argv, &status)) return status;
  return testsupport::ctest_status(RUN_ALL_TESTS());
}
