/*
 * Runs the joystick message countdown and its drawing on a real Allegro bitmap, then judges the
 * picture by its pixels. The fixture plugs in twelve fake devices, clears the shared message state
 * and loads the game font. A test starts a message and calls frame(), which counts one tick, draws
 * on grey and hands the bitmap to read_ink. The measured ink is compared with the font's own
 * measure of the expected text, so a wrong count or a cut-off text moves the right edge.
 */
#include <gtest/gtest.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <vector>

#include "input/joystick.h"
#include "media/resources.h"
#include "support/allegro_env.h"
#include "support/fake_joysticks.h"

using namespace testsupport;

namespace {

// What the message left in the top strip of the picture.
struct Ink {
  int green = 0;
  int dark = 0;
  // Stays -1 when the strip holds no green at all.
  int rightmost_green = -1;
  // Rows whose first green pixel has a dark pixel just left of it.
  int outlined_rows = 0;
};

Ink read_ink(ALLEGRO_BITMAP* bmp) {
  const int w = 560, h = 40;
  Ink ink;
  ALLEGRO_LOCKED_REGION* lr =
      al_lock_bitmap_region(bmp, 0, 0, w, h, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
  if (!lr) return ink;
  for (int y = 0; y < h; y++) {
    // Allegro's pitch may include padding or be negative, so rows are stepped by it and not by 4 *
    // w.
    const unsigned char* row = static_cast<const unsigned char*>(lr->data) + y * lr->pitch;
    bool first = true;
    for (int x = 0; x < w; x++) {
      const unsigned char* p = row + 4 * x;  // R, G, B, A in memory
      // The grey background (128) passes neither test: it is not above 200 and not below 50, so a
      // cleared strip counts as zero ink.
      bool green = p[1] > 200 && p[0] < 80 && p[2] < 80;
      bool dark = p[0] < 50 && p[1] < 50 && p[2] < 50;
      if (green) {
        ink.green++;
        ink.rightmost_green = std::max(ink.rightmost_green, x);
        // With x > 0 the pixel at p - 4 is still in this row.
        if (first && x > 0) {
          const unsigned char* left = p - 4;
          if (left[0] < 50 && left[1] < 50 && left[2] < 50) ink.outlined_rows++;
        }
        first = false;
      }
      if (dark) ink.dark++;
    }
  }
  al_unlock_bitmap(bmp);
  return ink;
}

class JoystickMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    JoystickDevices::install(&devices);
    // Two digits in the count make its place in the text measurable.
    for (int i = 0; i < 12; i++) pads.push_back(devices.plug());
    devices.reconfigure();
    // The message lives in statics that outlast a test, so a countdown left by an earlier test
    // would otherwise draw here.
    Joystick::msg_text = "";
    Joystick::msg_count = 0;
    font = al_load_ttf_font(kGameFontPath, kGameFontSize, 0);
    ASSERT_NE(font, nullptr);
    target = al_create_bitmap(640, 360);
    ASSERT_NE(target, nullptr);
  }

  void TearDown() override {
    // GoogleTest runs TearDown even after a failed ASSERT in SetUp, hence the null checks below.
    al_set_target_backbuffer(test_display());
    if (target) al_destroy_bitmap(target);
    // The font reads its file through PhysFS: it must go before the mount does.
    if (font) al_destroy_font(font);
    JoystickDevices::install(nullptr);
  }

  // One tick of the Application and its frame, message last.
  Ink frame() {
    // Counting comes before drawing, so the tick that brings the count to 0 already draws nothing.
    Joystick::count_msg();
    al_set_target_bitmap(target);
    al_clear_to_color(al_map_rgb(128, 128, 128));
    Joystick::display_msg(font);
    return read_ink(target);
  }

  int text_right_edge(const char* text) {
    int bbx, bby, bbw, bbh;
    al_get_text_dimensions(font, text, &bbx, &bby, &bbw, &bbh);
    // Last pixel column of the text when its origin is x = 4: with bbx 1 and bbw 300 that is
    // column 304.
    return 4 + bbx + bbw - 1;
  }

