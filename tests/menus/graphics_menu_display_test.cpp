/*
 * Drives the graphics menu by key presses and by direct calls to its button handlers, and checks
 * its layout, its focus moves and what it asks of the application. The choice of mode is held in
 * the menu at first: fun_fullscreen flips it together with the label, and fun_ok or fun_submit
 * writes it to settings and the display. Leaving the menu shows up as a state and a menu id in
 * app.
 */
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "menus/OptionsGraphicsMenu.h"

#include "support/traits.h"

using GraphicsMenuTest = MenuTest;

TEST_F(GraphicsMenuTest, ButtonsFollowTheLayoutWithOkFocused) {
  struct Layout {
    int id, x, y, w, h;
    const char* label;
  };
  const Layout layout[] = {
      {1, 210, 20, 140, 35, "Fullscreen"}, {2, 210, 110, 140, 35, "OK"}, {3, 20, 160, 140, 35, "Back"}};
  OptionsGraphicsMenu menu(psys.get());
  EXPECT_EQ(menu.get_panel().get_w(), 432);
  EXPECT_EQ(menu.get_panel().get_h(), 243);
  EXPECT_STREQ(menu.get_panel().get_title(), "Graphics Menu");
  for (const Layout& l : layout) {
    IButton* b = menu.get_button(l.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->get_x(), l.x);
    EXPECT_EQ(b->get_y(), l.y);
    EXPECT_EQ(b->get_w(), l.w);
    EXPECT_EQ(b->get_h(), l.h);
    EXPECT_STREQ(b->get_label(), l.label);
  }
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_button(2));
  EXPECT_FALSE(menu.get_want_fullscreen());
}

TEST_F(GraphicsMenuTest, NeighboursLeadAroundTheThreeButtons) {
  OptionsGraphicsMenu menu(psys.get());
  settle(menu);
  struct Step {
    int key;
    int lands_on;
  };
  // From OK: Up to Fullscreen, Up to Back, Right to OK, Left to Back, Down stays, Up to OK, Down to Back.
  const Step walk[] = {{ALLEGRO_KEY_UP, 1},   {ALLEGRO_KEY_UP, 3},    {ALLEGRO_KEY_RIGHT, 2}, {ALLEGRO_KEY_LEFT, 3},
                       {ALLEGRO_KEY_DOWN, 3}, {ALLEGRO_KEY_UP, 2},    {ALLEGRO_KEY_DOWN, 3},  {ALLEGRO_KEY_UP, 2},
                       {ALLEGRO_KEY_UP, 1},   {ALLEGRO_KEY_DOWN, 2}};
  // The steps form one chain, each starting where the last one landed, so changing a step shifts
  // those after it.
  for (const Step& s : walk) {
    press_key_for_one_tick(menu, s.key);
    EXPECT_EQ(menu.get_panel().get_used_but()->get_id(), s.lands_on);
  }
  EXPECT_EQ(app->get_state(), STATE_NEW_GAME);
}

TEST_F_WITH(testsupport::kWindowManager, GraphicsMenuTest, OkAppliesThePendingChoiceWhichStartsAsWindowed) {
  // Settings say fullscreen, yet the new menu holds windowed as its choice, so OK without a toggle
  // switches fullscreen off.
  settings.set_fullscreen(true);
  OptionsGraphicsMenu menu(psys.get());
  al_set_target_backbuffer(testsupport::test_display());
  menu.fun_ok();
  EXPECT_FALSE(settings.get_fullscreen());
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_EQ(app->get_menu_id(), MENU_OPTIONS);

  menu.fun_fullscreen();
  // The label names the mode the next press would choose, so it reads Windowed while fullscreen is
  // pending.
  EXPECT_STREQ(menu.get_button(1)->get_label(), "Windowed");
  menu.fun_ok();
  EXPECT_TRUE(settings.get_fullscreen());
  EXPECT_TRUE(al_get_display_flags(testsupport::test_display()) & ALLEGRO_FULLSCREEN_WINDOW);

  menu.fun_fullscreen();
  EXPECT_STREQ(menu.get_button(1)->get_label(), "Fullscreen");
  menu.fun_submit();
  EXPECT_FALSE(settings.get_fullscreen());
  EXPECT_FALSE(al_get_display_flags(testsupport::test_display()) & ALLEGRO_FULLSCREEN_WINDOW);
}

TEST_F(GraphicsMenuTest, BackAndTheQuitKeyLeaveWithoutChangingTheMode) {
  OptionsGraphicsMenu menu(psys.get());
  settle(menu);
  press_key_for_one_tick(menu, ALLEGRO_KEY_DOWN);
  press_key_for_one_tick(menu, ALLEGRO_KEY_ENTER);
  EXPECT_EQ(app->get_menu_id(), MENU_OPTIONS);
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_FALSE(settings.get_fullscreen());

  // The state is already STATE_MENU_OPEN from the first half, so the change of menu id from
  // MENU_OPTIONS to MENU_MAIN is what shows that the quit key worked.
  OptionsGraphicsMenu again(psys.get());
  settle(again);
  press_key_for_one_tick(again, ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(app->get_menu_id(), MENU_MAIN);
  EXPECT_FALSE(settings.get_fullscreen());
}
