// What reaches the screen from the real Application: the colours of its
// picture as drawn, translucent areas included, in a window and full screen,
// and the wipe's mix of the old and the new picture.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "menus/DialogMenu.h"
#include "menus/OptionsKeyboardMenu.h"
#include "menus/mainMenu.h"
#include "support/app_fixture.h"
#include "support/pictures.h"
#include "support/traits.h"

namespace {

using testsupport::over;
using testsupport::pixel;
using testsupport::Rgba;
using testsupport::same_rgb;

using testsupport::kBand;
using testsupport::kCyan;
using testsupport::kWhite;
const Rgba kDialogBody{100, 159, 0, 100};

class ScreenColours : public testsupport::AppFixture {
 protected:
  // The logical pixel (x, y) as the screen shows it.
  Rgba on_screen(int x, int y) {
    int sx, sy;
    screen_point(x, y, sx, sy);
    return pixel(backbuffer(), sx, sy);
  }
  // Every pixel of the picture as the screen shows it, compared with the
  // picture's colours; returns how many differ by more than the tolerance.
  int screen_differs_from_picture(int tolerance) {
    std::vector<uint32_t> pic = testsupport::all_pixels(picture());
    if (pic.size() != 640u * 360u) {
      ADD_FAILURE() << "the picture could not be read back";
      return -1;
    }
    int differ = 0;
    for (int y = 0; y < 360; y += 3)
      for (int x = 0; x < 640; x += 3) {
        const uint32_t p = pic[y * 640 + x];
        const Rgba want{int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), 255};
        if (!same_rgb(on_screen(x, y), want, tolerance)) differ++;
      }
    return differ;
  }
  MainMenu* main_menu() { return dynamic_cast<MainMenu*>(app->get_menu()); }
};

TEST_F_WITH(testsupport::kWindowManager, ScreenColours, TheBandShowsAsDrawnInAWindowAtFullScreenAndBackInTheWindow) {
  start();
  tick_and_draw(30);
  ASSERT_EQ(app->get_state(), STATE_GAME);
  ASSERT_FALSE(app->get_transition().isTransfering());
  const Rgba band = over(kBand, kCyan);
  ASSERT_EQ(band, (Rgba{63, 255, 255, 255}));
  struct Stage {
    const char* name;
    std::function<void()> go;
    int scale;
  };
  const Stage stages[] = {
      {"window", [] {}, 1},
      {"after F4", [&] { switch_window(true); }, 3},
      {"after F3", [&] { switch_window(false); }, 1},
  };
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.name);
    s.go();
    tick_and_draw();
    ASSERT_EQ(app->get_scale(), s.scale);
    for (int x : {160, 320, 480}) {
      // The picture itself stays opaque where the band lies over it.
      EXPECT_EQ(pixel(picture(), x, 120), band) << "x " << x;
      EXPECT_TRUE(same_rgb(on_screen(x, 120), band, 2)) << "x " << x << ": " << on_screen(x, 120);
    }
    EXPECT_TRUE(same_rgb(on_screen(320, 20), kCyan, 0)) << on_screen(320, 20);
  }
}

