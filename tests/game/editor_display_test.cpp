/*
 * Drives the level editor through simulated keys and clicks and checks the game's state, and in
 * places the drawn picture, after each tick. A test plays some ticks, presses F1 to freeze play,
 * and then clicks; input is queued first and takes effect in the following tick(). Screen
 * positions turn into level positions by subtracting the camera's scroll from x and the band's
 * top, 52, from y, and into cells by dividing by 32. The scroll is zero or negative, so
 * subtracting it moves a click to the right in the level.
 */
#include <allegro5/allegro.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_fixture.h"

using testsupport::Rgba;
using testsupport::rgba_of;

namespace {

class EditorTest : public testsupport::GameFixture {
 protected:
  // Plays n ticks, then switches to the editor.
  void play_then_edit(int n) {
    // The tick that enters edit mode does not advance play, so the game is left exactly n ticks
    // old.
    ticks(n);
    in.press_and_release_before_tick(ALLEGRO_KEY_F1);
    tick();
    ASSERT_TRUE(game->is_edit_mode());
  }
  // Drops the fraction, so that expected positions are worked out in whole pixels.
  int camera_x() { return static_cast<int>(game->get_scroll()); }
};

TEST_F(EditorTest, LeftClickAddsTheBlockUnderThePointerWhereverTheViewHasScrolled) {
  struct Case {
    int play_ticks, mx, my;
  };
  // 600 ticks scroll the view by 480 pixels.
  const Case cases[] = {{0, 100, 100}, {600, 300, 200}, {600, 20, 300}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "after " << k.play_ticks << " ticks, click at " << k.mx << ", " << k.my);
    // Each case needs its own game, since the scroll depends on how long that game has played.
    game.reset();
    game = std::make_unique<Game>(640, 360);
    std::srand(3);
    play_then_edit(k.play_ticks);
    const int count = game->get_obst_count();
    in.click_at(k.mx, k.my, 1);
    tick();
    ASSERT_EQ(game->get_obst_count(), count + 1);
    // New entries go to the end of the list, so the count before the click is the index of the
    // added block.
    Obstacle* added = game->get_obst(count);
    ASSERT_NE(added, nullptr);
    // With the scroll near -480, a click at (300, 200) is at level x 780 and y 148, which is
    // column 24 and row 4.
    EXPECT_EQ(added->get_c(), (k.mx - camera_x()) / 32);
    EXPECT_EQ(added->get_r(), (k.my - 52) / 32);
    frame();
    EXPECT_EQ(at(k.mx, k.my), rgba_of(added->get_color())) << "drawn under the pointer";
  }
}

TEST_F(EditorTest, LeftClickAddsABlockOnlyWhereThePointerIsOnTheLevel) {
  struct Case {
    int mx, my;
    bool adds;
  };
  // The band spans screen rows 52 to 307 at the start; the view has not moved.
  const Case cases[] = {
      {100, 30, false},  {100, 51, false}, {100, 308, false}, {100, 350, false},
      {-5, 100, false},  {-40, 60, false}, {100, 52, true},   {100, 307, true},
      {0, 100, true},    {639, 200, true},
  };
  // Integer division rounds toward zero, so -5 / 32 and (51 - 52) / 32 both give cell 0. The
  // clicks just outside the left and top edges therefore show that the position is tested before
  // it becomes a cell. At y 308 the row would be 8, one past the last.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "click at " << k.mx << ", " << k.my);
    game = std::make_unique<Game>(640, 360);
    play_then_edit(0);
    ASSERT_EQ(camera_x(), 0);
    const int count = game->get_obst_count();
    in.click_at(k.mx, k.my, 1);
    tick();
    if (!k.adds) {
      // Game::add_obst adds a null entry for a place outside the level, so an unchanged count
      // means the click never got that far.
      EXPECT_EQ(game->get_obst_count(), count);
      // Nothing on the band but the player, at its left end.
      frame();
      // Starting at x 64 leaves out the player's box, which is 48 wide, and the ring at its
      // corner.
      for (int x = 64; x < 640; x += 16)
        for (int y = 52; y < 308; y += 16) EXPECT_EQ(at(x, y), kBandOverBlue) << x << ", " << y;
      continue;
    }
    ASSERT_EQ(game->get_obst_count(), count + 1);
    Obstacle* added = game->get_obst(count);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->get_c(), k.mx / 32);
    EXPECT_EQ(added->get_r(), (k.my - 52) / 32);
  }
}

TEST_F(EditorTest, RightClickAboveTheLevelStillPutsThePlayerThere) {
  play_then_edit(0);
  in.click_at(100, 30, 2);
  tick();
  // The position is taken as it is, without limiting it to the level: 30 - 52 = -22.
  EXPECT_EQ(game->get_ply()->get_x(), 100);
  EXPECT_EQ(game->get_ply()->get_y(), -22);
  EXPECT_EQ(game->get_obst_count(), 0);
}

