#pragma once
// What CTest must know of a test, declared with the test itself so that a
// rename carries it along:
//
//   TEST_F_WITH(kWindowManager, AppInput, F4AndF3Switch...) { ... }
//   TEST_WITH(kLong, GameExit, HundredsOfClosesInARow...) { ... }
//
// A test program started with --wipgame-traits prints one line per declared
// test ("Suite.Name window_manager long") and exits; the CTest include file
// turns those into the test's label "long" (left out by ctest -LE long, and
// started first) and its resource lock "window_manager".
#include <gtest/gtest.h>

#include <iosfwd>

namespace testsupport {

enum Trait : unsigned {
  // Switches its window to full screen or resizes it: it needs the window
  // manager's answer in time, covers the shared screen and takes the focus
  // from every other test's window, so such tests run one at a time.
  kWindowManager = 1,
  // Minutes of running or thousands of repetitions.
  kLong = 2,
};

// Registers the traits of the test "suite.name"; returns true for the
// static initialiser that calls it.
bool declare_traits(const char* suite, const char* name, unsigned traits);
// Prints every declared test with its traits, one per line.
void print_traits(std::ostream& out);
// Handles --wipgame-traits: true (after printing) when it was given.
bool traits_requested(int argc, char** argv);

}  // namespace testsupport

#define WIPGAME_TRAITS_(traits, suite, name)                                              \
  [[maybe_unused]] static const bool wipgame_traits_##suite##_##name##_ =                 \
      ::testsupport::declare_traits(#suite, #name, (traits))

#define TEST_WITH(traits, suite, name) \
  WIPGAME_TRAITS_(traits, suite, name); \
  TEST(suite, name)
#define TEST_F_WITH(traits, fixture, name) \
  WIPGAME_TRAITS_(traits, fixture, name);  \
  TEST_F(fixture, name)
#define TEST_P_WITH(traits, fixture, name) \
  WIPGAME_TRAITS_(traits, fixture, name);  \
  TEST_P(fixture, name)
