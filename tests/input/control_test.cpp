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
  std::vector<bool> updates;
  ControlState expect;
};

struct ControlCase {
  const char* name;
  std::vector<Tick> ticks;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ControlTicks : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlTicks, PublishesEdgesOncePerTick) {
  Control c;
  int n = 0;
  for (const Tick& t : GetParam().ticks) {
    for (bool u : t.updates) c.update(u);
    c.sync();
    EXPECT_EQ(state(c), t.expect) << "tick " << n;
    n++;
  }
}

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

TEST(Control, StartsAllFalse) {
  Control c;
  EXPECT_EQ(state(c), kUp);
  c.sync();
  EXPECT_EQ(state(c), kUp);
}

TEST(Control, ControlStateValuesDoNotMoveUntilTheNextSync) {
  Control c;
  c.update(true);
  c.sync();
  c.update(false);
  EXPECT_EQ(state(c), kJustPressed);
}

TEST(Mouse, StartsAtTheOldScreenCentre) {
  Mouse m;
  EXPECT_EQ(m.get_x(), 320);
  EXPECT_EQ(m.get_y(), 240);
}

TEST(Mouse, StartsOnThePicture) { EXPECT_TRUE(Mouse().on_picture()); }

TEST(Mouse, OnlyAMoveDecidesWhereThePointerIs) {
  Mouse m;
  m.move_to(700, 100, false);
  ASSERT_FALSE(m.on_picture());
  // Button events carry a position too, but the game takes the pointer's
  // position from moves alone.
  ALLEGRO_EVENT down = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1, 100, 100);
  m.on_event(&down);
  EXPECT_FALSE(m.on_picture());
  EXPECT_EQ(m.get_x(), 700);
  m.move_to(639, 359, true);
  EXPECT_TRUE(m.on_picture());
  EXPECT_EQ(m.get_x(), 639);
  EXPECT_EQ(m.get_y(), 359);
}

TEST(Mouse, ButtonOneIsLeftAndTwoIsRight) {
  Mouse m;
  ALLEGRO_EVENT down1 = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1);
  ALLEGRO_EVENT down2 = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2);
  ALLEGRO_EVENT up1 = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1);
  m.on_event(&down1);
  m.on_timer();
  EXPECT_EQ(state(*m.get_left()), kJustPressed);
  EXPECT_EQ(state(*m.get_right()), kUp);

  m.on_event(&down2);
  m.on_event(&up1);
  m.on_timer();
  EXPECT_EQ(state(*m.get_left()), kJustReleased);
  EXPECT_EQ(state(*m.get_right()), kJustPressed);
}

TEST(Mouse, MiddleButtonAndOtherEventsChangeNothing) {
  Mouse m;
  ALLEGRO_EVENT events[] = {
      mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 3, 10, 10),
      mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 3, 10, 10),
      mouse_button(ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY, 1, 10, 10),
      mouse_button(ALLEGRO_EVENT_MOUSE_WARPED, 1, 10, 10),
      testsupport::key_down(ALLEGRO_KEY_ENTER),
  };
  for (ALLEGRO_EVENT& ev : events) m.on_event(&ev);
  m.on_timer();
  EXPECT_EQ(state(*m.get_left()), kUp);
  EXPECT_EQ(state(*m.get_right()), kUp);
  EXPECT_EQ(m.get_x(), 320);
  EXPECT_EQ(m.get_y(), 240);
}

TEST(Mouse, BlurReleasesHeldButtons) {
  Mouse m;
  ALLEGRO_EVENT down1 = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1);
  m.on_event(&down1);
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
