/*
 * Drives the key and joystick capture fields of an Interactive panel through simulated input, then
 * checks their stored bindings, the result of each tick and the pixels they draw. A typical test
 * builds a panel, lets it settle, starts a capture with the space key and feeds one more input,
 * expecting the field's own id from the tick that takes it and 0 otherwise. Drawing tests read the
 * fixture's shared picture, so it is cleared between drawings that are compared. They also put a
 * second panel on top first, because the focused field of the top panel draws green dots that
 * would be counted as text. The fake joysticks take effect only once they are installed and
 * manage_joysticks() has run.
 */
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dots.h"
#include "gui/getfields.h"
#include "media/resources.h"
#include "gui_fixture.h"
#include "support/fake_joysticks.h"

using testsupport::pixel;
using testsupport::Rgba;
using CaptureFieldTest = GuiTest;

namespace {

// Fields are 207 x 35 at (180, 20) of a panel at the origin, as in the menus.
const int fx = 180, fy = 20, fw = 207, fh = 35;
// Where the value text starts.
const int vx = fx + fw + 15, vy = fy + 4;

// Demanding exactly zero in the other channels still accepts smoothed glyph edges, since red
// blended over black stays pure red. White or grey pixels match neither test, and nor do edges
// with a value of 100 or less.
bool reddish(const Rgba& p) { return p.r > 100 && p.g == 0 && p.b == 0; }
bool greenish(const Rgba& p) { return p.g > 100 && p.r == 0 && p.b == 0; }

// The font every panel registers and draws with.
ALLEGRO_FONT* menu_font() {
  // Registering comes before fetching, with the same path and size, so the widths measured in
  // these tests belong to the font that the panel draws with.
  ResourceManager::resMan->add_resource(kGameFontPath, FILE_FNT, true, kGameFontSize);
  return ResourceManager::resMan->get_fnt(kGameFontPath, kGameFontSize);
}

}  // namespace

// The key that opens a capture must be released before it could count as input. Only the later
// press of Q ends the capture: M, N becomes N, Q and the tick returns 3, the id given to
// add_getkey().
TEST_F(CaptureFieldTest, FreshInputStartsCaptureWithoutBeingCaptured) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "keys");
  IGetKey* f = panel.add_getkey(psys.get(), fx, fy, fw, fh, ALLEGRO_KEY_M, ALLEGRO_KEY_N, "Jump", 3);
  settle(panel);
  // The key is pressed without a release, unlike press_key_for_one_tick(), because the loop below
  // needs it held for 30 further ticks.
  key_down(ALLEGRO_KEY_SPACE);
  EXPECT_EQ(run_tick(panel), 0);
  EXPECT_TRUE(f->is_capturing());
  // Held on through the lock and past it, it is never taken as the new key.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(run_tick(panel), 0);
  EXPECT_TRUE(f->is_capturing());
  EXPECT_EQ(f->get_value1(), ALLEGRO_KEY_M);
  EXPECT_EQ(f->get_value2(), ALLEGRO_KEY_N);
  // The release gets a tick of its own, so the field sees no key held before Q goes down.
  key_up(ALLEGRO_KEY_SPACE);
  EXPECT_EQ(run_tick(panel), 0);
  key_down(ALLEGRO_KEY_Q);
  EXPECT_EQ(run_tick(panel), 3);
  EXPECT_FALSE(f->is_capturing());
  EXPECT_EQ(f->get_value1(), ALLEGRO_KEY_N);
  EXPECT_EQ(f->get_value2(), ALLEGRO_KEY_Q);
}

