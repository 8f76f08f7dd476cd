// The golden recordings under tests/replay/golden: scripted runs of the real
// game recorded through the game's own event loop and recorder, with the
// game's version, so that the real binary replays them (the tests Golden.*
// at the end replay each with --fast, in this build and in the optimised one).
//
// This test records the scripts again and compares them with the files in
// the repository: a change to the game that changes what a run does shows
// here, with the first line that differs. scripts/make-goldens.sh writes
// the recordings into the repository instead (WIPGAME_MAKE_GOLDENS=1).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/game_process.h"
#include "app/options.h"
#include "replay/session.h"

#include "support/run_checks.h"
#include "support/steps.h"
#include "support/traits.h"

using namespace testsupport;

namespace {

// Running and jumping among the blocks that come, the
// editor (a block added in the band, the player put elsewhere, a click
// above the band that adds nothing), full screen and back, the focus lost
// and back, and Escape's question answered OK.
std::vector<Step> play_and_editor() {
  // A second's run into the middle of the view, then a hop every second
  // with a short run to the right, against the view's scrolling, so that the
  // player lands on the blocks that come (and the grey ones crumble).
  std::vector<Step> s = {down(30, ALLEGRO_KEY_RIGHT), up(60, ALLEGRO_KEY_RIGHT)};
  for (int i = 0; i < 16; i++) {
    s.push_back(tap(40, ALLEGRO_KEY_UP));
    s.push_back(down(2, ALLEGRO_KEY_RIGHT));
    s.push_back(up(14 + i % 3 * 4, ALLEGRO_KEY_RIGHT));
  }
  const std::vector<Step> rest = {
      tap(40, ALLEGRO_KEY_F1),           // the editor
      click(40, 1, 320, 200),            // a block in the band
      click(40, 2, 200, 150),            // the player put there
      click(40, 1, 320, 20),             // above the band: nothing
      tap(40, ALLEGRO_KEY_F1),           // back to play
      tap(60, ALLEGRO_KEY_F4),           // full screen
      tap(120, ALLEGRO_KEY_F3),          // and back
      {60, Step::Out}, {10, Step::In},   // the focus lost and back
      tap(60, ALLEGRO_KEY_ESCAPE),       // the quit question
      tap(60, ALLEGRO_KEY_ENTER),        // OK
  };
  s.insert(s.end(), rest.begin(), rest.end());
  return s;
}

// A pad plugged, run with and jumped with, pulled and plugged again; then
// every menu from the main menu: the keyboard menu rebinding Action 1 to Q,
// the joystick menu rebinding a pad button (used already: the warning,
// answered OK), Help and its OK, the full-screen
// button there twice, Continue Game; the quit question cancelled with
// Escape; the window's close button asking again, answered OK.
std::vector<Step> pad_and_menus() {
  const int K_UP = ALLEGRO_KEY_UP, K_DOWN = ALLEGRO_KEY_DOWN, K_LEFT = ALLEGRO_KEY_LEFT, K_RIGHT = ALLEGRO_KEY_RIGHT,
            ENTER = ALLEGRO_KEY_ENTER;
  return {
      // A step first: the recorder describes a pad when it is plugged, and
      // devices described before the first tick line read as present at the
      // start, so a pad plugged before any other input would be plugged twice.
      tap(10, K_RIGHT),
      pad(20, Step::Plug),
      axis(30, 0, 0, 1.0f), button(40, 0), button(40, 0), axis(30, 0, 0, 0.0f),
      pad(30, Step::Unplug),
      pad(60, Step::Replug),
      axis(30, 0, 0, 1.0f), axis(40, 0, 0, 0.0f),
      tap(40, ALLEGRO_KEY_TAB),                               // the main menu, on Continue Game
      tap(40, K_DOWN), tap(30, ENTER),                        // Keyboard
      tap(50, K_RIGHT), tap(30, ENTER),                       // the Action 1 field captures
      tap(60, ALLEGRO_KEY_Q),                                 // Q for it
      tap(40, K_LEFT), tap(30, ENTER),                        // Back
      tap(50, K_UP), tap(20, K_UP),                           // on Continue Game
      tap(30, K_DOWN), tap(30, K_RIGHT), tap(30, ENTER),      // Joystick
      tap(50, K_RIGHT), tap(30, ENTER),                       // a field captures
      button(60, 3),                                          // the pad's button 3 for it
      tap(40, K_LEFT), tap(30, ENTER),                        // Back: button 3 does two things now
      tap(60, ENTER),                                         // OK, keep these settings
      tap(50, K_UP), tap(20, K_UP),                           // on Continue Game
      tap(30, K_DOWN), tap(30, K_DOWN), tap(30, ENTER),       // Help
      tap(90, ENTER),                                         // its OK
      tap(40, K_UP), tap(20, K_UP), tap(30, K_RIGHT),         // Fullscreen (F4)
      tap(30, ENTER), tap(120, ENTER),                        // full screen and back
      tap(60, K_LEFT), tap(30, ENTER),                        // Continue Game
      tap(60, ALLEGRO_KEY_Q), tap(30, ALLEGRO_KEY_UP),        // Q jumps now
      tap(60, ALLEGRO_KEY_ESCAPE), tap(40, ALLEGRO_KEY_ESCAPE),  // the quit question, cancelled
      close_window(60), tap(40, ENTER),                       // the close button's question, OK
  };
}

// The keyboard menu's conflicts: Action 1 given Z, which Action 2 has, so
// both rows show it; Action 1's field capturing again while it shows; Z kept;
// Back asking whether to keep a key used twice, answered OK; then Escape in
// the main menu, which quits.
std::vector<Step> keyboard_conflict() {
  const int ENTER = ALLEGRO_KEY_ENTER, Z = ALLEGRO_KEY_Z;
  return {
      tap(40, ALLEGRO_KEY_TAB),                                // the main menu
      tap(40, ALLEGRO_KEY_DOWN), tap(30, ENTER),               // Keyboard
      tap(50, ALLEGRO_KEY_RIGHT), tap(30, ENTER),              // the Action 1 field captures
      tap(60, Z),                                              // Z, Action 2's key, for it
      tap(40, ENTER),                                          // captures again, the conflict shown
      tap(60, Z),                                              // Z kept
      tap(40, ALLEGRO_KEY_LEFT), tap(30, ENTER),               // Back: the warning
      tap(60, ENTER),                                          // OK, keep these settings
      tap(60, ALLEGRO_KEY_ESCAPE),                             // the main menu's Escape quits
  };
}

struct Golden {
  const char* name;
  std::vector<Step> (*steps)();
};
const Golden kGoldens[] = {
    {"play_editor", play_and_editor}, {"pad_menus", pad_and_menus}, {"keyboard_conflict", keyboard_conflict}};

std::string record(const Golden& g, const std::string& path) {
  ReplaySession session;
  Steps steps(g.steps());
  // Recorded as `wipgame --record` records, under the game's own version.
  const Outcome o = session.record(path, steps.ticks(), steps, true, version_number());
  EXPECT_EQ(o.code, 0) << o.out << o.err;
  return read_file(path);
}

std::string first_difference(const std::string& a, const std::string& b) {
  std::istringstream ia(a), ib(b);
  std::string la, lb;
  for (int n = 1;; n++) {
    const bool more_a = static_cast<bool>(std::getline(ia, la));
    const bool more_b = static_cast<bool>(std::getline(ib, lb));
    if (!more_a && !more_b) return "";
    if (!more_a || !more_b || la != lb)
      return "line " + std::to_string(n) + ": recorded \"" + la + "\", in the repository \"" + lb + "\"";
  }
}

}  // namespace

