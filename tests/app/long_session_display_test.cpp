// Long sessions: a thousand menu changes, dialogs and new games, driven with
// real key events, leave the number of open files where it was and memory
// nearly where it was after a warm-up; with the shipped data and with none.
// Also an hour of play (a shorter stretch here; WIPGAME_PLAY_TICKS sets the
// length; scripts/soak.sh runs the hour).
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "support/allegro_env.h"
#include "support/app_fixture.h"
#include "game/game.h"
#include "game/gamesHandler.h"
#include "game/player.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsKeyboardMenu.h"
#include "menus/mainMenu.h"
#include "support/memory_use.h"
#include "support/traits.h"

namespace {

constexpr long kAllowedGrowthKb = 5 * 1024;
constexpr int kWarmUpRounds = 50;

class LongSession : public testsupport::AppFixture, public ::testing::WithParamInterface<bool> {
 protected:
  LongSession() {
    if (GetParam()) {
      mount(testsupport::shipped_data_dir());
    } else {
      mount(empty_data.path());
      mount(empty_lvl.path());
    }
  }

  void start_playing() {
    start();
    tick(20);
    ASSERT_EQ(app->get_state(), STATE_GAME);
  }
  MainMenu* main_menu() { return dynamic_cast<MainMenu*>(app->get_menu()); }

  // Runs round(i) kWarmUpRounds times, then `rounds` times more, with a frame
  // after each; open files must be unchanged and memory must have grown by
  // less than the allowance since the warm-up.
  void expect_no_growth(const char* what, int rounds, const std::function<void(int)>& round) {
    // Without data every menu reports its missing files: thousands of lines
    // held back here, and only what else was printed (a failure) shown.
    testing::internal::CaptureStdout();
    for (int i = 0; i < kWarmUpRounds; ++i) {
      round(i);
      show_frame();
      if (HasFatalFailure()) break;
    }
    const int fds = testsupport::open_fd_count();
    const long before = testsupport::memory_in_use_kb();
    for (int i = 0; i < rounds; ++i) {
      round(i);
      show_frame();
      if (HasFatalFailure()) break;
    }
    const long after = testsupport::memory_in_use_kb();
    const int fds_after = testsupport::open_fd_count();
    std::istringstream captured(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(captured, line);) {
      if (line != "failed loading font" && line != "failed loading bitmap") std::printf("%s\n", line.c_str());
    }
    std::printf("%s, %s data: %s %ld kB after warm-up, %ld kB after %d more rounds (%+ld kB); %d open files\n",
                what, GetParam() ? "shipped" : "no", testsupport::memory_measure(), before, after, rounds,
                after - before, fds_after);
    EXPECT_EQ(fds_after, fds) << what;
    EXPECT_LT(after - before, kAllowedGrowthKb) << what << ": " << testsupport::memory_measure();
  }