// A new key normally pushes out the older one: M, N with Q gives N, Q. Pressing a key that the
// field already holds puts it in both places, so M, N with M gives M, M. On a disabled field the
// first key stays and just the second is replaced, so Up, Pad 8 with W gives Up, W.
TEST_F(CaptureFieldTest, KeyCaptureKeepsTheTwoMostRecentDistinctKeys) {
  const struct {
    int first, second;
    bool disabled;
    int key, value1, value2;
  } cases[] = {
      {ALLEGRO_KEY_M, ALLEGRO_KEY_N, false, ALLEGRO_KEY_Q, ALLEGRO_KEY_N, ALLEGRO_KEY_Q},
      {ALLEGRO_KEY_M, ALLEGRO_KEY_N, false, ALLEGRO_KEY_M, ALLEGRO_KEY_M, ALLEGRO_KEY_M},
      {ALLEGRO_KEY_M, ALLEGRO_KEY_N, false, ALLEGRO_KEY_N, ALLEGRO_KEY_N, ALLEGRO_KEY_N},
      // Alternative direction keys and the select keys are captured, not obeyed.
      {ALLEGRO_KEY_M, ALLEGRO_KEY_N, false, ALLEGRO_KEY_PAD_8, ALLEGRO_KEY_N, ALLEGRO_KEY_PAD_8},
      {ALLEGRO_KEY_M, ALLEGRO_KEY_N, false, ALLEGRO_KEY_TAB, ALLEGRO_KEY_N, ALLEGRO_KEY_TAB},
      // A disabled field locks its first key.
      {ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_ESCAPE, true, ALLEGRO_KEY_ENTER, ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_ENTER},
      {ALLEGRO_KEY_UP, ALLEGRO_KEY_PAD_8, true, ALLEGRO_KEY_W, ALLEGRO_KEY_UP, ALLEGRO_KEY_W},
      {ALLEGRO_KEY_UP, ALLEGRO_KEY_PAD_8, true, ALLEGRO_KEY_PAD_8, ALLEGRO_KEY_UP, ALLEGRO_KEY_PAD_8},
  };
  for (const auto& c : cases) {
    Interactive panel(psys.get(), 0, 0, 640, 360, "keys");
    IGetKey* f = panel.add_getkey(psys.get(), fx, fy, fw, fh, c.first, c.second, "Jump", 3);
    // These codes differ from both 0 and the field's id 3, so a tick that answered Tab, Enter or
    // Escape with one of them would fail the check below.
    f->set_submitCancel(77, 88);
    // Disabling does not keep a field from capturing: the assertion that a capture has begun
    // covers these rows too.
    if (c.disabled) f->disable();
    settle(panel);
    EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_SPACE), 0);
    // An assertion is used because the next key means something else outside a capture, which
    // would make the remaining checks meaningless.
    ASSERT_TRUE(f->is_capturing());
    const std::string what = std::string(al_keycode_to_name(c.key)) + (c.disabled ? " on a disabled field" : "");
    EXPECT_EQ(press_key_for_one_tick(panel, c.key), 3) << what;
    EXPECT_EQ(f->get_value1(), c.value1) << what;
    EXPECT_EQ(f->get_value2(), c.value2) << what;
    EXPECT_FALSE(f->is_capturing());
  }
}

// During a capture these five keys abandon it: the tick returns 0, both bindings stay as they were
// and the focus does not move. The keypad's 8, by contrast, is taken as a binding in the test
// above.
TEST_F(CaptureFieldTest, PrimaryDirectionKeysAndQuitCancelCaptureWithoutMoving) {
  for (int key : {ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_ESCAPE}) {
    Interactive panel(psys.get(), 0, 0, 640, 360, "keys");
    IButton* other = panel.add_button(psys.get(), 20, 20, 100, 35, "Back", 13);
    IGetKey* f = panel.add_getkey(psys.get(), fx, fy, fw, fh, ALLEGRO_KEY_M, ALLEGRO_KEY_N, "Jump", 3);
    // All four neighbours are the same button, so a move in any direction would take the focus
    // away from the field and be noticed.
    panel.set_adjacent_buttons(f, other, other, other, other);
    settle(panel);
    press_key_for_one_tick(panel, ALLEGRO_KEY_SPACE);
    ASSERT_TRUE(f->is_capturing());
    EXPECT_EQ(press_key_for_one_tick(panel, key), 0) << al_keycode_to_name(key);
    EXPECT_FALSE(f->is_capturing()) << al_keycode_to_name(key);
    EXPECT_EQ(panel.get_used_but(), f) << al_keycode_to_name(key);
    EXPECT_EQ(f->get_value1(), ALLEGRO_KEY_M);
    EXPECT_EQ(f->get_value2(), ALLEGRO_KEY_N);
  }
}

