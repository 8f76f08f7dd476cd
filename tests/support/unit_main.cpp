// The main of the test programs that need no display: GoogleTest's own, and
// --wipgame-traits for CTest (support/traits.h).
#include <gtest/gtest.h>

#include <iostream>

#include "support/traits.h"

int main(int argc, char** argv) {
  if (testsupport::traits_requested(argc, argv)) {
    testsupport::print_traits(std::cout);
    return 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