  void expect_message(const Ink& ink, const char* full_text, const char* what) {
    EXPECT_GT(ink.green, 100) << what;
    EXPECT_GT(ink.dark, 100) << what;
    EXPECT_GT(ink.outlined_rows, 5) << what;
    EXPECT_NEAR(ink.rightmost_green, text_right_edge(full_text), 2) << what;
    // HasFailure also sees failures from earlier in the same test, so one of those saves a picture
    // here too.
    if (HasFailure()) ADD_FAILURE() << "picture: " << save_picture(target, "joystick_message");
  }

  Mount mount{shipped_data_dir()};
  FakeJoysticks devices;
  std::vector<ALLEGRO_JOYSTICK*> pads;
  ALLEGRO_FONT* font = nullptr;
  ALLEGRO_BITMAP* target = nullptr;
};

TEST_F(JoystickMessage, NothingIsDrawnWithoutAMessage) {
  Ink ink = frame();
  EXPECT_EQ(ink.green, 0);
  EXPECT_EQ(ink.dark, 0);
  EXPECT_EQ(Joystick::msg_count, 0);
}

TEST_F(JoystickMessage, OutlinedGreenTextStaysFor180Ticks) {
  Joystick::start_msg("ADDED JOYSTICK");
  for (int drawn = 1; drawn <= 180; drawn++) {
    Ink ink = frame();
    // The first count after start_msg leaves 180 and later ones take one off: frame 1 shows 180,
    // frame 180 shows 1, and the next frame reaches 0.
    ASSERT_EQ(Joystick::msg_count, 181 - drawn);
    if (drawn == 1 || drawn == 180) {
      expect_message(ink, "ADDED JOYSTICK Num joysticks: 12", drawn == 1 ? "first frame" : "last frame");
    }
  }
  Ink after = frame();
  EXPECT_EQ(after.green, 0);
  EXPECT_EQ(after.dark, 0);
  EXPECT_EQ(Joystick::msg_count, 0);
}

// A replay draws only the frames it saves: the message must last as long
// whether frames are drawn or skipped.
TEST_F(JoystickMessage, DrawingLeavesTheCountdownAlone) {
  Joystick::start_msg("ADDED JOYSTICK");
  Joystick::count_msg();
  Joystick::count_msg();
  ASSERT_EQ(Joystick::msg_count, 179);
  al_set_target_bitmap(target);
  for (int i = 0; i < 10; i++) Joystick::display_msg(font);
  EXPECT_EQ(Joystick::msg_count, 179);
  expect_message(read_ink(target), "ADDED JOYSTICK Num joysticks: 12", "after ten draws");
}

TEST_F(JoystickMessage, StartMsgRestartsTheCountdownWithTheNewText) {
  Joystick::start_msg("ADDED JOYSTICK");
  for (int i = 0; i < 100; i++) frame();
  // 181 - 100 = 81, so the old message still has frames left when the new one replaces it.
  ASSERT_EQ(Joystick::msg_count, 81);

  Joystick::start_msg("Joystick plugin/out detected.");
  EXPECT_EQ(Joystick::msg_count, 180);
  for (int drawn = 1; drawn <= 180; drawn++) {
    Ink ink = frame();
    if (drawn == 1 || drawn == 180) {
      expect_message(ink, "Joystick plugin/out detected. Num joysticks: 12", drawn == 1 ? "first frame" : "last frame");
    }
  }
  EXPECT_EQ(frame().green, 0);
}

TEST_F(JoystickMessage, CountFollowsTheDevices) {
  // Twelve less nine leaves three. The single digit shortens the text, so the expected right edge
  // moves left with it.
  for (int i = 0; i < 9; i++) devices.unplug(pads[i]);
  devices.reconfigure();
  ASSERT_EQ(devices.count(), 3);
  Joystick::start_msg("ADDED JOYSTICK");
  expect_message(frame(), "ADDED JOYSTICK Num joysticks: 3", "three devices");
}

}  // namespace
