/*
 * Gathers trait declarations made by static initialisers into one list and, when the command line
 * asks, joins them with the tests GoogleTest has registered and prints one line per CTest process.
 * The listing has to come after InitGoogleTest(), which expands parameterised tests into their
 * instances. Errors do not end it: they turn the status to 1 and the remaining tests are still
 * listed.
 */
#include "support/traits.h"

#include <cstring>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

namespace {

struct Declared {
  std::string test;
  unsigned traits;
};

// A function's static, so that registering from other files' static
// initialisers never meets an unconstructed list.
std::vector<Declared>& declared() {
  static std::vector<Declared> list;
  return list;
}

// A parameterised test is declared as "Suite.Name" and runs as
// "Prefix/Suite.Name/Param": the part before the first '/' of the suite and
// the part after the first '/' of the name are the instantiation's.
std::string declared_name(const std::string& suite, const std::string& name) {
  // Suite "Sizes/Panel" and name "Fits/3" give "Panel.Fits"; without a '/' find() returns npos and
  // both parts stay whole.
  const std::size_t prefix = suite.find('/');
  return (prefix == std::string::npos ? suite : suite.substr(prefix + 1)) + "." + name.substr(0, name.find('/'));
}

bool disabled(const std::string& suite, const std::string& name) {
  return suite.rfind("DISABLED_", 0) == 0 || name.rfind("DISABLED_", 0) == 0;
}

}  // namespace

bool declare_traits(const char* suite, const char* name, unsigned traits) {
  declared().push_back({std::string(suite) + "." + name, traits});
  return true;
}

std::vector<CtestTest> group_for_ctest(const std::vector<ListedTest>& tests) {
  std::vector<CtestTest> grouped;
  std::map<std::string, std::size_t> by_name;
  for (const ListedTest& t : tests) {
    // A long test gets an entry of its own and skips the map, so no later test joins it; its other
    // traits are kept, so it can still print window_manager.
    if (t.traits & kLong) {
      grouped.push_back({t.name, t.name, 1, t.traits});
      continue;
    }
    std::string name = t.name.substr(0, t.name.find('.'));
    if (t.traits & kWindowManager) name += ".window_manager";
    // The map holds positions in grouped, not pointers, because push_back may move the elements.
    // emplace() leaves an existing entry alone, so a known name yields its first position.
    const auto [at, added] = by_name.emplace(name, grouped.size());
    if (added) {
      grouped.push_back({name, t.name, 1, t.traits});
    } else {
      CtestTest& group = grouped[at->second];
      group.filter += ":" + t.name;
      group.tests++;
      // Only kSlow needs merging: long tests never get here, and kWindowManager is the same
      // throughout a group because it is part of the name.
      group.traits |= t.traits & kSlow;
    }
  }
  return grouped;
}

bool ctest_tests_requested(int argc, char** argv, int* status) {
  bool asked = false;
  for (int i = 1; i < argc; i++) asked = asked || std::strcmp(argv[i], "--wipgame-ctest-tests") == 0;
  if (!asked) return false;

  *status = 0;
  std::vector<bool> used(declared().size(), false);
  std::vector<ListedTest> tests;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); i++) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); j++) {
      const std::string name = suite.GetTestInfo(j)->name();
      if (disabled(suite.name(), name)) continue;
      ListedTest test{std::string(suite.name()) + "." + name, 0};
      const std::string as_declared = declared_name(suite.name(), name);
      // No break at a match: one declaration serves every instance of a parameterised test, and
      // repeated declarations are ORed together.
      for (std::size_t k = 0; k < declared().size(); k++) {
        if (declared()[k].test != as_declared) continue;
        test.traits |= declared()[k].traits;
        used[k] = true;
      }
      // Checked after the traits were matched, so that a test left out for its name does not also
      // have its declaration reported as naming no test.
      if (!filter_carries(test.name)) {
        std::cerr << "error: the test \"" << test.name << "\" cannot be named in a --gtest_filter (only letters, "
                  << "digits, '_' and '/' can, and one '.'): rename it\n";
        *status = 1;
        continue;
      }
      tests.push_back(test);
    }
  }

  for (std::size_t k = 0; k < declared().size(); k++) {
    if (used[k]) continue;
    std::cerr << "error: traits declared for " << declared()[k].test << ", which is no test of this program\n";
    *status = 1;
  }
  for (const CtestTest& c : group_for_ctest(tests)) {
    std::cout << c.name << ' ' << c.filter << ' ' << c.tests;
    if (c.traits & kWindowManager) std::cout << " window_manager";
    if (c.traits & kLong) std::cout << " long";
    if (c.traits & kSlow) std::cout << " slow";
    std::cout << "\n";
  }
  return true;
}

bool filter_carries(const std::string& full_name) {
  const std::size_t dot = full_name.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == full_name.size()) return false;
  for (std::size_t i = 0; i < full_name.size(); i++) {
    const char c = full_name[i];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/';
    // The dot found first is the one allowed, so "A.b.c" fails at its second dot.
    if (!plain && i != dot) return false;
  }
  return true;
}

}  // namespace testsupport