// Several keys held in one tick show which of them wins: up beats down, down beats left, and left
// beats right. Enter alone starts a capture, while Tab does nothing, and neither does Escape
// together with Enter.
TEST_F(CaptureFieldTest, OutsideCaptureDirectionsMoveAndSelectOrQuitDoNothing) {
  const struct {
    std::vector<int> keys;
    const char* focus;
    bool capturing;
  } cases[] = {
      {{ALLEGRO_KEY_LEFT, ALLEGRO_KEY_DOWN}, "down", false},  // down comes before left here
      {{ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_LEFT}, "left", false},
      {{ALLEGRO_KEY_DOWN, ALLEGRO_KEY_UP}, "up", false},
      {{ALLEGRO_KEY_PAD_6}, "right", false},
      {{ALLEGRO_KEY_TAB}, "", false},
      {{ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_ENTER}, "", false},
      {{ALLEGRO_KEY_ENTER}, "", true},
  };
  for (const auto& c : cases) {
    Interactive panel(psys.get(), 0, 0, 640, 360, "keys");
    IButton* up = panel.add_button(psys.get(), 0, 0, 60, 35, "up", 1);
    IButton* down = panel.add_button(psys.get(), 0, 100, 60, 35, "down", 2);
    IButton* left = panel.add_button(psys.get(), 0, 50, 60, 35, "left", 4);
    IButton* right = panel.add_button(psys.get(), 500, 50, 60, 35, "right", 5);
    // The field's label is the same string that the rows without a move expect, so comparing
    // labels also proves that the focus stayed here.
    IGetKey* f = panel.add_getkey(psys.get(), fx, 50, fw, fh, ALLEGRO_KEY_M, ALLEGRO_KEY_N, "", 3);
    f->set_submitCancel(77, 88);
    // The neighbours are passed in the order up, left, right, down. Exchanging two of them would
    // make the focus land on a button with the wrong label.
    panel.set_adjacent_buttons(f, up, left, right, down);
    settle(panel);
    // All the keys of a row go down before the single tick, so that tick has to choose between
    // them.
    for (int k : c.keys) key_down(k);
    EXPECT_EQ(run_tick(panel), 0) << c.focus;
    EXPECT_STREQ(panel.get_used_but()->get_label(), c.focus);
    EXPECT_EQ(f->is_capturing(), c.capturing) << c.focus;
    // The keys are released so that the fresh panel of the next row does not start with them held.
    for (int k : c.keys) key_up(k);
  }
}

TEST_F(CaptureFieldTest, TestMarksKeysBoundToAnotherSlot) {
  // M serves two slots; Q and E serve none.
  kb.set_key(KEY_A, ALLEGRO_KEY_M, ALLEGRO_KEY_I);
  // From here on M sits in two slots of kb. For a key field test() returns 0 when neither key
  // conflicts and something else when either does, so M is tried below in the first place and then
  // in the second.
  kb.set_key(KEY_B, ALLEGRO_KEY_M, ALLEGRO_KEY_J);
  Interactive panel(psys.get(), 0, 0, 640, 360, "keys");
  IGetKey* f = panel.add_getkey(psys.get(), fx, fy, fw, fh, ALLEGRO_KEY_Q, ALLEGRO_KEY_E, "", 3);
  EXPECT_EQ(f->test(kb), 0);
  f->set_values(ALLEGRO_KEY_M, ALLEGRO_KEY_E);
  EXPECT_NE(f->test(kb), 0);
  f->set_values(ALLEGRO_KEY_Q, ALLEGRO_KEY_M);
  EXPECT_NE(f->test(kb), 0);
  f->set_values(ALLEGRO_KEY_Q, ALLEGRO_KEY_E);
  EXPECT_EQ(f->test(kb), 0) << "marks are renewed by every test";
}