// The screens with translucent areas, each reached the way a player reaches
// it: the picture as the game's blender draws it, and the screen showing
// exactly that picture.
TEST_F_WITH(testsupport::kWindowManager, ScreenColours, MenusDialogsAndCaptureFieldsShowThePicturesColours) {
  start();
  tick_and_draw(30);
  struct Screen {
    const char* name;
    std::function<void()> go;
  };
  const Screen screens[] = {
      {"main menu", [&] { press_key_for_one_tick(ALLEGRO_KEY_TAB); }},
      {"help", [&] {
         main_menu()->fun_help(app->get_actions(), app->get_keyboard());
         tick_and_draw();
       }},
      {"keyboard menu", [&] {
         app->set_menu(MENU_KEYBOARD);
         tick_and_draw(2);
       }},
      {"main menu at scale 3", [&] {
         app->set_menu(MENU_MAIN);
         tick_and_draw(2);
         switch_window(true);
         tick_and_draw();
       }},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    s.go();
    ASSERT_EQ(app->get_state(), STATE_MENU);
    EXPECT_EQ(screen_differs_from_picture(0), 0);

    // The same frame once more into a second picture under the game's own
    // blender: the colours, the glow's included, are the same pixel for pixel.
    ALLEGRO_BITMAP* plain = al_create_bitmap(640, 360);
    ASSERT_NE(plain, nullptr);
    al_set_target_bitmap(plain);
    al_clear_to_color(al_map_rgb(255, 255, 255));
    app->get_menu()->draw(app->get_ticks());
    std::vector<uint32_t> a = testsupport::all_pixels(picture()), b = testsupport::all_pixels(plain);
    ASSERT_EQ(a.size(), 640u * 360u) << "the picture could not be read back";
    ASSERT_EQ(b.size(), a.size()) << "the menu drawn plainly could not be read back";
    int differ = 0;
    for (size_t i = 0; i < a.size(); i++) differ += (a[i] & 0xffffff) != (b[i] & 0xffffff);
    EXPECT_EQ(differ, 0);
    al_destroy_bitmap(plain);
    al_set_target_backbuffer(display());
    frame();
  }
}

TEST_F_WITH(testsupport::kWindowManager, ScreenColours, TheHelpAndQuitDialogsBodiesShowTheirDrawnGreen) {
  start();
  tick_and_draw(30);
  const Rgba body = over(kDialogBody, kWhite);
  // The quit dialog goes straight onto the screen, over the game.
  press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
  ASSERT_NE(app->get_dialog(), nullptr);
  EXPECT_TRUE(same_rgb(on_screen(216, 131), body, 1)) << on_screen(216, 131);
  press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
  ASSERT_EQ(app->get_dialog(), nullptr);

  press_key_for_one_tick(ALLEGRO_KEY_TAB);
  main_menu()->fun_help(app->get_actions(), app->get_keyboard());
  // Two seconds for the glow to settle around OK, off the body.
  tick_and_draw(120);
  DialogMenu* help = main_menu()->get_dialog();
  ASSERT_NE(help, nullptr);
  // Left of the text's lines' ends, between the last line and OK.
  const int x = help->get_panel().get_x() + 12, y = help->get_panel().get_y() + help->get_ok()->get_y() - 10;
  EXPECT_TRUE(same_rgb(on_screen(x, y), body, 1)) << on_screen(x, y);
}

// Half-way through the opening wipe (from the white start picture to play),
// each row on screen is the mix of the wipe: f / 255 of the new picture over
// (255 - f) / 255 of the old one, f falling down the screen.
TEST_F_WITH(testsupport::kWindowManager, ScreenColours, AWipeHalfWayShowsItsMixOfTheTwoPicturesOnScreen) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full screen" : "window");
    start();
    if (full) {
      settings.set_fullscreen(true);
      app->fullscreen(true);
      al_flip_display();
    }
    // The wipe starts on the first tick and advances once a tick; each tick
    // reads the picture drawn by the frame before.
    tick_and_draw(8);
    ASSERT_TRUE(app->get_transition().isTransfering());
    const int alpha = 8 * 255 / 16;
    for (int y = 0; y < 360; y += 7) {
      // Column 320: nothing but the sky and the band lies there this early.
      const Rgba now = y >= 52 && y < 308 ? over(kBand, kCyan) : kCyan;
      const int f = std::min(255, alpha - 255 * y / 360);
      const Rgba want = f <= 0 ? kWhite : over(Rgba{now.r, now.g, now.b, f}, kWhite);
      EXPECT_TRUE(same_rgb(on_screen(320, y), want, 2)) << "row " << y << ", f " << f << ": " << on_screen(320, y)
                                                      << " for " << want;
    }
    app.reset();
    if (full) {
      settings.set_fullscreen(false);
      al_set_display_flag(display(), ALLEGRO_FULLSCREEN_WINDOW, false);
      ALLEGRO_TRANSFORM identity;
      al_identity_transform(&identity);
      al_use_transform(&identity);
    }
  }
}

}  // namespace
