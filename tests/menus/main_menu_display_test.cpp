#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <allegro5/allegro_font.h>

#include "menu_fixture.h"
#include "menus/DialogMenu.h"
#include "menus/mainMenu.h"
#include "media/resources.h"

#include "support/traits.h"

using testsupport::pixel;
class MainMenuTest : public MenuTest {
 protected:
  // Focuses the button with this id, its particles settled first, and
  // activates it with Action 1 (S) as a player would.
  void activate(MainMenu& menu, int id) {
    settle(menu);
    menu.get_panel().set_used_but(menu.get_button(id));
    press_key_for_one_tick(menu, ALLEGRO_KEY_S);
  }
};

namespace {

struct ButtonLayout {
  int id;
  int x, y, w, h;
  const char* label;
  // Ids of the neighbours up, left, right and down; 0 for none.
  int up, left, right, down;
};

const ButtonLayout main_layout[] = {
    {1, 0, 50, 320, 35, "Continue Game", 0, 0, 6, 2},
    {2, 0, 100, 150, 35, "Keyboard", 1, 0, 3, 4},
    {3, 170, 100, 150, 35, "Joystick", 1, 2, 0, 4},
    {4, 0, 150, 320, 35, "Help (F1)", 2, 0, 0, 5},
    {5, 0, 200, 320, 35, "Quit (ESC)", 4, 0, 0, 0},
    {6, 340, 50, 150, 35, "Fullscreen (F4)", 0, 1, 0, 0},
};

const int direction_keys[4] = {ALLEGRO_KEY_UP, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_DOWN};

// The help dialog holds exactly these lines, every one inside the box with
// its margins; the box and its OK button lie on the 640x360 screen, OK below
// the last line.
void expect_help_shows(DialogMenu* help, const std::vector<std::string>& lines) {
  std::string want;
  for (const std::string& l : lines) want += (want.empty() ? "" : "\n") + l;
  EXPECT_EQ(std::string(help->get_text()), want);
  EXPECT_EQ(help->get_line_count(), static_cast<int>(lines.size()));
  ALLEGRO_FONT* font = ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
  Interactive& box = help->get_panel();
  for (const std::string& l : lines) EXPECT_LE(al_get_text_width(font, l.c_str()) + 20, box.get_w()) << l;
  EXPECT_GE(box.get_x(), 0);
  EXPECT_GE(box.get_y(), 0);
  EXPECT_LE(box.get_x() + box.get_w(), 640);
  EXPECT_LE(box.get_y() + box.get_h(), 360);
  IButton* ok = help->get_ok();
  EXPECT_GE(ok->get_y(), 40 + static_cast<int>(lines.size()) * al_get_font_line_height(font));
  EXPECT_LE(ok->get_y() + ok->get_h(), box.get_h());
}

}  // namespace

TEST_F(MainMenuTest, ButtonsSitWhereTheLayoutPutsThemAndContinueStartsFocused) {
  MainMenu menu(psys.get(), am);
  Interactive& panel = menu.get_panel();
  EXPECT_EQ(panel.get_x(), 130);
  EXPECT_EQ(panel.get_y(), 40);
  EXPECT_EQ(panel.get_w(), 320);
  EXPECT_EQ(panel.get_h(), 180);
  EXPECT_STREQ(panel.get_title(), "Main Menu");
  for (const ButtonLayout& b : main_layout) {
    SCOPED_TRACE(b.label);
    IButton* button = menu.get_button(b.id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->get_id(), b.id);
    EXPECT_EQ(button->get_x(), b.x);
    EXPECT_EQ(button->get_y(), b.y);
    EXPECT_EQ(button->get_w(), b.w);
    EXPECT_EQ(button->get_h(), b.h);
    EXPECT_STREQ(button->get_label(), b.label);
    EXPECT_EQ(button->is_focused(), b.id == 1);
  }
  EXPECT_EQ(panel.get_used_but(), menu.get_button(1));
  // No joystick is plugged in: the button is greyed, nothing else.
  EXPECT_TRUE(menu.get_button(3)->is_disabled());
  EXPECT_FALSE(menu.get_button(2)->is_disabled());
}