// Each key of the value text is shown red when it collides and green when not.
TEST_F(CaptureFieldTest, ValueTextShowsEachKeyInTheColourOfItsConflict) {
  // M and W each go into two slots, while I, J, K and L each appear once here and merely fill the
  // second places. The rows then cover each combination of a conflicting and a free key.
  kb.set_key(KEY_A, ALLEGRO_KEY_M, ALLEGRO_KEY_I);
  kb.set_key(KEY_B, ALLEGRO_KEY_M, ALLEGRO_KEY_J);
  kb.set_key(KEY_C, ALLEGRO_KEY_W, ALLEGRO_KEY_K);
  kb.set_key(KEY_D, ALLEGRO_KEY_W, ALLEGRO_KEY_L);
  ALLEGRO_FONT* font = menu_font();
  const struct {
    int first, second;
    bool red1, red2;
  } cases[] = {
      {ALLEGRO_KEY_Q, ALLEGRO_KEY_E, false, false},
      {ALLEGRO_KEY_M, ALLEGRO_KEY_E, true, false},
      {ALLEGRO_KEY_Q, ALLEGRO_KEY_W, false, true},
      {ALLEGRO_KEY_M, ALLEGRO_KEY_W, true, true},
  };
  for (const auto& c : cases) {
    Interactive panel(psys.get(), 0, 0, 640, 360, "keys");
    IGetKey* f = panel.add_getkey(psys.get(), fx, fy, fw, fh, c.first, c.second, "Jump", 3);
    // The colours come from the marks that test() leaves in the field, so it has to run before the
    // panel is drawn.
    f->test(kb);
    // With this panel on top, the one under test draws no dots, whose green would otherwise be
    // counted as text.
    Interactive top(psys.get(), 0, 0, 10, 10, "no dots");
    al_clear_to_color(al_map_rgb(0, 0, 0));
    panel.draw(0);
    const std::string name1 = al_keycode_to_name(c.first);
    const int w1 = al_get_text_width(font, name1.c_str());
    // The second name starts after the first name and the separator. Measuring the joined string
    // places it exactly, and the gap from w1 to w12 leaves the comma out of both counts.
    const int w12 = al_get_text_width(font, (name1 + ", ").c_str());
    const int end = vx + al_get_text_width(font, (name1 + ", " + al_keycode_to_name(c.second)).c_str());
    const std::string what = name1 + ", " + al_keycode_to_name(c.second);
    // The first name, then the second: each entirely in its own colour.
    EXPECT_GT(count_pixels(picture, vx, fy, vx + w1, fy + fh, c.red1 ? reddish : greenish), 5) << what;
    EXPECT_EQ(count_pixels(picture, vx, fy, vx + w1, fy + fh, c.red1 ? greenish : reddish), 0) << what;
    EXPECT_GT(count_pixels(picture, vx + w12, fy, end, fy + fh, c.red2 ? reddish : greenish), 5) << what;
    EXPECT_EQ(count_pixels(picture, vx + w12, fy, end, fy + fh, c.red2 ? greenish : reddish), 0) << what;
    // HasFailure() stays true for the rest of the test, so carrying on would save a picture for
    // every later row, even for those that pass.
    if (HasFailure()) {
      testsupport::save_picture(picture, "value_text_" + name1);
      return;
    }
  }
}

// M and W are both expected in green here, so only brightness tells them apart: the locked first
// key is dimmed and the replaceable second key keeps its full colour.
TEST_F(CaptureFieldTest, DisabledKeyFieldDarkensItsLockedFirstKey) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "keys");
  IGetKey* f = panel.add_getkey(psys.get(), fx, fy, fw, fh, ALLEGRO_KEY_M, ALLEGRO_KEY_W, "Up", 3);
  f->disable();
  f->test(kb);
  Interactive top(psys.get(), 0, 0, 10, 10, "no dots");
  panel.draw(0);
  ALLEGRO_FONT* font = menu_font();
  const int w1 = al_get_text_width(font, "M");
  const int w12 = al_get_text_width(font, "M, ");
  const int end = vx + al_get_text_width(font, "M, W");
  auto bright_green = [](const Rgba& p) { return p.g > 200; };
  EXPECT_EQ(count_pixels(picture, vx, fy, vx + w1, fy + fh, bright_green), 0);
  // The lower threshold proves that the first key is still drawn. Without it the check above would
  // also pass on an empty box.
  EXPECT_GT(count_pixels(picture, vx, fy, vx + w1, fy + fh, [](const Rgba& p) { return p.g > 20; }), 5);
  EXPECT_GT(count_pixels(picture, vx + w12, fy, end, fy + fh, bright_green), 5);
}

