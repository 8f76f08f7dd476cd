// Every screen of the game reached with real events over data folders that
// are empty or hold broken files: nothing crashes, the yellow placeholder
// stands in for the menu background, text stays readable, and each failed
// load is reported on standard output.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/app_fixture.h"
#include "gui/getfields.h"
#include "menus/DialogMenu.h"
#include "menus/OptionsJoystickMenu.h"
#include "menus/OptionsKeyboardMenu.h"
#include "menus/mainMenu.h"
#include "support/media_files.h"
#include "support/pixel_count.h"

namespace {

using testsupport::count_pixels;
using testsupport::Damage;
using testsupport::Rgba;

const char* const kFontFile = "fnt/DAYROM__.ttf";
const char* const kTileFile = "gfx/menu/web.bmp";
const std::string kFontLine = "failed loading font\n";
const std::string kBitmapLine = "failed loading bitmap\n";

bool dark(const Rgba& c) { return c.r < 60 && c.g < 60 && c.b < 60; }
bool bright_green(const Rgba& c) { return c.g > 200 && c.r < 80 && c.b < 80; }

std::string shipped(const std::string& rel) {
  std::ifstream in(testsupport::shipped_data_dir() + "/" + rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the data folder holds: nothing at all, or the shipped files with one
// of them damaged.
struct DataCase {
  std::string name;
  bool font_damaged;
  bool tile_damaged;
  Damage damage;
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class BrokenData : public testsupport::AppFixture, public ::testing::WithParamInterface<DataCase> {
 protected:
  BrokenData() {
    const DataCase& c = GetParam();
    missing = c.name == "Missing";
    font_fails = missing || c.font_damaged;
    tile_fails = missing || c.tile_damaged;
    if (!missing) {
      std::string font = shipped(kFontFile), tile = shipped(kTileFile);
      data.write_file(kFontFile, c.font_damaged ? testsupport::damaged_ttf(font, c.damage) : font);
      data.write_file(kTileFile, c.tile_damaged ? testsupport::damaged_bmp(tile, c.damage) : tile);
    }
    mount(data.path());
    mount(lvl.path());
  }

  // Text of the focused widget's label, drawn at 4 pixels in from the
  // widget's corner: some of its pixels are dark.
  int label_ink(ALLEGRO_BITMAP* picture, Interactive& panel, IButton* b) {
    const int x = panel.get_x() + b->get_x() + 4, y = panel.get_y() + b->get_y() + 4;
    return count_pixels(picture, x, y, x + 24, y + 8, dark);
  }
  // The message line of a dialog.
  int message_ink(ALLEGRO_BITMAP* picture, DialogMenu* d) {
    Interactive& box = d->get_panel();
    return count_pixels(picture, box.get_x() + 10, box.get_y() + 40, box.get_x() + box.get_w() - 10,
                        box.get_y() + 48, dark);
  }
  // The menu background's top left corner, which no widget covers; a few
  // translucent particles may pass over it.
  void expect_background(const char* where) {
    const int yellowish = count_pixels(app->get_buffer(), 0, 0, 20, 20, [](const Rgba& c) {
      return c.r >= 200 && c.g >= 200 && c.b <= 60;
    });
    if (tile_fails) {
      EXPECT_GT(yellowish, 300) << where;
    } else {
      EXPECT_LT(yellowish, 100) << where;
    }
  }
  void expect_dialog(DialogMenu* d, ALLEGRO_BITMAP* picture, const char* text) {
    ASSERT_NE(d, nullptr) << text;
    EXPECT_STREQ(d->get_text(), text);
    EXPECT_GT(message_ink(picture, d), 30) << text;
    if (HasFailure()) testsupport::save_picture(picture, std::string("broken_data_") + GetParam().name);
  }
  MainMenu* main_menu() { return dynamic_cast<MainMenu*>(app->get_menu()); }

  testsupport::TempDir data, lvl;
  bool missing = false, font_fails = false, tile_fails = false;
};

TEST_P(BrokenData, EveryScreenIsDrawnWithPlaceholdersAndEveryFailedLoadIsReported) {
  testing::internal::CaptureStdout();
  start();
  const std::string at_start = testing::internal::GetCapturedStdout();
  // The Application registers the font, then asks for it.
  EXPECT_EQ(at_start, font_fails ? kFontLine + kFontLine : "");

  testing::internal::CaptureStdout();
  tick_and_draw();
  const std::string first_tick = testing::internal::GetCapturedStdout();
  // A main menu is built behind the new game (its panel's font, its own font,
  // the background registered and then asked for), then the game asks for the font.
  EXPECT_EQ(first_tick, (font_fails ? kFontLine + kFontLine : "") + (tile_fails ? kBitmapLine + kBitmapLine : "") +
                            (font_fails ? kFontLine : ""));

  testing::internal::CaptureStdout();
  // Play, then the editor.
  tick_and_draw(20);
  ASSERT_EQ(app->get_state(), STATE_GAME);
  EXPECT_EQ(testsupport::pixel(app->get_buffer(), 3, 3).b, 255);
  EXPECT_EQ(testsupport::pixel(app->get_buffer(), 3, 3).g, 255) << "cyan sky";
  press_key_for_one_tick(ALLEGRO_KEY_F1);
  EXPECT_EQ(testsupport::pixel(app->get_buffer(), 3, 3).g, 0) << "blue in the editor";
  press_key_for_one_tick(ALLEGRO_KEY_F1);

  // The two quit questions of play, drawn onto the display; the quit key answers Cancel.
  key_down(ALLEGRO_KEY_ESCAPE);
  tick_and_draw();
  expect_dialog(app->get_dialog(), backbuffer(), "Quit game?");
  key_up(ALLEGRO_KEY_ESCAPE);
  tick_and_draw();
  press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
  ASSERT_EQ(app->get_dialog(), nullptr);
  send(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
  tick_and_draw();
  expect_dialog(app->get_dialog(), backbuffer(), "Quit without saving?");
  press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);
  ASSERT_EQ(app->get_dialog(), nullptr);
  ASSERT_EQ(app->get_state(), STATE_GAME);

  // The main menu and its two messages.
  press_key_for_one_tick(ALLEGRO_KEY_TAB);
  ASSERT_NE(main_menu(), nullptr);
  expect_background("main menu");
  EXPECT_GT(label_ink(app->get_buffer(), app->get_menu()->get_panel(), main_menu()->get_button(1)), 10);
  press_keys_for_one_tick_each({ALLEGRO_KEY_DOWN, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_ENTER});
  expect_dialog(main_menu()->get_dialog(), app->get_buffer(), "No joystick plugged in.");
  press_keys_for_one_tick_each({ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_ENTER});
  ASSERT_NE(main_menu()->get_dialog(), nullptr);
  expect_dialog(main_menu()->get_dialog(), app->get_buffer(), main_menu()->get_dialog()->get_text());
  press_key_for_one_tick(ALLEGRO_KEY_ESCAPE);

  // The keyboard menu, and its warning after Action 2 has been given Action 1's key.
  press_keys_for_one_tick_each({ALLEGRO_KEY_UP, ALLEGRO_KEY_ENTER});
  auto* keys = dynamic_cast<OptionsKeyboardMenu*>(app->get_menu());
  ASSERT_NE(keys, nullptr);
  expect_background("keyboard menu");
  EXPECT_GT(label_ink(app->get_buffer(), keys->get_panel(), keys->get_back()), 10);
  press_keys_for_one_tick_each({ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_SPACE, ALLEGRO_KEY_S, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_ENTER});
  expect_dialog(keys->get_dialog(), app->get_buffer(),
                "Warning: Same key used for more than one action. Use these settings?");
  press_key_for_one_tick(ALLEGRO_KEY_ENTER);
  ASSERT_NE(main_menu(), nullptr);

  // A joystick plugged in: its message over the picture, then its menu and warning.
  ALLEGRO_JOYSTICK* pad = joysticks.plug();
  send(testsupport::display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
  tick_and_draw();
  EXPECT_GT(count_pixels(backbuffer(), 0, 0, 300, 16, bright_green), 30) << "Joystick plugin/out detected.";
  press_keys_for_one_tick_each({ALLEGRO_KEY_DOWN, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_ENTER});
  auto* sticks = dynamic_cast<OptionsJoystickMenu*>(app->get_menu());
  ASSERT_NE(sticks, nullptr);
  expect_background("joystick menu");
  EXPECT_GT(label_ink(app->get_buffer(), sticks->get_panel(), sticks->get_back()), 10);
  press_keys_for_one_tick_each({ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_SPACE});
  ASSERT_TRUE(sticks->get_row(5)->is_capturing());
  // Button 1 is Action 2's.
  send(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 1));
  tick_and_draw();
  send(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 1));
  tick_and_draw();
  press_keys_for_one_tick_each({ALLEGRO_KEY_LEFT, ALLEGRO_KEY_ENTER});
  expect_dialog(sticks->get_dialog(), app->get_buffer(),
                "Warning: Same button used for more than one action. Use these settings?");
  press_key_for_one_tick(ALLEGRO_KEY_ENTER);
  ASSERT_NE(main_menu(), nullptr);

  // Quit: one frame with the white cross, then the end.
  press_keys_for_one_tick_each({ALLEGRO_KEY_DOWN, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_DOWN});
  ASSERT_EQ(focused_id(), 5);
  key_down(ALLEGRO_KEY_ENTER);
  tick_and_draw();
  ASSERT_EQ(app->get_state(), STATE_QUIT);
  EXPECT_TRUE(dark(testsupport::pixel(app->get_buffer(), 320, 40)));
  EXPECT_GT(count_pixels(app->get_buffer(), 318, 178, 322, 182, [](const Rgba& c) { return c.r == 255; }), 0);
  key_up(ALLEGRO_KEY_ENTER);
  tick_and_draw();
  EXPECT_TRUE(app->done);
  app.reset();

  // Nothing but the two failure lines, each for what really failed.
  std::istringstream rest(testing::internal::GetCapturedStdout());
  int font_lines = 0, bitmap_lines = 0;
  for (std::string line; std::getline(rest, line);) {
    if (line + "\n" == kFontLine) {
      font_lines++;
    } else if (line + "\n" == kBitmapLine) {
      bitmap_lines++;
    } else {
      ADD_FAILURE() << "unexpected output: " << line;
    }
  }
  EXPECT_EQ(font_lines > 0, font_fails);
  EXPECT_EQ(bitmap_lines > 0, tile_fails);
}

std::vector<DataCase> data_cases() {
  std::vector<DataCase> cases{{"Missing", false, false, Damage::Empty}};
  for (Damage d : {Damage::Empty, Damage::RandomBytes, Damage::HeaderOnly, Damage::CutBody}) {
    cases.push_back({std::string("Font") + testsupport::damage_name(d), true, false, d});
    cases.push_back({std::string("Background") + testsupport::damage_name(d), false, true, d});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(App, BrokenData, ::testing::ValuesIn(data_cases()),
                         [](const ::testing::TestParamInfo<DataCase>& info) { return info.param.name; });

}  // namespace
