#pragma once
// What CTest must know of a test, declared with the test itself so that a
// rename carries it along:
//
//   TEST_F_WITH(kWindowManager, AppInput, F4AndF3Switch...) { ... }
//   TEST_WITH(kLong, GameExit, HundredsOfClosesInARow...) { ... }
//
// A test program started with --wipgame-ctest-tests prints the CTest tests
// it holds and exits; the CTest include file adds them. Each CTest test is
// one process that runs several of the program's tests: starting a display
// test process (the library, a window, the sanitizers' start and leak check)
// costs more than most tests themselves. The tests of a suite share a
// process; a test that needs the window manager runs with the other such
// tests of its suite under the resource lock "window_manager"; a long test
// runs alone, labelled "long" (left out by ctest -LE long, and started
// first).
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

enum Trait : unsigned {
  // Switches its window to full screen or resizes it: it needs the window
  // manager's answer in time, covers the shared screen and takes the focus
  // from every other test's window, so such tests run one at a time.
  kWindowManager = 1,
  // Minutes of running or thousands of repetitions.
  kLong = 2,
  // A minute or so of work in one process, in the quick loop too: started
  // early, so that it is not the one left running at the end.
  kSlow = 4,
};

// Registers the traits of the test "suite.name"; returns true for the
// static initialiser that calls it.
bool declare_traits(const char* suite, const char* name, unsigned traits);

// A test as GoogleTest runs it: its full name ("Suite.Name", or
// "Prefix/Suite.Name/Param" when parameterised) and its declared traits.
struct ListedTest {
  std::string name;
  unsigned traits = 0;
};

// One CTest test: the tests that one process runs.
struct CtestTest {
  // A long test's own full name; otherwise the suite's, followed by
  // ".window_manager" for the suite's tests that need the window manager.
  std::string name;
  // The tests, for --gtest_filter: full names joined by ':'.
  std::string filter;
  int tests = 0;
  unsigned traits = 0;
};

// Groups tests, in the order they are given, into CTest tests.
std::vector<CtestTest> group_for_ctest(const std::vector<ListedTest>& tests);

// Handles --wipgame-ctest-tests, after GoogleTest's own flags were read:
// when it was given, prints one line per CTest test of this program
// ("name filter count [window_manager] [long]") and returns true. A trait
// declared for a test that does not exist, and a test whose name a filter
// cannot carry (that test then left out), are errors on standard error and
// make *status 1.
bool ctest_tests_requested(int argc, char** argv, int* status);

// Whether --gtest_filter carries the full name of a test as itself:
// letters, digits, '_' and the '/' of a parameterised test, with the one '.'
// between suite and test. A '-' would start the tests left out, ':' end
// the name, '*' and '?' match others, and ' ' or ';' split the listing.
bool filter_carries(const std::string& full_name);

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