// Draws the panel and counts the pixels inside the field's value box that
// differ in colour from `text` drawn alone in green.
static int value_text_difference(ALLEGRO_BITMAP* picture, Interactive& panel, const char* text) {
  al_clear_to_color(al_map_rgb(0, 0, 0));
  panel.draw(0);
  // The pixels are copied out now because the same picture is cleared and reused for the expected
  // text.
  const std::vector<uint32_t> drawn = all_pixels(picture);
  // Inside its frame the value box is black over black: only the text
  // shows in the colours (the box leaves its mark in the alpha channel).
  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_draw_text(menu_font(), al_map_rgb(0, 255, 0), vx, vy, ALLEGRO_ALIGN_LEFT, text);
  const std::vector<uint32_t> expected = all_pixels(picture);
  // The size check protects the indexing below, which assumes rows of 640 pixels. Since callers
  // expect exactly 0, the -1 fails their check as well.
  if (drawn.size() != 640u * 360u || expected.size() != drawn.size()) {
    ADD_FAILURE() << "the picture could not be read back";
    return -1;
  }
  int differing = 0;
  // The value box begins at fx + fw + 3 = 390, and the scan covers x from 392 to 595 and y from 22
  // to 52, which leaves out the frame. The mask drops the top byte, so the alpha left by the box
  // does not count, while text shifted by a single pixel does.
  for (int y = fy + 2; y < fy + fh - 2; ++y)
    for (int x = fx + fw + 5; x < fx + 2 * fw + 2; ++x)
      if ((drawn[y * 640 + x] ^ expected[y * 640 + x]) & 0x00ffffff) ++differing;
  return differing;
}

// For a stick, num picks the name and axis the kind of movement: 0 is left or right, 1 is up or
// down and 2 is farther or nearer. A positive push reads as right, down or nearer, so {1, 1, true}
// gives "Right Stick down". A button shows just its number. The fields are compared with green
// text although test() was never called on them.
TEST_F(CaptureFieldTest, JoystickFieldNamesTheInputAndItsDirection) {
  testsupport::FakeJoysticks fake;
  JoystickDevices::install(&fake);
  fake.plug({"Left Stick", "Right Stick", "Throttle"});
  am.manage_joysticks();
  const struct {
    int num, axis;
    bool positive, is_axis;
    const char* text;
  } cases[] = {
      {1, 2, false, true, "Right Stick farther"}, {0, 2, true, true, "Left Stick nearer"},
      {0, 0, false, true, "Left Stick left"},     {0, 0, true, true, "Left Stick right"},
      {1, 1, false, true, "Right Stick up"},      {1, 1, true, true, "Right Stick down"},
      {2, 4, false, true, "Throttle right"},      {3, 0, false, false, "Button 3"},
  };
  for (const auto& c : cases) {
    Interactive panel(psys.get(), 0, 0, 640, 360, "pad");
    panel.add_getjoy(psys.get(), fx, fy, fw, fh, c.num, c.axis, c.positive, c.is_axis, 0, "Jump", 3);
    Interactive top(psys.get(), 0, 0, 10, 10, "no dots");
    EXPECT_EQ(value_text_difference(picture, panel, c.text), 0) << c.text;
  }
}