TEST_F(MainMenuTest, EachDirectionLeadsToTheNeighbourOfTheTableOrNowhere) {
  MainMenu menu(psys.get(), am);
  Interactive& panel = menu.get_panel();
  settle(menu);
  for (const ButtonLayout& b : main_layout) {
    const int expected[4] = {b.up, b.left, b.right, b.down};
    for (int d = 0; d < 4; ++d) {
      SCOPED_TRACE(std::string(b.label) + " direction " + std::to_string(d));
      panel.set_used_but(menu.get_button(b.id));
      press_key_for_one_tick(menu, direction_keys[d]);
      const int landed = panel.get_used_but()->get_id();
      EXPECT_EQ(landed, expected[d] ? expected[d] : b.id);
      EXPECT_EQ(app->get_state(), STATE_NEW_GAME) << "navigation must not activate anything";
    }
  }
}

TEST_F(MainMenuTest, PluggedJoystickLeavesTheJoystickButtonEnabled) {
  joysticks.plug();
  MainMenu menu(psys.get(), am);
  EXPECT_FALSE(menu.get_button(3)->is_disabled());
  EXPECT_EQ(am.get_num_joys(), 1);
}

TEST_F(MainMenuTest, FullscreenLabelNamesTheModeTheButtonSwitchesTo) {
  settings.set_fullscreen(true);
  MainMenu fullscreen_menu(psys.get(), am);
  EXPECT_STREQ(fullscreen_menu.get_button(6)->get_label(), "Windowed (F3)");
}

struct Activation {
  const char* name;
  int id;
  APP_STATE state;
  APP_MENU_ID menu;
  bool fading;
};
// Printed by its name, so that test listings read the same in every build.
void PrintTo(const Activation& a, std::ostream* os) { *os << a.name; }

class MainMenuActivation : public MenuTest, public ::testing::WithParamInterface<Activation> {};