  testsupport::TempDir empty_data, empty_lvl;
};

TEST_P_WITH(testsupport::kLong, LongSession, AThousandChangesBetweenTheMainAndTheKeyboardMenu) {
  start_playing();
  press_key_for_one_tick_undrawn(ALLEGRO_KEY_TAB);
  ASSERT_NE(main_menu(), nullptr);
  // Each round is two changes: Down and Enter open the keyboard menu, the
  // quit key leads back to a new main menu.
  expect_no_growth("1000 menu changes", 500, [&](int) {
    press_key_for_one_tick_undrawn(ALLEGRO_KEY_DOWN);
    press_key_for_one_tick_undrawn(ALLEGRO_KEY_ENTER);
    ASSERT_NE(dynamic_cast<OptionsKeyboardMenu*>(app->get_menu()), nullptr);
    show_frame();
    press_key_for_one_tick_undrawn(ALLEGRO_KEY_ESCAPE);
    ASSERT_NE(main_menu(), nullptr);
  });
}

TEST_P_WITH(testsupport::kLong, LongSession, AThousandDialogsOpenedAndClosed) {
  start_playing();
  // The quit question of play, answered with the quit key.
  expect_no_growth("500 quit dialogs", 500, [&](int) {
    key_down(ALLEGRO_KEY_ESCAPE);
    tick();
    ASSERT_NE(app->get_dialog(), nullptr);
    show_frame();
    key_up(ALLEGRO_KEY_ESCAPE);
    tick();
    press_key_for_one_tick_undrawn(ALLEGRO_KEY_ESCAPE);
    ASSERT_EQ(app->get_dialog(), nullptr);
  });
  // The main menu's messages, help and the missing joystick, closed with OK.
  press_key_for_one_tick_undrawn(ALLEGRO_KEY_TAB);
  press_key_for_one_tick_undrawn(ALLEGRO_KEY_DOWN);
  ASSERT_NE(main_menu(), nullptr);
  expect_no_growth("500 menu dialogs", 500, [&](int i) {
    // Keyboard is focused: Down leads to Help, Right to Joystick.
    press_key_for_one_tick_undrawn(i % 2 ? ALLEGRO_KEY_DOWN : ALLEGRO_KEY_RIGHT);
    press_key_for_one_tick_undrawn(ALLEGRO_KEY_ENTER);
    ASSERT_NE(main_menu()->get_dialog(), nullptr);
    show_frame();
    press_key_for_one_tick_undrawn(ALLEGRO_KEY_ENTER);
    ASSERT_EQ(main_menu()->get_dialog(), nullptr);
    press_key_for_one_tick_undrawn(i % 2 ? ALLEGRO_KEY_UP : ALLEGRO_KEY_LEFT);
  });
}

TEST_P_WITH(testsupport::kLong, LongSession, AThousandNewGames) {
  start_playing();
  press_key_for_one_tick_undrawn(ALLEGRO_KEY_TAB);
  ASSERT_NE(main_menu(), nullptr);
  // Continue Game, focused in every new main menu, starts a new game; the
  // select key goes back to the menu.
  expect_no_growth("1000 new games", 1000, [&](int) {
    press_key_for_one_tick_undrawn(ALLEGRO_KEY_ENTER);
    ASSERT_EQ(app->get_state(), STATE_GAME);
    // One tick old: the game left for the menu had run two.
    ASSERT_NEAR(app->get_games()->get_game()->get_scroll(), -0.8, 1e-9);
    show_frame();
    press_key_for_one_tick_undrawn(ALLEGRO_KEY_TAB);
    ASSERT_NE(main_menu(), nullptr);
  });
}

class Endurance : public testsupport::AppFixture {};

// The player runs one way and then the other, jumps every few seconds and
// now and then stops to edit: add blocks and move the player with the mouse.
TEST_F_WITH(testsupport::kLong, Endurance, LongPlayRunningJumpingAndEditingStaysWithinItsMemory) {
  const long total = testsupport::env_number("WIPGAME_PLAY_TICKS", 21600);
  std::printf("endurance: %ld ticks of play (WIPGAME_PLAY_TICKS)\n", total);
  std::srand(7);
  mount(testsupport::shipped_data_dir());
  start();
  tick(20);
  ASSERT_EQ(app->get_state(), STATE_GAME);
  int held = ALLEGRO_KEY_RIGHT;
  key_down(held);
  const long warm_up = total / 10;
  long at_warm_up = 0, highest = 0;
  int fds = 0;
  double low_y = 1e9, high_y = -1e9, left_x = 1e9, right_x = -1e9;
  for (long t = 1; t <= total; t++) {
    if (t % 600 == 0) {
      key_up(held);
      held = held == ALLEGRO_KEY_RIGHT ? ALLEGRO_KEY_LEFT : ALLEGRO_KEY_RIGHT;
      key_down(held);
    }
    // A jump every 40 ticks, with the up key or the first action key.
    const int jump = t % 80 < 40 ? ALLEGRO_KEY_UP : ALLEGRO_KEY_S;
    if (t % 40 == 0) key_down(jump);
    if (t % 40 == 1) key_up(jump);
    // Every 5000 ticks, 300 ticks in the editor.
    const long editing = t >= 5000 ? t % 5000 : -1;
    if (editing == 0 || editing == 300) {
      key_down(ALLEGRO_KEY_F1);
      tick();
      key_up(ALLEGRO_KEY_F1);
    }
    if (editing >= 0 && editing < 300 && t % 20 == 10) {
      const int x = static_cast<int>(t * 37 % 640), y = static_cast<int>(t * 53 % 360);
      send(testsupport::mouse_axes(x, y));
      const int button = t % 60 == 10 ? 2 : 1;
      send(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, button, x, y));
      tick();
      send(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, button, x, y));
    }
    // The editor's save key: "file was opened", and nothing written.
    if (editing == 150) press_key_for_one_tick_undrawn(ALLEGRO_KEY_ENTER);
    tick();
    Player* p = app->get_games()->get_game()->get_ply();
    low_y = std::min(low_y, p->get_y());
    high_y = std::max(high_y, p->get_y());
    left_x = std::min(left_x, p->get_x());
    right_x = std::max(right_x, p->get_x());
    if (t % 10 == 0) show_frame();
    if (t == warm_up) {
      at_warm_up = highest = testsupport::memory_in_use_kb();
      fds = testsupport::open_fd_count();
    }
    if (t > warm_up && t % (total / 20) == 0) highest = std::max(highest, testsupport::memory_in_use_kb());
    ASSERT_EQ(app->get_state(), STATE_GAME) << "tick " << t;
    ASSERT_FALSE(app->done) << "tick " << t;
    ASSERT_EQ(app->get_games()->get_game()->is_edit_mode(), editing >= 0 && editing < 300) << "tick " << t;
  }
  std::printf("endurance: %s %ld kB after warm-up, at most %ld kB later (%+ld kB)\n", testsupport::memory_measure(),
              at_warm_up, highest, highest - at_warm_up);
  EXPECT_LT(highest - at_warm_up, kAllowedGrowthKb);
  EXPECT_EQ(testsupport::open_fd_count(), fds);
  EXPECT_GT(app->get_games()->get_game()->get_obst_count(), 200) << "obstacles kept coming";
  EXPECT_GT(high_y - low_y, 50) << "the player jumped";
  EXPECT_GT(right_x - left_x, 500) << "the player ran";
}

INSTANTIATE_TEST_SUITE_P(App, LongSession, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ShippedData" : "NoData");
                         });

}  // namespace