// With no pad the field asks for joystick 0, and with one pad, which is number 0, it asks for
// joystick 1. The missing stick's name becomes "(none)", but axis 1 with a negative push still
// reads as "up".
TEST_F(CaptureFieldTest, JoystickFieldWithoutItsJoystickShowsNoneAndNeverCaptures) {
  testsupport::FakeJoysticks fake;
  JoystickDevices::install(&fake);
  for (int pads : {0, 1}) {
    if (pads == 1) {
      fake.plug();
      am.manage_joysticks();
    }
    Interactive panel(psys.get(), 0, 0, 640, 360, "pad");
    // Joystick number `pads` is always one past the last.
    IGetJoy* f = panel.add_getjoy(psys.get(), fx, fy, fw, fh, 0, 1, false, true, pads, "Jump", 3);
    settle(panel);
    EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_SPACE), 0);
    EXPECT_FALSE(f->is_capturing()) << pads << " joysticks";
    Interactive top(psys.get(), 0, 0, 10, 10, "no dots");
    EXPECT_EQ(value_text_difference(picture, panel, "(none) up"), 0) << pads << " joysticks";
  }
}

TEST_F(CaptureFieldTest, JoystickCaptureTakesTheNextButtonOrStickPush) {
  testsupport::FakeJoysticks fake;
  JoystickDevices::install(&fake);
  ALLEGRO_JOYSTICK* pad = fake.plug();
  am.manage_joysticks();
  Interactive panel(psys.get(), 0, 0, 640, 360, "pad");
  // The field starts out on button 9, so the later results of button 4 and stick 0 cannot be
  // mistaken for the initial binding.
  IGetJoy* f = panel.add_getjoy(psys.get(), fx, fy, fw, fh, 9, 0, false, false, 0, "Start", 1);
  f->set_submitCancel(77, 88);
  settle(panel);

  // A joystick button starts the capture too, and is not taken.
  joy_event(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 6));
  EXPECT_EQ(run_tick(panel), 0);
  EXPECT_TRUE(f->is_capturing());
  // The opening button is released and given a tick before the next input, as with keys, so that
  // button 4 arrives as a fresh press.
  joy_event(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 6));
  EXPECT_EQ(run_tick(panel), 0);
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_SPACE), 0) << "keys are not captured";
  EXPECT_TRUE(f->is_capturing());
  joy_event(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 4));
  EXPECT_EQ(run_tick(panel), 1);
  joy_event(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 4));
  run_tick(panel);
  int num, axis, joy;
  bool positive, is_axis;
  // get_value() fills its arguments by reference. For a button only num, is_axis and joy are
  // checked, because axis and positive describe a stick.
  f->get_value(num, axis, positive, is_axis, joy);
  EXPECT_EQ(num, 4);
  EXPECT_FALSE(is_axis);
  EXPECT_EQ(joy, 0);

  // Pushing the stick up is a binding here, not a move.
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_SPACE), 0);
  ASSERT_TRUE(f->is_capturing());
  // A full push of -1 on axis 1 of stick 0 means up, so it is stored as num 0, axis 1 and positive
  // false.
  joy_event(testsupport::joy_axis(pad, 0, 1, -1.0f));
  EXPECT_EQ(run_tick(panel), 1);
  // The stick returns to its centre and a tick follows, so the push is over before the value is
  // read.
  joy_event(testsupport::joy_axis(pad, 0, 1, 0.0f));
  run_tick(panel);
  f->get_value(num, axis, positive, is_axis, joy);
  EXPECT_EQ(num, 0);
  EXPECT_EQ(axis, 1);
  EXPECT_FALSE(positive);
  EXPECT_TRUE(is_axis);
  EXPECT_EQ(panel.get_used_but(), f);
}

