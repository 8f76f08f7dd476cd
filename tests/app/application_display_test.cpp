/*
 * Drives a real Application with hand-made events on the test display and checks its state, its
 * tick count and its pixels. The fixture builds a new application for each test and deletes it
 * afterwards. A tick only asks for a frame, so a test calls draw before it reads what a tick
 * changed on the screen. Pixels are read from two places: the application's own buffer holds the
 * picture, and the back buffer holds what the frame shows, which differs while a wipe runs. The
 * tests that change the window's size are declared with the window manager requirement.
 */
#include "app/application.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "support/allegro_env.h"
#include "support/events.h"
#include "support/stepping.h"
#include "support/traits.h"
#include "util/configure.h"

namespace {

using testsupport::pixel;

class ApplicationTest : public ::testing::Test {
 protected:
  // The back buffer is the target before the application is built. The settings are a member of
  // the fixture, so the pointer handed over stays valid until after TearDown.
  void SetUp() override {
    al_set_target_backbuffer(testsupport::test_display());
    app = new Application(testsupport::test_display(), &settings);
  }
  // Runs after a failed ASSERT too, so the application is deleted in that case as well. The target
  // is set again afterwards, so the next test does not depend on what the application left there.
  void TearDown() override {
    delete app;
    al_set_target_backbuffer(testsupport::test_display());
  }

  void send(ALLEGRO_EVENT ev) { testsupport::send(*app, {ev}); }
  void tick() { testsupport::ticks(*app, 1); }
  ALLEGRO_BITMAP* backbuffer() { return al_get_backbuffer(testsupport::test_display()); }

  // An exact match with no tolerance; alpha is not looked at.
  bool is_white(ALLEGRO_BITMAP* bmp, int x, int y) {
    testsupport::Rgba p = pixel(bmp, x, y);
    return p.r == 255 && p.g == 255 && p.b == 255;
  }
  bool is_black(ALLEGRO_BITMAP* bmp, int x, int y) {
    testsupport::Rgba p = pixel(bmp, x, y);
    return p.r == 0 && p.g == 0 && p.b == 0;
  }
  // A hairline passes within a pixel of its ideal position.
  bool white_near(ALLEGRO_BITMAP* bmp, int x, int y) {
    // Looks at the 3x3 square around the point. For a point on the edge, such as (0, 0), this also
    // asks for positions just outside the bitmap.
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++)
        if (is_white(bmp, x + dx, y + dy)) return true;
    return false;
  }

  // Switches as the menus and F4/F3 do. A window manager that answers after
  // Allegro has stopped waiting leaves the window at its old size; as a
  // player would, ask again a few times (see AppFixture::switch_window).
  void switch_window(bool on) {
    const int w = on ? 1920 : 640;
    // The setting only records the mode and app->fullscreen moves the window, so both are called.
    // The retries below leave the setting alone, as it already holds the wanted mode.
    settings.set_fullscreen(on);
    app->fullscreen(on);
    // Up to three more tries, each going to the opposite mode and back, so the last request is
    // always the wanted one. If the width is still wrong after that, the size checks in the test
    // fail.
    for (int again = 0; again < 3 && al_get_display_width(testsupport::test_display()) != w; again++) {
      app->fullscreen(!on);
      app->fullscreen(on);
    }
  }

  Settings settings;
  Application* app = nullptr;
};

TEST_F(ApplicationTest, StartsWithAWhitePictureWaitingForTheFirstGame) {
  // No tick has been sent yet, so these values come from the constructor alone.
  EXPECT_EQ(app->get_state(), STATE_NEW_GAME);
  EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
  EXPECT_TRUE(app->redraw);
  EXPECT_FALSE(app->done);
  EXPECT_EQ(app->get_scale(), 1);
  ASSERT_NE(app->get_buffer(), nullptr);
  EXPECT_EQ(al_get_bitmap_width(app->get_buffer()), 640);
  EXPECT_EQ(al_get_bitmap_height(app->get_buffer()), 360);
  EXPECT_TRUE(is_white(app->get_buffer(), 0, 0));
  EXPECT_TRUE(is_white(app->get_buffer(), 639, 359));

  // Drawing uses up the request for a frame and leaves the back buffer as the target.
  app->draw();
  EXPECT_FALSE(app->redraw);
  EXPECT_EQ(al_get_target_bitmap(), backbuffer());
  EXPECT_TRUE(is_white(backbuffer(), 0, 0));
  EXPECT_TRUE(is_white(backbuffer(), 639, 359));
}

TEST_F(ApplicationTest, EachTimerTickCountsAndAsksForAFrame) {
  app->draw();
  for (int i = 1; i <= 3; i++) {
    tick();
    EXPECT_EQ(app->get_ticks(), i);
    EXPECT_TRUE(app->redraw);
  }
  // Input and resize events are not ticks.
  send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_RESIZE));
  send(testsupport::key_down(ALLEGRO_KEY_A));
  // Clears the request left by the three ticks; without this the last check would see that one
  // instead of what the mouse event did.
  app->draw();
  send(testsupport::mouse_axes(5, 5));
  EXPECT_EQ(app->get_ticks(), 3);
  EXPECT_FALSE(app->redraw);
  EXPECT_FALSE(app->done);
}