TEST_P(MainMenuActivation, PlacesItsRequestWithTheApplication) {
  const Activation& a = GetParam();
  MainMenu menu(psys.get(), am);
  settle(menu);
  menu.get_panel().set_used_but(menu.get_button(a.id));
  key_down(ALLEGRO_KEY_S);
  run_tick(menu);
  EXPECT_EQ(app->get_state(), a.state);
  EXPECT_EQ(app->get_menu_id(), a.menu);
  EXPECT_EQ(app->get_transition().isTransfering(), a.fading);
  EXPECT_EQ(menu.get_dialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    MainMenu, MainMenuActivation,
    ::testing::Values(Activation{"ContinueStartsAFreshGameWithAFade", 1, STATE_NEW_GAME, MENU_MAIN, true},
                      Activation{"KeyboardAsksForTheKeyboardMenu", 2, STATE_MENU_OPEN, MENU_KEYBOARD, false},
                      Activation{"QuitEnds", 5, STATE_QUIT, MENU_MAIN, false}),
    [](const ::testing::TestParamInfo<Activation>& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, QuitKeyQuitsEvenOnTheTickAButtonWasActivated) {
  MainMenu menu(psys.get(), am);
  settle(menu);
  menu.get_panel().set_used_but(menu.get_button(2));
  key_down(ALLEGRO_KEY_S);
  key_down(ALLEGRO_KEY_ESCAPE);
  run_tick(menu);
  EXPECT_EQ(app->get_state(), STATE_QUIT);
}

TEST_F(MainMenuTest, JoystickButtonWithAJoystickAsksForTheJoystickMenu) {
  joysticks.plug();
  MainMenu menu(psys.get(), am);
  activate(menu, 3);
  EXPECT_EQ(app->get_state(), STATE_MENU_OPEN);
  EXPECT_EQ(app->get_menu_id(), MENU_JOYSTICK);
  EXPECT_EQ(menu.get_dialog(), nullptr);
}

TEST_F(MainMenuTest, JoystickButtonWithoutJoystickOpensAMessageThatTheQuitKeyOnlyCloses) {
  MainMenu menu(psys.get(), am);
  activate(menu, 3);
  DialogMenu* dialog = menu.get_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->get_text(), "No joystick plugged in.");
  EXPECT_EQ(dialog->get_cancel(), nullptr);
  EXPECT_EQ(IPartSystem::topInteract, &dialog->get_panel());
  EXPECT_EQ(app->get_state(), STATE_NEW_GAME);

  press_key_for_one_tick(menu, ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(menu.get_dialog(), nullptr);
  EXPECT_EQ(IPartSystem::topInteract, &menu.get_panel());
  EXPECT_NE(app->get_state(), STATE_QUIT) << "the quit key only answers the dialog";

  // The menu is back in charge: now the quit key quits.
  press_key_for_one_tick(menu, ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(app->get_state(), STATE_QUIT);
}

TEST_F(MainMenuTest, HelpShowsTheControlsInADialogAndTheMenuStays) {
  MainMenu menu(psys.get(), am);
  activate(menu, 4);
  DialogMenu* dialog = menu.get_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(std::string(dialog->get_text()), MainMenu::controls_text(kb));
  EXPECT_EQ(dialog->get_cancel(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_NEW_GAME) << "Help must not end the program";
  EXPECT_STREQ(menu.get_button(4)->get_label(), "Help (F1)");

  // The dialog's panel is new and locked until the activating key is released,
  // which the tap already did: OK answers at once.
  press_key_for_one_tick(menu, ALLEGRO_KEY_ENTER);
  EXPECT_EQ(menu.get_dialog(), nullptr);
  EXPECT_EQ(app->get_state(), STATE_NEW_GAME);
  EXPECT_EQ(menu.get_panel().get_used_but(), menu.get_button(4));
}

TEST_F(MainMenuTest, HelpTeachesPlayWithTheKeysAsBoundAndFitsInsideTheScreen) {
  // A player who moved everything: one key for some slots, two for others.
  kb.set_key(KEY_LEFT, ALLEGRO_KEY_A, ALLEGRO_KEY_A);
  kb.set_key(KEY_RIGHT, ALLEGRO_KEY_D, ALLEGRO_KEY_PAD_6);
  kb.set_key(KEY_UP, ALLEGRO_KEY_W, ALLEGRO_KEY_W);
  kb.set_key(KEY_A, ALLEGRO_KEY_K, ALLEGRO_KEY_SPACE);
  kb.set_key(KEY_SELECT, ALLEGRO_KEY_M, ALLEGRO_KEY_BACKSPACE);
  kb.set_key(KEY_QUIT, ALLEGRO_KEY_Q, ALLEGRO_KEY_ESCAPE);
  auto name = [](int code) { return std::string(al_keycode_to_name(code)); };
  const std::vector<std::string> lines = {
      "Run left: " + name(ALLEGRO_KEY_A),
      "Run right: " + name(ALLEGRO_KEY_D) + " or " + name(ALLEGRO_KEY_PAD_6),
      "Jump: " + name(ALLEGRO_KEY_W) + ", or Action 1: " + name(ALLEGRO_KEY_K) + " or " + name(ALLEGRO_KEY_SPACE),
      "Grey blocks carry you and crumble, blue ones shrink you,",
      "green ones make you jump higher, red ones only mark the way.",
      "F1: editor. Left click adds a block, right click puts you there.",
      "Menu: " + name(ALLEGRO_KEY_M) + " or " + name(ALLEGRO_KEY_BACKSPACE) + "    Full screen: F4    Window: F3",
      "Quit: " + name(ALLEGRO_KEY_Q) + " or " + name(ALLEGRO_KEY_ESCAPE),
  };
  MainMenu menu(psys.get(), am);
  menu.fun_help(am, kb);
  DialogMenu* help = menu.get_dialog();
  ASSERT_NE(help, nullptr);
  expect_help_shows(help, lines);
  ASSERT_EQ(help->get_line_count(), 8);
  ALLEGRO_FONT* font = ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
  Interactive& box = help->get_panel();
  IButton* ok = help->get_ok();
  EXPECT_GE(ok->get_x(), 0);
  EXPECT_LE(ok->get_x() + ok->get_w(), box.get_w());
  // Drawn, each line has its own row of text in the box.
  draw(menu);
  const int lh = al_get_font_line_height(font);
  for (int i = 0; i < 8; i++) {
    int dark = 0;
    for (int y = box.get_y() + 40 + i * lh; y < box.get_y() + 40 + (i + 1) * lh; y++)
      for (int x = box.get_x() + 10; x < box.get_x() + box.get_w() - 10; x++) {
        const testsupport::Rgba c = pixel(picture, x, y);
        dark += c.r + c.g + c.b < 150;
      }
    EXPECT_GT(dark, 20) << "line " << i;
  }
}

// With a pad connected, Help names the newest pad's inputs after the keys of
// running, jumping and the menu, as the joystick menu names them, and the box
// still holds every line and fits the 640x360 screen.
struct PadHelpCase {
  const char* name;
  std::vector<std::string> sticks, buttons;
  // Rebinds the newest pad as a player would in the joystick menu.
  void (*rebind)(Joystick& pad);
  // What follows "; pad: " on the lines of running left and right, jumping
  // and the menu.
  const char *left, *right, *jump, *menu;
  // Pads plugged before the named one, which is the newest.
  int older_pads;
};

void PrintTo(const PadHelpCase& c, std::ostream* os) { *os << c.name; }

class HelpWithAPad : public MainMenuTest, public ::testing::WithParamInterface<PadHelpCase> {};

const std::vector<std::string> kSticks = {"Stick 0", "Stick 1"};
const std::vector<std::string> kButtons = testsupport::FakeJoysticks::default_button_names();

TEST_P(HelpWithAPad, NamesThePadsInputsAndEveryLineFitsTheBox) {
  const PadHelpCase& c = GetParam();
  for (int i = 0; i < c.older_pads; i++) joysticks.plug({"Other 0"}, {"Other button"});
  joysticks.plug(c.sticks, c.buttons);
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), c.older_pads + 1);
  if (c.rebind) c.rebind(*am.get_joy(0));

  auto name = [](int code) { return std::string(al_keycode_to_name(code)); };
  const std::vector<std::string> lines = {
      "Run left: " + name(ALLEGRO_KEY_LEFT) + " or " + name(ALLEGRO_KEY_PAD_4) + "; pad: " + c.left,
      "Run right: " + name(ALLEGRO_KEY_RIGHT) + " or " + name(ALLEGRO_KEY_PAD_6) + "; pad: " + c.right,
      "Jump: " + name(ALLEGRO_KEY_UP) + " or " + name(ALLEGRO_KEY_PAD_8) + ", or Action 1: " + name(ALLEGRO_KEY_S) +
          " or " + name(ALLEGRO_KEY_I) + "; pad: " + c.jump,
      "Grey blocks carry you and crumble, blue ones shrink you,",
      "green ones make you jump higher, red ones only mark the way.",
      "F1: editor. Left click adds a block, right click puts you there.",
      "Menu: " + name(ALLEGRO_KEY_TAB) + " or " + name(ALLEGRO_KEY_BACKSPACE) + "; pad: " + c.menu +
          "    Full screen: F4    Window: F3",
      "Quit: " + name(ALLEGRO_KEY_ESCAPE),
  };
  MainMenu menu(psys.get(), am);
  activate(menu, 4);
  DialogMenu* help = menu.get_dialog();
  ASSERT_NE(help, nullptr);
  expect_help_shows(help, lines);
  ASSERT_EQ(help->get_line_count(), 8);
  ALLEGRO_FONT* font = ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
  Interactive& box = help->get_panel();

  // Drawn, the text keeps to the box: no dark text pixel in the box's
  // 10-pixel margins at the sides of the lines, nor outside the box.
  draw(menu);
  const int lh = al_get_font_line_height(font);
  const int top = box.get_y() + 40, bottom = top + 8 * lh;
  auto dark = [&](int x0, int x1) {
    int n = 0;
    for (int y = top; y < bottom; y++)
      for (int x = x0; x < x1; x++) {
        const testsupport::Rgba p = pixel(picture, x, y);
        n += p.r + p.g + p.b < 150;
      }
    return n;
  };
  EXPECT_GT(dark(box.get_x() + 10, box.get_x() + box.get_w() - 10), 200) << "the lines are drawn";
  EXPECT_EQ(dark(box.get_x() + box.get_w() - 8, box.get_x() + box.get_w() - 1), 0) << "the right margin";
  EXPECT_EQ(dark(box.get_x() + 1, box.get_x() + 8), 0) << "the left margin";
}

INSTANTIATE_TEST_SUITE_P(
    MainMenuTest, HelpWithAPad,
    ::testing::Values(
        PadHelpCase{"DefaultBindings", kSticks, kButtons, nullptr, "Stick 0 left", "Stick 0 right",
                    "Stick 0 up or Button 0", "Button 8", 0},
        PadHelpCase{"ReboundToOtherButtonsAndSticks", kSticks, kButtons,
                    [](Joystick& pad) {
                      pad.set_joy(JOY_LEFT, 4);
                      pad.set_axis(JOY_RIGHT, 1, 0, true);
                      pad.set_joy(JOY_UP, 3);
                      pad.set_axis(JOY_A, 1, 1, true);
                      pad.set_joy(JOY_SELECT, 11);
                    },
                    "Button 4", "Stick 1 right", "Button 3 or Stick 1 down", "Button 11", 0},
        // Jump on one button for both slots: named once.
        PadHelpCase{"OneInputForBothJumps", kSticks, kButtons,
                    [](Joystick& pad) {
                      pad.set_joy(JOY_UP, 2);
                      pad.set_joy(JOY_A, 2);
                    },
                    "Stick 0 left", "Stick 0 right", "Button 2", "Button 8", 0},
        // A pad with long names of its own, and a binding it has no input for.
        PadHelpCase{"LongNames",
                    {"Left Thumbstick", "Right Thumbstick"},
                    {"South", "East", "West", "North", "Left Shoulder", "Right Shoulder", "Left Trigger",
                     "Right Trigger", "Select", "Start"},
                    [](Joystick& pad) { pad.set_joy(JOY_SELECT, 8); pad.set_joy(JOY_A, 12); },
                    "Left Thumbstick left", "Left Thumbstick right", "Left Thumbstick up or (none)", "Select", 0},
        // The joystick menu edits the newest pad, and Help names it.
        PadHelpCase{"TheNewestOfTwoPads", kSticks, kButtons, nullptr, "Stick 0 left", "Stick 0 right",
                    "Stick 0 up or Button 0", "Button 8", 1}),
    [](const ::testing::TestParamInfo<PadHelpCase>& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, HelpDialogFitsOnTheLogicalScreen) {
  MainMenu menu(psys.get(), am);
  menu.fun_help(am, kb);
  Interactive& box = menu.get_dialog()->get_panel();
  EXPECT_GE(box.get_x(), 0);
  EXPECT_LE(box.get_x() + box.get_w(), 640);
  draw(menu);
  // The white box with its green tint is drawn over the background.
  testsupport::Rgba inside = pixel(picture, box.get_x() + 5, box.get_y() + 60);
  EXPECT_GT(inside.r, 150);
  EXPECT_GT(inside.g, 180);
}

TEST_F_WITH(testsupport::kWindowManager, MainMenuTest, FullscreenButtonTwiceRestoresLabelAndMode) {
  MainMenu menu(psys.get(), am);
  al_set_target_backbuffer(testsupport::test_display());
  menu.fun_fullscreen();
  EXPECT_TRUE(settings.get_fullscreen());
  EXPECT_STREQ(menu.get_button(6)->get_label(), "Windowed (F3)");
  EXPECT_TRUE(al_get_display_flags(testsupport::test_display()) & ALLEGRO_FULLSCREEN_WINDOW);
  menu.fun_fullscreen();
  EXPECT_FALSE(settings.get_fullscreen());
  EXPECT_STREQ(menu.get_button(6)->get_label(), "Fullscreen (F4)");
  EXPECT_FALSE(al_get_display_flags(testsupport::test_display()) & ALLEGRO_FULLSCREEN_WINDOW);
  EXPECT_EQ(al_get_display_width(testsupport::test_display()), 640);
}

TEST_F(MainMenuTest, DeletedThroughTheBaseWithItsDialogOpenTheStackUnwinds) {
  RootMenu* menu = new MainMenu(psys.get(), am);
  static_cast<MainMenu*>(menu)->fun_help(am, kb);
  EXPECT_NE(IPartSystem::topInteract, &menu->get_panel());
  delete menu;
  // The sanitizer build reports the dialog if the menu left it behind.
  EXPECT_EQ(IPartSystem::topInteract, nullptr);
}