TEST_F(EditorTest, RightClickPutsThePlayerUnderThePointerAndPlayResumesFromThere) {
  // Running first gives the player a speed, without which the later check that a move keeps it
  // would prove nothing. The key is released before F1 is pressed, because F1 is not seen as a
  // fresh press while another key is down.
  in.key_down(ALLEGRO_KEY_RIGHT);
  ticks(600);
  in.key_up(ALLEGRO_KEY_RIGHT);
  in.press_and_release_before_tick(ALLEGRO_KEY_F1);
  tick();
  ASSERT_TRUE(game->is_edit_mode());
  Player* ply = game->get_ply();
  const double hspeed = ply->get_hspeed(), vspeed = ply->get_vspeed();
  ASSERT_GT(hspeed, 4.0);

  in.click_at(200, 100, 2);
  tick();
  EXPECT_EQ(ply->get_x(), 200 - camera_x());
  EXPECT_EQ(ply->get_y(), 100 - 52);
  EXPECT_EQ(ply->get_hspeed(), hspeed);
  EXPECT_EQ(ply->get_vspeed(), vspeed);
  frame();
  const Rgba green{0, 255, 0, 255};
  EXPECT_EQ(at(220, 100), green) << "the box's top edge starts at the pointer";
  EXPECT_EQ(at(200, 120), green) << "the box's left edge starts at the pointer";

  in.press_and_release_before_tick(ALLEGRO_KEY_F1);
  tick();
  EXPECT_FALSE(game->is_edit_mode());
  // One tick of falling from 48: the tick that leaves edit mode already plays.
  EXPECT_NEAR(ply->get_y(), 48.95, 1e-9) << "falls from there";
}

TEST_F(EditorTest, ClickingTwiceOnOneSpotAddsOneBlock) {
  play_then_edit(10);
  // After ten ticks the scroll is about -8, so x 300 falls in column 9 and x 330 in column 10.
  in.click_at(300, 150, 1);
  tick();
  in.click(1);
  tick();
  EXPECT_EQ(game->get_obst_count(), 1);
  in.click_at(330, 150, 1);  // the next cell
  tick();
  EXPECT_EQ(game->get_obst_count(), 2);
}

TEST_F(EditorTest, HeldButtonAddsOnlyWhenItGoesDown) {
  play_then_edit(10);
  in.mouse_at(300, 150);
  // Only the button-down event is sent, with no release after it, so the button counts as held
  // during the ticks below.
  ALLEGRO_EVENT down = testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1, 300, 150);
  in.mouse.on_event(&down, 0, 0, 1);
  tick();
  // This is another, empty cell; if a held button kept adding, a second block would appear here.
  in.mouse_at(400, 150);  // dragging with the button held
  ticks(3);
  EXPECT_EQ(game->get_obst_count(), 1);
}

TEST_F(EditorTest, OutsideEditModeClicksAndTheStartKeyDoNothing) {
  ticks(10);
  in.mouse_at(300, 150);
  testing::internal::CaptureStdout();
  in.click(1);
  tick();
  in.click(2);
  tick();
  in.press_and_release_before_tick(ALLEGRO_KEY_ENTER);
  tick();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The test ends well before tick 124, when the first obstacle arrives by itself, so a count of 0
  // can be blamed on the clicks alone.
  EXPECT_EQ(game->get_obst_count(), 0);
  EXPECT_EQ(game->get_level()->get_obst((300 - camera_x()) / 32, (150 - 52) / 32), nullptr);
  EXPECT_EQ(game->get_ply()->get_x(), 0.0);
}

// The save command makes a handle without a file. Under the PhysFS file
// interface that the game (and this test process) uses, closing such a handle
// through that interface crashes; the command must not.
TEST_F(EditorTest, StartKeySaysFileWasOpenedWritesNothingAndTheGameRunsOn) {
  // Allegro has no direct way to ask for its standard interface, so it is switched in, read and
  // switched out again. The comparison proves the precondition that PhysFS access is in force.
  const ALLEGRO_FILE_INTERFACE* physfs = al_get_new_file_interface();
  al_set_standard_file_interface();
  const ALLEGRO_FILE_INTERFACE* standard = al_get_new_file_interface();
  al_set_new_file_interface(physfs);
  ASSERT_NE(physfs, standard) << "the test process runs with PhysFS file access";

  testsupport::TempDir dir;
  const std::filesystem::path home = std::filesystem::current_path();
  // A file saved under a relative name would land in this empty folder. The working directory
  // belongs to the whole process, so it is put back before the checks.
  std::filesystem::current_path(dir.path());

  play_then_edit(20);
  testing::internal::CaptureStdout();
  in.press_and_release_before_tick(ALLEGRO_KEY_ENTER);
  tick();
  in.press_and_release_before_tick(ALLEGRO_KEY_PAD_5);  // the start slot's second key
  tick();
  const std::string said = testing::internal::GetCapturedStdout();
  std::filesystem::current_path(home);

  EXPECT_EQ(said, "file was opened\nfile was opened\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing written";
  EXPECT_EQ(al_get_new_file_interface(), physfs);

  const double scroll = game->get_scroll();
  in.press_and_release_before_tick(ALLEGRO_KEY_F1);
  ticks(10);
  // Ten ticks at 0.8 pixels each, the first being the one that leaves edit mode.
  EXPECT_NEAR(game->get_scroll(), scroll - 8.0, 1e-9) << "play goes on";
}

}  // namespace