TEST_F(CaptureFieldTest, JoystickCaptureEndsWhenThePadIsPulledOut) {
  testsupport::FakeJoysticks fake;
  JoystickDevices::install(&fake);
  ALLEGRO_JOYSTICK* pad = fake.plug();
  am.manage_joysticks();
  Interactive panel(psys.get(), 0, 0, 640, 360, "pad");
  IGetJoy* f = panel.add_getjoy(psys.get(), fx, fy, fw, fh, 9, 0, false, false, 0, "Start", 1);
  settle(panel);
  press_key_for_one_tick(panel, ALLEGRO_KEY_SPACE);
  ASSERT_TRUE(f->is_capturing());
  fake.unplug(pad);
  // Pulling the pad out of the fake is not enough: the manager has to look again before the next
  // tick can end the capture. That tick returns 0, as no new binding was taken.
  am.manage_joysticks();
  EXPECT_EQ(run_tick(panel), 0);
  EXPECT_FALSE(f->is_capturing());
  // Nothing is compared here. The call shows that a field whose pad has gone can still be drawn
  // without a crash.
  panel.draw(0);
}

TEST_F(CaptureFieldTest, JoystickTestMarksABindingSharedWithAnotherSlot) {
  testsupport::FakeJoysticks fake;
  JoystickDevices::install(&fake);
  fake.plug();
  am.manage_joysticks();
  Joystick* j = am.get_joy(0);
  Interactive panel(psys.get(), 0, 0, 640, 360, "pad");
  // Button 9 is the start button alone by default.
  IGetJoy* f = panel.add_getjoy(psys.get(), fx, fy, fw, fh, 9, 0, false, false, 0, "Start", 1);
  Interactive top(psys.get(), 0, 0, 10, 10, "no dots");
  // The joystick field's test() uses another convention than the key field's: a negative result
  // means no conflict, and 0 already counts as one.
  EXPECT_LT(f->test(j), 0);
  panel.draw(0);
  EXPECT_GT(count_pixels(picture, vx, fy, vx + 80, fy + fh, greenish), 5);
  EXPECT_EQ(count_pixels(picture, vx, fy, vx + 80, fy + fh, reddish), 0);
  // Giving button 9 to a second slot is what creates the conflict. The field's own binding does
  // not change, so the turn from green to red comes from the renewed test() alone.
  j->set_joy(JOY_SELECT, 9);
  EXPECT_GE(f->test(j), 0);
  // Without this the green of the first drawing could remain in the picture and spoil the count of
  // zero below.
  al_clear_to_color(al_map_rgb(0, 0, 0));
  panel.draw(0);
  EXPECT_GT(count_pixels(picture, vx, fy, vx + 80, fy + fh, reddish), 5);
  EXPECT_EQ(count_pixels(picture, vx, fy, vx + 80, fy + fh, greenish), 0);
}

TEST_F(CaptureFieldTest, RingStandsOnTheNameBoxAndMovesOntoTheValueBoxWhileCapturing) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "keys");
  IGetKey* f = panel.add_getkey(psys.get(), fx, fy, fw, fh, ALLEGRO_KEY_M, ALLEGRO_KEY_N, "Jump", 3);
  // A fixed seed makes rand() give the same sequence in every run, and 150 ticks leave the ring
  // time to take shape before it is measured.
  srand(8);
  for (int i = 0; i < 150; ++i) run_tick(panel);
  EXPECT_LT(standing_ring_error(psys.get(), f, 0), 3);
  press_key_for_one_tick(panel, ALLEGRO_KEY_SPACE);
  ASSERT_TRUE(f->is_capturing());
  for (int i = 0; i < 150; ++i) run_tick(panel);
  // The offset fw + 3 = 210 moves the expected ring from the name box at x = 180 to the value box
  // at x = 390. The same 150 ticks are allowed for the journey.
  EXPECT_LT(standing_ring_error(psys.get(), f, fw + 3), 3);
}

