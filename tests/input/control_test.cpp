/*
 * Tests the Control, which turns raw up and down updates into the state read on a tick, and the
 * Mouse, which holds two of them and a pointer position. Updates gather between ticks, and sync
 * publishes them together, so a press and release that fall between two ticks are not lost. The
 * Mouse follows the same pattern with on_event and on_timer for its buttons. Its position changes
 * with the move event itself and needs no timer call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input/control.h"
#include "input/mouse.h"
#include "support/control_state.h"
#include "support/events.h"

using namespace testsupport;

namespace {

// What the events of one tick feed the Control, and what the tick then reads.
struct Tick {
  // These are fed in order before the tick's single sync. An empty list stands for a tick without
  // events.
  std::vector<bool> updates;
  ControlState expect;
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct ControlCase {
  const char* name;
  std::vector<Tick> ticks;
};

// GoogleTest finds this by the type of its argument and prints the name in place of the raw bytes.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ControlTicks : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlTicks, PublishesEdgesOncePerTick) {
  // One Control lives through all the ticks of a case, so each expected state also depends on the
  // ticks before it.
  Control c;
  int n = 0;
  for (const Tick& t : GetParam().ticks) {
    for (bool u : t.updates) c.update(u);
    c.sync();
    EXPECT_EQ(state(c), t.expect) << "tick " << n;
    n++;
  }
}

// An edge is recorded when an update changes the state, not for every update: a second true gives
// no new press, and a false on an idle control gives no release. Edges inside a tick add up, so
// true, false, true shows a press, a release and a control that is down, all at once.
INSTANTIATE_TEST_SUITE_P(
    Control, ControlTicks,
    ::testing::Values(
        ControlCase{"PressAndReleaseBetweenTwoTicks",
                    {{{true, false}, kTapped}, {{}, kUp}}},
        ControlCase{"HeldInputPressesForOneTickThenStaysDown",
                    {{{true}, kJustPressed},
                     {{}, kHeld},
                     {{}, kHeld},
                     {{false}, kJustReleased},
                     {{}, kUp}}},
        ControlCase{"RepeatedDownGivesOnePress",
                    {{{true, true}, kJustPressed}, {{true}, kHeld}}},
        ControlCase{"UpOnAnUpControlGivesNoRelease", {{{false}, kUp}}},
        ControlCase{"ReleaseAndPressAgainWhileHeld",
                    {{{true}, kJustPressed}, {{false, true}, {true, true, true}}}},
        ControlCase{"PressReleasePressInOneTickEndsDown",
                    {{{true, false, true}, {true, true, true}}}}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// A sync with nothing gathered must not invent an edge.
TEST(Control, StartsAllFalse) {
  Control c;
  EXPECT_EQ(state(c), kUp);
  c.sync();
  EXPECT_EQ(state(c), kUp);
}

// The release is already known to the Control but waits for the next sync, so all code that reads
// it within one tick sees the same state.
TEST(Control, ControlStateValuesDoNotMoveUntilTheNextSync) {
  Control c;
  c.update(true);
  c.sync();
  c.update(false);
  EXPECT_EQ(state(c), kJustPressed);
}

// The point is the middle of a 640 by 480 screen, not of the 640 by 360 picture.
TEST(Mouse, StartsAtTheOldScreenCentre) {
  Mouse m;
  EXPECT_EQ(m.get_x(), 320);
  EXPECT_EQ(m.get_y(), 240);
}

// A display position is divided by the scale first and the offset is added after that, so offsets
// count logical pixels. For 101 at scale 2 with offset -10 this gives 50 - 10 = 40; adding first
// would give 91 / 2 = 45.
struct MappingCase {
  int display_x, display_y, off_x, off_y, scale;
  int expect_x, expect_y;
  // On a picture of 640x360 logical pixels, the size a mouse starts with.
  bool on_picture;
};

void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << "display (" << c.display_x << ", " << c.display_y << "), offset (" << c.off_x << ", " << c.off_y
      << "), scale " << c.scale;
}

class MouseMapping : public ::testing::TestWithParam<MappingCase> {};

// The picture runs from 0 up to but not including its size. At scale 3 with offset -13, display x
// 1958 becomes 652 - 13 = 639 and is the last column, while 1959 becomes 640 and is outside.
TEST_P(MouseMapping, StoresLogicalScreenPixelsAndWhetherTheyLieOnThePicture) {
  const MappingCase& c = GetParam();
  Mouse m;
  ALLEGRO_EVENT ev = mouse_axes(c.display_x, c.display_y);
  m.on_event(&ev, c.off_x, c.off_y, c.scale);
  EXPECT_EQ(m.get_x(), c.expect_x);
  EXPECT_EQ(m.get_y(), c.expect_y);
  EXPECT_EQ(m.on_picture(), c.on_picture);
}

INSTANTIATE_TEST_SUITE_P(Mouse, MouseMapping,
                         ::testing::Values(MappingCase{100, 50, 0, 0, 1, 100, 50, true},
                                           // The game's own example: 101 / 2 = 50, then the -10 margin.
                                           MappingCase{101, 57, -10, 0, 2, 40, 28, true},
                                           // Above the picture, in the top margin.
                                           MappingCase{200, 65, -25, -30, 3, 41, -9, false},
                                           // Division truncates toward zero.
                                           MappingCase{-3, -5, 0, 0, 2, -1, -2, false},
                                           // The first and last pixels of the picture at scale 3 with
                                           // 13 logical pixels of margin at each side, and the
                                           // margin's pixels next to them.
                                           MappingCase{39, 0, -13, 0, 3, 0, 0, true},
                                           MappingCase{38, 0, -13, 0, 3, -1, 0, false},
                                           MappingCase{1958, 1079, -13, 0, 3, 639, 359, true},
                                           MappingCase{1959, 500, -13, 0, 3, 640, 166, false},
                                           MappingCase{300, 1080, 0, 0, 3, 100, 360, false}));

TEST(Mouse, StartsOnThePicture) { EXPECT_TRUE(Mouse().on_picture()); }

// A logical screen of another shape leaves margins where a 640x360 one
// would be drawn: the size given when the picture was fitted decides, for
// every move after it, with no size passed along with the events.
TEST(Mouse, ThePictureSizeItWasGivenDecidesWhereThePictureEnds) {
  // Each point is judged under both sizes. Column 600 is the first one outside a width of 600 but
  // well inside 640, and row 340 does the same for the height.
  struct Case {
    int x, y;
    bool on_600x340, on_640x360;
  } cases[] = {
      {599, 339, true, true}, {600, 100, false, true}, {100, 340, false, true},
      {639, 359, false, true}, {640, 0, false, false}, {-1, 0, false, false},
  };
  Mouse m;
  m.set_picture_size(600, 340);
  for (const Case& c : cases) {
    ALLEGRO_EVENT ev = mouse_axes(c.x, c.y);
    m.on_event(&ev, 0, 0, 1);
    EXPECT_EQ(m.on_picture(), c.on_600x340) << c.x << ", " << c.y << " on 600x340";
  }
  // The same mouse gets a new size, which must replace the old one for the moves that follow.
  m.set_picture_size(640, 360);
  for (const Case& c : cases) {
    ALLEGRO_EVENT ev = mouse_axes(c.x, c.y);
    m.on_event(&ev, 0, 0, 1);
    EXPECT_EQ(m.on_picture(), c.on_640x360) << c.x << ", " << c.y << " on 640x360";
  }
}

TEST(Mouse, OnlyAMoveDecidesWhetherThePointerIsOnThePicture) {
  Mouse m;
  ALLEGRO_EVENT out = mouse_axes(700, 100);
  m.on_event(&out, 0, 0, 1);
  ASSERT_FALSE(m.on_picture());
  // Button events carry a position too, but the game takes the pointer's
  // position from moves alone.
  ALLEGRO_EVENT down = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1, 100, 100);
  m.on_event(&down, 0, 0, 1);
  EXPECT_FALSE(m.on_picture());
  ALLEGRO_EVENT back = mouse_axes(639, 359);
  m.on_event(&back, 0, 0, 1);
  EXPECT_TRUE(m.on_picture());
}

// The two buttons are separate controls published by one timer call, so a release of the left and
// a press of the right can show on the same tick.
TEST(Mouse, ButtonOneIsLeftAndTwoIsRight) {
  Mouse m;
  ALLEGRO_EVENT down1 = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1);
  ALLEGRO_EVENT down2 = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2);
  ALLEGRO_EVENT up1 = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1);
  m.on_event(&down1, 0, 0, 1);
  m.on_timer();
  EXPECT_EQ(state(*m.get_left()), kJustPressed);
  EXPECT_EQ(state(*m.get_right()), kUp);

  m.on_event(&down2, 0, 0, 1);
  m.on_event(&up1, 0, 0, 1);
  m.on_timer();
  EXPECT_EQ(state(*m.get_left()), kJustReleased);
  EXPECT_EQ(state(*m.get_right()), kJustPressed);
}

// The enter and warp events carry the position (10, 10), so a pointer still at (320, 240) shows
// that they don't move it.
TEST(Mouse, MiddleButtonAndOtherEventsChangeNothing) {
  Mouse m;
  ALLEGRO_EVENT events[] = {
      mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 3, 10, 10),
      mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 3, 10, 10),
      mouse_button(ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY, 1, 10, 10),
      mouse_button(ALLEGRO_EVENT_MOUSE_WARPED, 1, 10, 10),
      testsupport::key_down(ALLEGRO_KEY_ENTER),
  };
  for (ALLEGRO_EVENT& ev : events) m.on_event(&ev, 0, 0, 1);
  m.on_timer();
  EXPECT_EQ(state(*m.get_left()), kUp);
  EXPECT_EQ(state(*m.get_right()), kUp);
  EXPECT_EQ(m.get_x(), 320);
  EXPECT_EQ(m.get_y(), 240);
}

// A button let go while the window has no focus may send no up event, so on_blur feeds the release
// itself. Like any other release, it shows after the next on_timer and just once.
TEST(Mouse, BlurReleasesHeldButtons) {
  Mouse m;
  ALLEGRO_EVENT down1 = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1);
  m.on_event(&down1, 0, 0, 1);
  m.on_timer();
  m.on_blur();
  m.on_timer();
  EXPECT_EQ(state(*m.get_left()), kJustReleased);
  EXPECT_EQ(state(*m.get_right()), kUp);
  // A second focus loss with everything up shows nothing.
  m.on_blur();
  m.on_timer();
  EXPECT_EQ(state(*m.get_left()), kUp);
}

}  // namespace