TEST_F(ApplicationTest, QuitStateShowsAWhiteCrossForOneFrameAndEndsOnTheNextTick) {
  tick();
  // A menu asks to quit from inside a tick; that tick's frame shows the cross.
  app->set_app_state(STATE_QUIT, false);
  // Asking to quit does not end the program by itself, which leaves time for the frame below.
  EXPECT_FALSE(app->done);
  app->draw();
  ALLEGRO_BITMAP* pic = app->get_buffer();
  // The lines run from corner to corner of 640x360: at x 500 the falling one is at 500 * 360 / 640
  // = 281 and the rising one at 359 - 281 = 78.
  for (int x : {0, 64, 320, 500, 639}) {
    EXPECT_TRUE(white_near(pic, x, x * 360 / 640)) << "falling line at x " << x;
    EXPECT_TRUE(white_near(pic, x, 359 - x * 360 / 640)) << "rising line at x " << x;
  }
  // Points well away from both lines: at x 320 the lines cross near y 180, 140 rows below the
  // first point.
  EXPECT_TRUE(is_black(pic, 320, 40));
  EXPECT_TRUE(is_black(pic, 320, 320));
  EXPECT_TRUE(is_black(pic, 40, 180));
  EXPECT_TRUE(is_black(backbuffer(), 320, 40));
  EXPECT_TRUE(white_near(backbuffer(), 320, 180));
  if (HasFailure()) testsupport::save_picture(pic, "quit_cross");

  tick();
  EXPECT_TRUE(app->done);
  EXPECT_EQ(app->get_ticks(), 2);
}

TEST_F(ApplicationTest, EventsAfterDoneAreIgnoredAndNothingIsDrawn) {
  send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
  ASSERT_TRUE(app->done);
  // The loop hands a finished game nothing more; the game ignores it anyway.
  ALLEGRO_EVENT t = testsupport::timer_event();
  app->update(&t);
  app->update(&t);
  EXPECT_EQ(app->get_ticks(), 0);

  // Red stands for an earlier frame. The start picture is white, so green at 0 is what shows that
  // draw left the red alone; red is 255 in both colours.
  al_clear_to_color(al_map_rgb(255, 0, 0));
  app->draw();
  testsupport::Rgba p = pixel(backbuffer(), 10, 10);
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.g, 0);
  EXPECT_TRUE(app->redraw) << "a skipped frame leaves the flag alone";
}

TEST_F(ApplicationTest, ClosingTheWindowEndsAtOnceAlsoDuringAWipe) {
  const APP_STATE states[] = {STATE_NEW_GAME, STATE_MENU_OPEN, STATE_MENU, STATE_QUIT};
  for (APP_STATE s : states) {
    // Each state gets its own application, because one that is done ignores further events.
    Application a(testsupport::test_display(), &settings);
    a.set_app_state(s, true);
    ASSERT_TRUE(a.get_transition().isTransfering());
    testsupport::send(a, {testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE)});
    EXPECT_TRUE(a.done) << "state " << s;
    // The close event ended it without waiting for a tick.
    EXPECT_EQ(a.get_ticks(), 0);
  }
}

TEST_F(ApplicationTest, QuittingWaitsForTheRunningWipe) {
  app->set_app_state(STATE_QUIT, true);
  // The wipe takes 16 ticks; the tick after it ends the program.
  for (int i = 1; i <= 16; i++) {
    tick();
    ASSERT_FALSE(app->done) << "tick " << i;
  }
  EXPECT_FALSE(app->get_transition().isTransfering());
  // Tick 17, the first one with no wipe running.
  tick();
  EXPECT_TRUE(app->done);
}

TEST_F(ApplicationTest, FramesShowTheWipeWhileItRunsThenThePicture) {
  // The white start picture is wiped out by the black quit picture.
  app->set_app_state(STATE_QUIT, true);
  tick();
  app->draw();
  // The buffer already holds the finished quit picture; only the back buffer mixes old and new.
  EXPECT_TRUE(is_black(app->get_buffer(), 600, 300));
  EXPECT_TRUE(is_white(backbuffer(), 600, 300)) << "the frame shows the wipe, still all old";
  for (int i = 0; i < 8; i++) {
    tick();
    app->draw();
  }
  // Only a darker shade is asked for, as the row may be partway between white and black.
  EXPECT_LT(pixel(backbuffer(), 600, 2).r, 255) << "the top has begun to turn black";
  EXPECT_TRUE(is_white(backbuffer(), 600, 300));
  // With the one tick and the eight before, these seven make up the wipe's 16.
  for (int i = 0; i < 7; i++) tick();
  ASSERT_FALSE(app->get_transition().isTransfering());
  app->draw();
  EXPECT_TRUE(is_black(backbuffer(), 600, 300));
}

