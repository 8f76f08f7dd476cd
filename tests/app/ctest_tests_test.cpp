// How a test program's tests are grouped into CTest tests: the tests of a
// suite share a process, those that need the window manager apart from the
// rest of their suite, and each long test alone.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/traits.h"

namespace testsupport {

// (Beside the type, where GoogleTest's comparison and printing find them.)
bool operator==(const CtestTest& a, const CtestTest& b) {
  return a.name == b.name && a.filter == b.filter && a.tests == b.tests && a.traits == b.traits;
}

void PrintTo(const CtestTest& t, std::ostream* out) {
  *out << "{" << t.name << " " << t.filter << " " << t.tests << " " << t.traits << "}";
}

}  // namespace testsupport

namespace {

using testsupport::CtestTest;
using testsupport::kLong;
using testsupport::kSlow;
using testsupport::kWindowManager;

TEST(CtestTests, ASuiteSharesAProcessApartFromItsWindowManagerAndLongTests) {
  const std::vector<CtestTest> grouped = testsupport::group_for_ctest({
      {"Menu.Opens", 0},
      {"Menu.SwitchesToFullScreen", kWindowManager},
      {"Menu.Closes", 0},
      {"Menu.AThousandTimes", kLong},
      {"Menu.ResizesTheWindow", kWindowManager},
      {"Soak.RandomInput", kLong | kWindowManager},
      {"Row/Replay.Matches/Short", 0},
      {"Row/Replay.Matches/Long", 0},
      {"Other/Replay.Matches/Short", 0},
      {"Menu.Draws", 0},
      {"Frames.Play", 0},
      {"Frames.EveryScreen", kSlow},
  });
  const std::vector<CtestTest> expected = {
      {"Menu", "Menu.Opens:Menu.Closes:Menu.Draws", 3, 0},
      {"Menu.window_manager", "Menu.SwitchesToFullScreen:Menu.ResizesTheWindow", 2, kWindowManager},
      {"Menu.AThousandTimes", "Menu.AThousandTimes", 1, kLong},
      {"Soak.RandomInput", "Soak.RandomInput", 1, kLong | kWindowManager},
      {"Row/Replay", "Row/Replay.Matches/Short:Row/Replay.Matches/Long", 2, 0},
      {"Other/Replay", "Other/Replay.Matches/Short", 1, 0},
      // A slow test makes its whole process one to start early.
      {"Frames", "Frames.Play:Frames.EveryScreen", 2, kSlow},
  };
  EXPECT_EQ(grouped, expected);
}

// Names that would reach GoogleTest as something else are refused when the
// tests are listed, before a filter is ever made of them.
TEST(CtestTests, OnlyNamesAFilterCarriesAsTheyAreAreListed) {
  const struct {
    const char* name;
    bool carried;
  } cases[] = {
      {"Menu.Opens", true},
      {"Row/Replay.Matches/Short", true},
      {"GoldenFused.play_editor2", true},
      {"Golden.play-editor", false},  // the rest would be tests left out
      {"Golden.play:editor", false},  // two names
      {"Golden.play*", false},        // a pattern
      {"Golden.play?", false},
      {"Golden.play editor", false},  // two words of the listing
      {"Golden.play;editor", false},  // two items of a CMake list
      {"Golden.play.editor", false},  // a second '.': its suite would be read wrong
      {"Golden", false},
      {".play_editor", false},
      {"Golden.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(testsupport::filter_carries(c.name), c.carried) << c.name;
}

}  // namespace
