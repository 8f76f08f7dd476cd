/*
 * Checks a DialogMenu from three sides: the box it computes from its text, the answer it gives to
 * key presses, and the pixels it draws. The sizing and answer tests are parameterised, and the
 * name in a case becomes part of the test name. Dialogs are built at the same requested place, so
 * the expected numbers share x0 = 56 and w0 = 320. An answer test goes from key events through
 * run_tick to done() and get_choice(), and the choice equals the id of the button it stands for.
 */
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "menu_fixture.h"
#include "media/resources.h"
#include "menus/DialogMenu.h"

using testsupport::pixel;
using DialogTest = MenuTest;

namespace {

struct WidthCase {
  const char* name;
  const char* text;
  bool two_buttons;
};
// Printed by its name, so that test listings read the same in every build.
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

const char* const long_text = "Warning: Same key used for more than one action. Use these settings?";

class DialogWidth : public MenuTest, public ::testing::WithParamInterface<WidthCase> {};

// Requested: centred on (216, 121), 320 wide, so x0 = 56 and w0 = 320.
TEST_P(DialogWidth, FitsTheTextPlusMarginsAndGrowsToTheRightUpToTheMinimum) {
  const WidthCase& c = GetParam();
  DialogMenu dialog(psys.get(), c.text, c.two_buttons, 216, 121, 320);
  Interactive& panel = dialog.get_panel();
  // Measured with the game font, so the expected width follows the font file; this holds only
  // while the dialog sets its text in the same font and size.
  ALLEGRO_FONT* font = ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
  const int tw = al_get_text_width(font, c.text);
  const int min_w = c.two_buttons ? 200 : 180;
  // The left edge comes from the text width alone. A text 100 wide gives 56 + 240 / 2 = 176, and
  // raising the box to min_w leaves that edge where it is.
  const int left = 56 + (320 + 20 - tw) / 2;

  EXPECT_EQ(panel.get_x(), left);
  EXPECT_EQ(panel.get_w(), tw + 20 < min_w ? min_w : tw + 20);
  EXPECT_EQ(panel.get_y(), 31);
  EXPECT_EQ(panel.get_h(), 180);
  EXPECT_STREQ(panel.get_title(), "?!");

  const int half = panel.get_w() / 2;
  IButton* ok = dialog.get_ok();
  EXPECT_STREQ(ok->get_label(), "OK");
  EXPECT_EQ(ok->get_id(), 2);
  EXPECT_EQ(ok->get_y(), 135);
  EXPECT_EQ(ok->get_h(), 35);
  EXPECT_EQ(panel.get_used_but(), ok);
  if (c.two_buttons) {
    // The pair leaves a gap of 10 around the middle: at the minimum width of 200, OK spans 35 to
    // 95 and Cancel 105 to 195.
    EXPECT_EQ(ok->get_x(), half - 65);
    EXPECT_EQ(ok->get_w(), 60);
    IButton* cancel = dialog.get_cancel();
    ASSERT_NE(cancel, nullptr);
    EXPECT_STREQ(cancel->get_label(), "Cancel");
    EXPECT_EQ(cancel->get_id(), 1);
    EXPECT_EQ(cancel->get_x(), half + 5);
    EXPECT_EQ(cancel->get_w(), 90);
  } else {
    EXPECT_EQ(ok->get_x(), half - 80);
    EXPECT_EQ(ok->get_w(), 160);
    EXPECT_EQ(dialog.get_cancel(), nullptr);
  }
}

// gtest needs the generated names to be unique within the suite and made of letters, digits or
// underscores, so a new case must keep its name to that.
INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogWidth,
    ::testing::Values(WidthCase{"EmptyTwoButtons", "", true}, WidthCase{"EmptyOneButton", "", false},
                      WidthCase{"ShortTwoButtons", "Quit game?", true},
                      WidthCase{"ShortOneButton", "No joystick plugged in.", false},
                      WidthCase{"LongTwoButtons", long_text, true}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, ShortTextSitsRightOfTheRequestedCentreAndLongTextWidensSymmetrically) {
  DialogMenu short_box(psys.get(), "", true, 216, 121, 320);
  // Empty text: the left edge moves to 56 + 340 / 2 and the box grows right from there.
  EXPECT_EQ(short_box.get_panel().get_x(), 226);
  EXPECT_EQ(short_box.get_panel().get_w(), 200);

  // Whatever the text, a fitted box is centred on x0 + w0 / 2 + 20 = 236.
  for (const char* text : {long_text, "F1 editor, F3 window, F4 full screen, Tab menu, Escape quit"}) {
    DialogMenu box(psys.get(), text, true, 216, 121, 320);
    Interactive& p = box.get_panel();
    EXPECT_LE(std::abs(p.get_x() + p.get_w() / 2 - 236), 1) << text;
  }
  DialogMenu long_box(psys.get(), long_text, true, 216, 121, 320);
  EXPECT_GT(long_box.get_panel().get_w(), 320);
}

struct Answer {
  const char* name;
  // Keys pressed together on one tick after the dialog settled.
  int keys[2];
  bool move_to_cancel;
  int choice;
};
void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class DialogAnswer : public MenuTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(DialogAnswer, IsReadFromTheActivatedButtonAndTheQuitKeyAlwaysCancels) {
  const Answer& a = GetParam();
  DialogMenu dialog(psys.get(), "Quit game?", true, 216, 121, 320);
  settle(dialog);
  if (a.move_to_cancel) press_key_for_one_tick(dialog, ALLEGRO_KEY_RIGHT);
  EXPECT_FALSE(dialog.done());
  // Both keys go down before the one tick that reads them, so the last case tests which one wins:
  // OK alone would give 2, with the quit key it is 1.
  for (int k : a.keys)
    if (k) key_down(k);
  run_tick(dialog);
  EXPECT_TRUE(dialog.done());
  EXPECT_EQ(dialog.get_choice(), a.choice);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogAnswer,
    ::testing::Values(Answer{"OkIsFocusedFirst", {ALLEGRO_KEY_ENTER, 0}, false, 2},
                      Answer{"CancelAfterMovingRight", {ALLEGRO_KEY_ENTER, 0}, true, 1},
                      Answer{"QuitKey", {ALLEGRO_KEY_ESCAPE, 0}, false, 1},
                      Answer{"QuitKeyWithOkOnTheSameTick", {ALLEGRO_KEY_ENTER, ALLEGRO_KEY_ESCAPE}, false, 1}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, NavigationAndTheInputLockDoNotAnswer) {
  DialogMenu dialog(psys.get(), "Quit game?", true, 216, 121, 320);
  // A key still held from the screen before falls into the new panel's lock.
  key_down(ALLEGRO_KEY_ENTER);
  for (int i = 0; i < 21; ++i) run_tick(dialog);
  EXPECT_FALSE(dialog.done());
  key_up(ALLEGRO_KEY_ENTER);
  run_tick(dialog);
  // Right moves to Cancel, the first Left returns to OK and the second has nowhere to go, so the
  // focus ends on OK.
  press_key_for_one_tick(dialog, ALLEGRO_KEY_RIGHT);
  press_key_for_one_tick(dialog, ALLEGRO_KEY_LEFT);
  press_key_for_one_tick(dialog, ALLEGRO_KEY_LEFT);
  EXPECT_FALSE(dialog.done());
  EXPECT_EQ(dialog.get_panel().get_used_but(), dialog.get_ok());
}

TEST_F(DialogTest, DrawsATintedWhiteBoxWithTheTextOverWhatIsBelow) {
  DialogMenu dialog(psys.get(), "Quit game?", true, 216, 121, 320);
  draw(dialog);
  Interactive& p = dialog.get_panel();
  // Inside, away from text and buttons: white with the translucent green over it.
  testsupport::Rgba inside = pixel(picture, p.get_x() + 4, p.get_y() + 100);
  // Blending at 100 / 255 over white: red 255 - 60 = 195, green 255 - 37 = 218, blue 255 - 100 =
  // 155, with 3 allowed for rounding.
  EXPECT_NEAR(inside.r, 255 - 155 * 100 / 255, 3);
  EXPECT_NEAR(inside.g, 255 - 96 * 100 / 255, 3);
  EXPECT_NEAR(inside.b, 255 - 255 * 100 / 255, 3);
  // Outside the box the picture is untouched.
  testsupport::Rgba outside = pixel(picture, p.get_x() - 3, p.get_y() + 100);
  EXPECT_EQ(outside.r + outside.g + outside.b, 0);
  // The message is drawn in black somewhere on its line.
  int dark = 0;
  for (int x = p.get_x() + 10; x < p.get_x() + p.get_w() - 10; ++x) {
    testsupport::Rgba c = pixel(picture, x, p.get_y() + 47);
    // The tinted box adds up to about 568, far above 120, so the background does not count as
    // text.
    if (c.r + c.g + c.b < 120) ++dark;
  }
  if (dark == 0) testsupport::save_picture(picture, "dialog_text");
  EXPECT_GT(dark, 0);
}

}  // namespace