TEST_F(ApplicationTest, SetMenuAsksForTheMenuAndStopsARunningWipe) {
  const APP_MENU_ID ids[] = {MENU_KEYBOARD, MENU_MAIN, static_cast<APP_MENU_ID>(2)};
  for (APP_MENU_ID id : ids) {
    // Starts a new wipe in each round, so set_menu has one to stop, and sets a state other than
    // the one expected afterwards.
    app->set_app_state(STATE_MENU, true);
    ASSERT_TRUE(app->get_transition().isTransfering());
    app->set_menu(id);
    EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
    EXPECT_EQ(app->get_menu_id(), id);
    EXPECT_FALSE(app->get_transition().isTransfering());
  }
}

TEST_F_WITH(testsupport::kWindowManager, ApplicationTest, FullScreenSwitchScalesByThreeAndBack) {
  switch_window(true);
  EXPECT_EQ(al_get_display_width(testsupport::test_display()), 1920);
  EXPECT_EQ(al_get_display_height(testsupport::test_display()), 1080);
  // 1920 / 640 and 1080 / 360 are both exactly 3, so no margin is left and the offsets are 0.
  EXPECT_EQ(app->get_scale(), 3);
  EXPECT_EQ(app->get_offset_x(), 0);
  EXPECT_EQ(app->get_offset_y(), 0);
  // The drawable takes the window's new size at the next flip, as in the game
  // loop, where every frame ends with one.
  al_flip_display();
  app->draw();
  // The white picture fills the whole screen only when it is drawn scaled.
  EXPECT_TRUE(is_white(backbuffer(), 0, 0));
  // The picture's last pixel, (639, 359), covers the display up to 639 * 3 + 2 = 1919 and 359 * 3
  // + 2 = 1079.
  EXPECT_TRUE(is_white(backbuffer(), 1919, 1079));
  EXPECT_TRUE(is_white(backbuffer(), 1000, 700));
  if (HasFailure()) testsupport::save_picture(backbuffer(), "fullscreen_frame");

  switch_window(false);
  EXPECT_EQ(al_get_display_width(testsupport::test_display()), 640);
  EXPECT_EQ(al_get_display_height(testsupport::test_display()), 360);
  EXPECT_EQ(app->get_scale(), 1);
  EXPECT_EQ(app->get_offset_x(), 0);
  EXPECT_EQ(app->get_offset_y(), 0);
  // A white picture left at too large a scale would still fill the window; the ends of the cross
  // show the scale.
  app->set_app_state(STATE_QUIT, false);
  al_flip_display();
  app->draw();
  // Unscaled again: the cross ends in the window's corners.
  EXPECT_TRUE(white_near(backbuffer(), 638, 1));
  EXPECT_TRUE(white_near(backbuffer(), 1, 358));
}

TEST_F_WITH(testsupport::kWindowManager, ApplicationTest, ResizeChangesTheWindowAndStartsAFreshWhitePicture) {
  // Puts the black quit picture in the buffer first, so white at (300, 20) later proves that
  // resize started a new one.
  app->set_app_state(STATE_QUIT, false);
  app->draw();
  app->resize(320, 180);
  // The pointer's picture ends where the new one does (an editor click
  // beyond it would land in no level).
  const struct {
    int x, y;
    bool on_picture;
  } moves[] = {{319, 179, true}, {320, 100, false}, {100, 180, false}};
  // The width and height are exclusive limits: (319, 179) is the last pixel inside, x 320 is one
  // column too far and y 180 one row too far.
  for (const auto& m : moves) {
    send(testsupport::mouse_axes(m.x, m.y));
    EXPECT_EQ(app->get_mouse().on_picture(), m.on_picture) << m.x << ", " << m.y << " on 320x180";
  }
  EXPECT_EQ(al_get_display_width(testsupport::test_display()), 320);
  EXPECT_EQ(al_get_display_height(testsupport::test_display()), 180);
  ASSERT_NE(app->get_buffer(), nullptr);
  EXPECT_EQ(al_get_bitmap_width(app->get_buffer()), 320);
  EXPECT_EQ(al_get_bitmap_height(app->get_buffer()), 180);
  EXPECT_TRUE(is_white(app->get_buffer(), 300, 20));
  EXPECT_EQ(app->get_scale(), 1);
  // Gives the test display its usual size back, as TearDown makes no resize call of its own.
  app->resize(640, 360);
  EXPECT_EQ(al_get_display_width(testsupport::test_display()), 640);
}

TEST_F(ApplicationTest, APictureTooLargeToCreateIsReportedAndTheFrameGoesOn) {
  Settings huge;
  huge.set_screensize(32768, 32768);
  // Capturing starts before the constructor runs, since that is where the message is printed.
  testing::internal::CaptureStderr();
  Application a(testsupport::test_display(), &huge);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "create_bitmap failed!\n");
  EXPECT_EQ(a.get_buffer(), nullptr);
  a.set_app_state(STATE_MENU, true);
  EXPECT_FALSE(a.get_transition().isTransfering()) << "nothing to wipe from";
  testsupport::ticks(a, 1);
  a.set_app_state(STATE_QUIT, false);
  a.draw();
  // There is no buffer to hold the picture, yet the quit state's black still reaches the back
  // buffer.
  EXPECT_TRUE(is_black(backbuffer(), 10, 10));
  testsupport::ticks(a, 1);
  EXPECT_TRUE(a.done);
}

}  // namespace
