// Play from start to finish through the real Application: real events in,
// the off-screen picture and the frame out.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "game/game.h"
#include "support/app_fixture.h"

using testsupport::green_near;
using testsupport::pixel;
using testsupport::Rgba;
using testsupport::rgba_of;

namespace {

using testsupport::kBlue;
using testsupport::kCyan;
// The translucent white band over cyan; the picture stays opaque.
const Rgba kBandOverCyan = testsupport::over(testsupport::kBand, kCyan);

bool near(const Rgba& a, const Rgba& b, int tolerance = 1) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}
// For the frame, whose alpha is not part of what is seen.
bool near_rgb(const Rgba& a, const Rgba& b, int tolerance) { return testsupport::same_rgb(a, b, tolerance); }

class AppPlay : public testsupport::AppFixture {
 protected:
  // Where the camera puts level position (x, y) on the screen.
  int screen_x(double x) { return static_cast<int>(game()->get_scroll()) + static_cast<int>(std::floor(x)); }
  int screen_y(double y) { return static_cast<int>(game()->get_top()) + static_cast<int>(std::floor(y)); }
  bool inside(int x, int y, int left, int top, int w, int h) {
    return x >= left - 2 && x <= left + w + 2 && y >= top - 2 && y <= top + h + 2;
  }
  // Neither on the player nor on a drawn obstacle.
  bool on_plain_level(int x, int y) {
    Player* p = game()->get_ply();
    if (inside(x, y, screen_x(p->get_x()) - 5, screen_y(p->get_y()) - 5, 58, 82)) return false;
    for (int i = 0; i < game()->get_obst_count(); i++) {
      Obstacle* o = game()->get_obst(i);
      if (o && inside(x, y, screen_x(o->get_c() * 32.0), screen_y(o->get_r() * 32.0), 32, 32)) return false;
    }
    return true;
  }
};

TEST_F(AppPlay, AfterTwoHundredTicksThePictureShowsTheLevelAndThePlayerWhereTheCameraPutsThem) {
  std::srand(11);
  start();
  // Run right for a second, so the player stays in view while the level scrolls.
  key_down(ALLEGRO_KEY_RIGHT);
  tick(60);
  key_up(ALLEGRO_KEY_RIGHT);
  tick(140);
  frame();
  ASSERT_EQ(app->get_state(), STATE_GAME);
  ASSERT_EQ(app->get_ticks(), 200);
  ASSERT_FALSE(app->get_transition().isTransfering());
  EXPECT_NEAR(game()->get_scroll(), -160.0, 1e-9);
  EXPECT_EQ(game()->get_top(), 52.0);

  ALLEGRO_BITMAP* pic = picture();
  // The background above and below the band.
  for (int x : {5, 320, 635}) {
    EXPECT_EQ(pixel(pic, x, 20), kCyan) << "x " << x;
    EXPECT_EQ(pixel(pic, x, 51), kCyan) << "x " << x;
    EXPECT_EQ(pixel(pic, x, 308), kCyan) << "x " << x;
    EXPECT_EQ(pixel(pic, x, 350), kCyan) << "x " << x;
  }
  // The band from y 52 to 307, the full width, wherever nothing is drawn on it.
  int band_points = 0;
  for (int x : {5, 160, 320, 480, 635})
    for (int y : {52, 120, 200, 307}) {
      if (!on_plain_level(x, y)) continue;
      EXPECT_TRUE(near(pixel(pic, x, y), kBandOverCyan)) << x << ", " << y << ": " << pixel(pic, x, y);
      band_points++;
    }
  EXPECT_GE(band_points, 15);

  // The player stands on the level's floor, drawn moved by the camera.
  Player* p = game()->get_ply();
  EXPECT_EQ(p->get_y(), 184.0);
  const int px = screen_x(p->get_x()), py = screen_y(p->get_y());
  ASSERT_GT(px, 60) << "player x " << p->get_x();
  ASSERT_LT(px, 540);
  EXPECT_EQ(py, 236);
  EXPECT_TRUE(green_near(pic, px, py + 36)) << "left edge";
  EXPECT_TRUE(green_near(pic, px + 48, py + 36)) << "right edge";
  EXPECT_TRUE(green_near(pic, px + 12, py)) << "top edge";
  EXPECT_TRUE(green_near(pic, px + 12, py + 72)) << "bottom edge";
  EXPECT_TRUE(near(pixel(pic, px + 24, py + 20), kBandOverCyan)) << "only an outline";
  EXPECT_TRUE(near(pixel(pic, px - 10, py + 36), kBandOverCyan)) << "nothing left of it";
  EXPECT_TRUE(near(pixel(pic, px + 60, py + 36), kBandOverCyan)) << "nothing right of it";

  // The first obstacle came on tick 124, and has been scrolling with the level.
  ASSERT_GE(game()->get_obst_count(), 1);
  Obstacle* first = game()->get_obst(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->get_c(), 23);
  EXPECT_EQ(pixel(pic, screen_x(first->get_c() * 32.0) + 16, screen_y(first->get_r() * 32.0) + 16),
            rgba_of(first->get_color()));

  // The frame shows the picture unscaled at (0, 0), the band as drawn.
  EXPECT_EQ(pixel(backbuffer(), 320, 20), kCyan);
  EXPECT_EQ(pixel(backbuffer(), px, py + 36), pixel(pic, px, py + 36));
  EXPECT_TRUE(near_rgb(pixel(backbuffer(), 320, 120), kBandOverCyan, 2))
      << pixel(backbuffer(), 320, 120);
}