TEST_WITH(testsupport::kWindowManager, GoldenRecordings, TheScriptsRecordWhatTheRepositoryHolds) {
  const char* make = std::getenv("WIPGAME_MAKE_GOLDENS");
  const bool write = make && std::string(make) == "1";
  TempDir dir;
  for (const Golden& g : kGoldens) {
    const std::string kept = std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/golden/" + g.name + ".rec";
    const std::string made = record(g, write ? kept : dir.path() + "/" + g.name + ".rec");
    ASSERT_NE(made.find(" done\n"), std::string::npos) << g.name << ": the game did not end by its quit question";
    if (!write) {
      EXPECT_EQ(first_difference(made, read_file(kept)), "") << g.name;
    }
  }
  // Written, not compared: the run must not read as a pass. An ordinary
  // skip, so listed at the end of the test command, and a failure where
  // CI=true: a CI run that wrote the recordings would have checked nothing.
  if (write) {
    std::cerr << "\n*** WIPGAME_MAKE_GOLDENS=1: the golden recordings were WRITTEN into tests/replay/golden, "
                 "NOT compared with it ***\n\n";
    GTEST_SKIP() << "WIPGAME_MAKE_GOLDENS=1: recordings written into tests/replay/golden, nothing compared";
  }
}

// Every golden recording replayed with --fast by the real game, as a player's
// --replay does, in three builds: this one, the optimised one, and one built
// for x86-64-v3 and allowed to fuse multiply-adds (the build tree's fused/),
// which only the compiler's -ffp-contract=off keeps from fusing: if that is
// lost, its replays diverge. Each must say "replay: N ticks matched", end
// with 0 and write nothing to standard error. The tests are made from the
// files present when the test program is built or its tests are listed, each
// named after its file: a file whose name could not name a test (only
// letters, digits and '_' can) is replayed by none, and the test below fails
// naming it.
namespace {

bool names_a_test(const std::string& stem) {
  if (stem.empty()) return false;
  for (char c : stem) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

std::vector<std::string>& unnamed_recordings() {
  static std::vector<std::string> files;
  return files;
}

// The instructions a game built for x86-64-v3 may use, that this processor
// lacks ("" when it has them all).
std::string missing_x86_64_v3() {
  std::ifstream info("/proc/cpuinfo");
  std::string line, flags;
  while (std::getline(info, line)) {
    if (line.rfind("flags", 0) == 0) {
      flags = " " + line.substr(line.find(':') + 1) + " ";
      break;
    }
  }
  std::string missing;
  for (const char* f : {"avx2", "fma", "bmi1", "bmi2", "movbe", "f16c"}) {
    if (flags.find(std::string(" ") + f + " ") == std::string::npos) missing += std::string(" ") + f;
  }
  return missing;
}

class GoldenReplay : public ::testing::Test {
 public:
  GoldenReplay(std::string game, std::string recording, bool fused)
      : game(std::move(game)), recording(std::move(recording)), fused(fused) {}

  void TestBody() override {
    if (fused) {
      const std::string missing = missing_x86_64_v3();
      if (!missing.empty())
        SKIP_FOR_MISSING_PROCESSOR_FEATURE() << "this processor lacks" << missing << ": the fused game cannot run here";
    }
    ASSERT_TRUE(std::ifstream(game).good()) << "no game at " << game << ": build it first";
    TempDir out;
    const gametest::Ended r = gametest::run_to_the_end(WIPGAME_SOURCE_DIR, out.path(),
                                                       {"--replay", recording, "--fast"}, game);
    std::cout << game << " --replay " << recording << " --fast: exit " << r.rc << "\n" << r.out;
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(testsupport::matches_whole(r.out, "replay: [0-9]+ ticks matched\n")) << r.out;
  }

 private:
  std::string game, recording;
  bool fused;
};

[[maybe_unused]] const bool golden_replays_registered = [] {
  struct Build {
    const char* suite;
    std::string game;
    bool fused;
  };
  std::vector<Build> builds{{"Golden", WIPGAME_BINARY, false}};
  if (std::string(WIPGAME_OPTIMISED_BINARY) != WIPGAME_BINARY)
    builds.push_back({"GoldenOptimised", WIPGAME_OPTIMISED_BINARY, false});
  if (*WIPGAME_FUSED_BINARY) builds.push_back({"GoldenFused", WIPGAME_FUSED_BINARY, true});
  const std::string dir = std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/golden";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".rec") continue;
    if (names_a_test(entry.path().stem().string()))
      names.push_back(entry.path().stem().string());
    else
      unnamed_recordings().push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  for (const Build& b : builds) {
    for (const std::string& name : names) {
      const std::string recording = dir + "/" + name + ".rec";
      ::testing::RegisterTest(b.suite, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [b, recording]() -> ::testing::Test* {
                                return new GoldenReplay(b.game, recording, b.fused);
                              });
    }
  }
  return true;
}();

}  // namespace

TEST(GoldenRecordings, EveryFileNamesItsReplayTests) {
  std::string files;
  for (const std::string& file : unnamed_recordings()) files += " tests/replay/golden/" + file;
  EXPECT_TRUE(files.empty()) << "replayed by no test, their names holding more than letters, digits and '_' "
                            << "(all that a --gtest_filter carries as it is):" << files;
}
