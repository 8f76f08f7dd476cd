// The real game binary through play and the menus: pictures from a replay,
// and the ways out of the game driven with real X key events and the window
// manager, on a virtual display of its own.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "menus/real_game.h"
#include "support/allegro_env.h"

namespace {

using testsupport::Drive;
using testsupport::drive;
using testsupport::read_file;
using testsupport::Shot;
using testsupport::shell_quoted;

bool reddish(const testsupport::Rgba& c) { return c.r > c.g + 40 && c.r > c.b + 20; }
bool bluish(const testsupport::Rgba& c) { return c.b > c.r + 40 && c.b > c.g + 20; }

// Lower right corners of the main menu's Keyboard, Joystick and Quit buttons,
// away from labels and glow.
const int main_menu_spots[][2] = {
    {130 + 150 - 4, 40 + 100 + 31}, {130 + 320 - 4, 40 + 100 + 31}, {130 + 320 - 4, 40 + 200 + 31}};

// The pictures of play, the main menu, the keyboard menu and the main menu
// again, from the real binary's replay of the golden recording that goes
// through the menus (tests/replay/golden_display_test.cpp scripts it): Tab
// at tick 370, Down and Enter at 410 and 440 (the keyboard menu, focused on
// Back), Back taken at 650. Frames at their ticks, whatever the machine's pace.
TEST(WipgameMenus, TabMenusKeyboardScreenAndBackShowTheRightPictures) {
  Drive d;
  const std::string rec = std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/golden/pad_menus.rec";
  const gametest::Ended run = gametest::run_to_the_end(
      WIPGAME_SOURCE_DIR, d.out.path(), {"--replay", rec, "--fast", "--frames", d.out.path(), "--every", "10"});
  ASSERT_EQ(run.rc, 0) << run.err;
  EXPECT_NE(run.out.find(" ticks matched\n"), std::string::npos);
  for (const auto& [name, tick] : {std::pair<const char*, const char*>{"play", "000360"}, {"menu", "000400"},
                                   {"keyboard", "000480"}, {"back", "000690"}})
    std::rename(d.shot(std::string("tick-") + tick).c_str(), d.shot(name).c_str());

  // The binding list's blue name boxes, in the column they occupy.
  auto blue_in_list = [](const Shot& s) { return s.count(180, 0, 387, 360, bluish); };

  Shot play(d.shot("play"));
  ASSERT_TRUE(play.loaded());
  ASSERT_EQ(play.width(), 640);
  for (const auto& p : main_menu_spots) EXPECT_FALSE(reddish(play.at(p[0], p[1]))) << "no menu in play";

  for (const char* name : {"menu", "back"}) {
    SCOPED_TRACE(name);
    Shot menu(d.shot(name));
    ASSERT_TRUE(menu.loaded());
    for (const auto& p : main_menu_spots) {
      const testsupport::Rgba c = menu.at(p[0], p[1]);
      EXPECT_TRUE(reddish(c)) << "at (" << p[0] << ", " << p[1] << "): " << c.r << " " << c.g << " " << c.b;
    }
    EXPECT_EQ(blue_in_list(menu), 0) << "nothing of the keyboard screen";
  }

  Shot keys(d.shot("keyboard"));
  ASSERT_TRUE(keys.loaded());
  // Action 1's name box in the vertical centre, Back at the left edge.
  EXPECT_TRUE(bluish(keys.at(180 + 200, 162 + 30)));
  EXPECT_TRUE(reddish(keys.at(20 + 136, 162 + 31)));
  EXPECT_GT(blue_in_list(keys), 20000);
  EXPECT_FALSE(reddish(keys.at(130 + 320 - 4, 40 + 200 + 31))) << "nothing of the main menu";
}

// A way out of the game, as steps on the main menu's background; the ways
// through a question wait for the question to show before answering it, so
// that a game that quit without asking fails there.
struct WayOut {
  const char* name;
  void (*steps)(testsupport::WindowSteps& s, const testsupport::Background& bg);
};
// Test listings show the name, not the bytes.
void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

class WipgameWayOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WipgameWayOut, EndsWithExitCodeZero) {
  testsupport::Background bg;
  ASSERT_TRUE(bg.loaded());
  testsupport::WindowSteps steps;
  GetParam().steps(steps, bg);
  Drive d;
  drive(d, steps);
  EXPECT_EQ(d.rc, "0\n") << "stderr: " << d.stderr_text;
  EXPECT_EQ(d.stderr_text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Wipgame, WipgameWayOut,
    ::testing::Values(WayOut{"EscapeInTheMainMenu",
                             [](testsupport::WindowSteps& s, const testsupport::Background& bg) {
                               s.key("Tab").until_main_menu(bg).key("Escape");
                             }},
                      WayOut{"OkInQuitGame",
                             [](testsupport::WindowSteps& s, const testsupport::Background&) {
                               s.key("Escape").until_quit_question().key("Return");
                             }},
                      WayOut{"OkInQuitWithoutSaving",
                             [](testsupport::WindowSteps& s, const testsupport::Background&) {
                               // A new panel takes no input for its first 21 ticks
                               // unless a key is let go in them: opened by the close
                               // button, none is, so Return waits them out.
                               s.close().until_quit_question().wait("0.5").key("Return");
                             }},
                      WayOut{"ClosingTheWindowInAMenu",
                             [](testsupport::WindowSteps& s, const testsupport::Background& bg) {
                               s.key("Tab").until_main_menu(bg).close();
                             }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