TEST_F(AppPlay, HoldingRightMovesThePlayerRightByKeyKeypadOrStick) {
  ALLEGRO_JOYSTICK* pad = joysticks.plug();
  struct Way {
    const char* name;
    std::function<void(bool)> hold;
  };
  const Way ways[] = {
      {"right arrow", [&](bool on) { on ? key_down(ALLEGRO_KEY_RIGHT) : key_up(ALLEGRO_KEY_RIGHT); }},
      {"keypad 6", [&](bool on) { on ? key_down(ALLEGRO_KEY_PAD_6) : key_up(ALLEGRO_KEY_PAD_6); }},
      {"stick right", [&](bool on) { send(testsupport::joy_axis(pad, 0, 0, on ? 1.0f : 0.0f)); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    start();
    tick(20);
    Player* p = game()->get_ply();
    ASSERT_EQ(p->get_x(), 0.0) << "nothing moves the player without input";
    ASSERT_EQ(p->get_y(), 184.0) << "landed";

    way.hold(true);
    tick(30);
    // 30 ticks of acceleration towards 4.03 pixels a tick.
    EXPECT_GT(p->get_x(), 80.0);
    EXPECT_GT(p->get_hspeed(), 3.9);
    way.hold(false);
    tick(60);
    EXPECT_LT(p->get_hspeed(), 0.01) << "friction stops it once let go";
    EXPECT_LT(p->get_x(), 140.0);
    app.reset();
  }
}

TEST_F(AppPlay, TheSelectActionOpensTheMainMenuAndLeavesTheGameFrozen) {
  ALLEGRO_JOYSTICK* pad = joysticks.plug();
  struct Way {
    const char* name;
    std::function<void()> press_and_release;
  };
  const Way ways[] = {
      {"Tab",
       [&] {
         key_down(ALLEGRO_KEY_TAB);
         key_up(ALLEGRO_KEY_TAB);
       }},
      {"Backspace",
       [&] {
         key_down(ALLEGRO_KEY_BACKSPACE);
         key_up(ALLEGRO_KEY_BACKSPACE);
       }},
      {"joystick button 8",
       [&] {
         send(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 8));
         send(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 8));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    start();
    key_down(ALLEGRO_KEY_RIGHT);
    tick(40);
    frame();
    Game* g = game();
    // A key still held in the menu would activate its focused button once the
    // panel's input lock runs out, so let go first.
    key_up(ALLEGRO_KEY_RIGHT);
    way.press_and_release();
    tick();
    EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
    EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
    EXPECT_FALSE(app->get_transition().isTransfering());
    // That tick's play still happened; after it, nothing moves while the
    // main menu is up.
    EXPECT_NEAR(g->get_scroll(), -32.8, 1e-9);
    const double x = g->get_ply()->get_x();
    tick(30);
    EXPECT_EQ(app->get_state(), STATE_MENU);
    EXPECT_EQ(game(), g) << "the same game, kept";
    EXPECT_NEAR(g->get_scroll(), -32.8, 1e-9);
    EXPECT_EQ(g->get_ply()->get_x(), x);
    app.reset();
  }
}

TEST_F(AppPlay, InTheEditorClicksPutABlockAndThePlayerUnderThePointerAfterTheViewHasScrolled) {
  std::srand(5);
  start();
  tick(300);
  press_and_release_before_tick(ALLEGRO_KEY_F1);
  ASSERT_TRUE(game()->is_edit_mode());
  const double scroll = game()->get_scroll();
  EXPECT_NEAR(scroll, -240.0, 1e-6);
  frame();
  EXPECT_EQ(pixel(picture(), 320, 20), kBlue) << "editing turns the background blue";

  click_at(200, 150, 1);
  const int camera_x = static_cast<int>(scroll);
  Obstacle* block = game()->get_level()->get_obst((200 - camera_x) / 32, (150 - 52) / 32);
  ASSERT_NE(block, nullptr) << "at level " << 200 - camera_x << ", 98";
  frame();
  EXPECT_EQ(pixel(picture(), 200, 150), rgba_of(block->get_color())) << "the block is under the pointer";
  EXPECT_EQ(pixel(backbuffer(), 200, 150), rgba_of(block->get_color()));

  click_at(300, 200, 2);
  Player* p = game()->get_ply();
  EXPECT_EQ(p->get_x(), 300.0 - camera_x);
  EXPECT_EQ(p->get_y(), 200.0 - 52);
  frame();
  EXPECT_TRUE(green_near(picture(), 300, 200)) << "the player's corner is under the pointer";
  EXPECT_TRUE(green_near(picture(), 348, 236)) << "its right edge";
  EXPECT_EQ(game()->get_scroll(), scroll) << "the view stands still while editing";
}

}  // namespace