// A pixel of the textured squares may differ from the circles only where its
// centre lies within a hair of a circle's edge: next to a pixel that the
// circles themselves coloured differently.
TEST_F(CaptureFieldTest, GreenDotsAsTexturedSquaresDifferFromOneCirclePerDotOnlyOnCircleEdges) {
  srand(6);
  fill_pool();
  for (int k = 0; k < 3; ++k) {
    // The third argument steps by 7 and wraps at 150, which spreads the values over 80 to 229: i =
    // 21 gives 80 + 147 = 227 and i = 22 gives 80 + 4 = 84.
    for (int i = 0; i < 200; ++i) psys->set_part(i, 100 + i, 80 + (i * 7) % 150, 0, 0);
  }
  const ALLEGRO_COLOR background = al_map_rgb(40, 20, 60);
  const int w = al_get_bitmap_width(picture), h = al_get_bitmap_height(picture);
  // Also under a scaled transform, where circles get more segments and the
  // stamp is made again.
  for (float scale : {1.0f, 3.0f, 1.0f}) {
    // The last round returns to scale 1 after 3, which shows that a stamp made for the larger
    // scale does not linger when the scale drops again.
    ALLEGRO_TRANSFORM t;
    al_identity_transform(&t);
    al_scale_transform(&t, scale, scale);
    al_use_transform(&t);
    al_clear_to_color(background);
    draw_green_dots(psys.get(), 5, 7);
    const std::vector<uint32_t> squares = all_pixels(picture);
    al_clear_to_color(background);
    draw_green_dots_one_by_one(psys.get(), 5, 7);
    const std::vector<uint32_t> circles = all_pixels(picture);
    // The transform stays in force on the target until it is replaced, so the identity is restored
    // before the next round and before the test ends.
    al_identity_transform(&t);
    al_use_transform(&t);
    al_clear_to_color(background);
    // Comparing the circles with a bare background counts the pixels that dots cover. This guards
    // against two empty pictures passing as equal, and it is the base for the permitted share of
    // differences.
    const int dotted = compare_pictures(circles, all_pixels(picture)).pixels;
    EXPECT_GT(dotted, 5000) << "the dots were drawn";
    ASSERT_EQ(squares.size(), circles.size()) << "a picture of the dots could not be read back";

    int differ = 0, inside = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const size_t at = size_t(y) * w + x;
        if (squares[at] == circles[at]) continue;
        differ++;
        // A pixel counts as an edge when any of its eight neighbours differs from it in the
        // picture of circles. Only that picture is consulted, so a mistake in the squares cannot
        // excuse itself.
        bool edge = false;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++) {
            const int nx = x + dx, ny = y + dy;
            // The bounds are tested first and && stops there, so the border pixels never index
            // outside the picture.
            if (nx >= 0 && ny >= 0 && nx < w && ny < h && circles[size_t(ny) * w + nx] != circles[at]) edge = true;
          }
        if (!edge) inside++;
      }
    EXPECT_EQ(inside, 0) << "scale " << scale << ": pixels off a circle's edge differ";
    // Here 0.4 % at scale 1 and 0.1 % at scale 3.
    EXPECT_LT(differ, dotted / 100) << "scale " << scale << ": " << differ << " of " << dotted << " pixels differ";
    if (HasFailure()) testsupport::save_picture(picture, "green_dots");
  }
}

TEST_F(CaptureFieldTest, OnlyTheFocusedFieldOfTheTopPanelDrawsDots) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "keys");
  panel.add_getkey(psys.get(), fx, fy, fw, fh, ALLEGRO_KEY_M, ALLEGRO_KEY_N, "Jump", 3);
  srand(2);
  for (int i = 0; i < 100; ++i) run_tick(panel);
  // Green with no red: the dots over the black picture outside the boxes.
  auto dot = [](const Rgba& p) { return p.g > 0 && p.r == 0 && p.g >= p.b; };
  panel.draw(0);
  // This strip is the 20 pixels to the left of the name box, x from 160 to 179, where the field's
  // boxes and text do not reach and only dots can be green.
  const int lit = count_pixels(picture, fx - 20, 0, fx, fy + fh + 20, dot);
  EXPECT_GT(lit, 100);
  // No tick runs between the two drawings, so the dots have not moved. Having another panel on top
  // is the only thing that can make them vanish.
  Interactive top(psys.get(), 0, 0, 10, 10, "dialog");
  al_clear_to_color(al_map_rgb(0, 0, 0));
  panel.draw(0);
  EXPECT_EQ(count_pixels(picture, fx - 20, 0, fx, fy + fh + 20, dot), 0);
}
