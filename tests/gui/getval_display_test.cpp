/*
 * Places a value selector on a panel, presses keys and reads back both the value it holds and the
 * number the panel reports for that tick. The tests that press keys settle the panel first,
 * because a new panel ignores input for a while. Value and report are checked apart, since a press
 * at a limit still reports without stepping.
 */
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "gui/getval.h"
#include "gui_fixture.h"

using ValueSelectorTest = GuiTest;

// The upper limit wins when the range is inverted: 5 in [10, 0] is raised to 10 and then cut to 0.
// Applying the limits the other way round would end at 10.
TEST_F(ValueSelectorTest, StartingValueIsClampedIntoItsRange) {
  const struct {
    int value, min, max, expected;
  } cases[] = {{150, 0, 100, 100}, {-5, 0, 100, 0}, {42, 0, 100, 42}, {5, 10, 0, 0}};
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  for (const auto& c : cases) {
    IGetVal* v = panel.add_getval(psys.get(), 0, 0, 120, 35, c.value, c.min, c.max, 1);
    EXPECT_EQ(v->get_value(), c.expected) << c.value << " in [" << c.min << ", " << c.max << "]";
  }
}

// set_value takes a number outside the range as it is, so a start of 500 stays until the next
// step. Left minds the lower limit alone and gives 499, while right would make 501 and is cut to
// 10.
TEST_F(ValueSelectorTest, PressesStepTheValueWithinItsRangeAndReport) {
  const int id = 4, submit = 21, cancel = 22;
  const struct {
    int start, key, value, result;
  } cases[] = {
      {5, ALLEGRO_KEY_LEFT, 4, id},       {0, ALLEGRO_KEY_LEFT, 0, id},    {5, ALLEGRO_KEY_RIGHT, 6, id},
      {10, ALLEGRO_KEY_RIGHT, 10, id},    {500, ALLEGRO_KEY_LEFT, 499, id}, {500, ALLEGRO_KEY_RIGHT, 10, id},
      {5, ALLEGRO_KEY_A, 4, id},  // LT
      {5, ALLEGRO_KEY_S, 4, id},  // A
      {5, ALLEGRO_KEY_Z, 4, id},  // B
      {5, ALLEGRO_KEY_D, 6, id},  // RT
      {5, ALLEGRO_KEY_X, 6, id},  // C
      {5, ALLEGRO_KEY_C, 6, id},  // D
      {5, ALLEGRO_KEY_ENTER, 5, submit},  {5, ALLEGRO_KEY_TAB, 5, cancel}, {5, ALLEGRO_KEY_SPACE, 5, id},
      {5, ALLEGRO_KEY_ESCAPE, 5, 0},
  };
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  IGetVal* v = panel.add_getval(psys.get(), 10, 10, 120, 35, 5, 0, 10, id);
  v->set_submitCancel(submit, cancel);
  settle(panel);
  for (const auto& c : cases) {
    v->set_value(c.start);
    EXPECT_EQ(press_key_for_one_tick(panel, c.key), c.result) << al_keycode_to_name(c.key) << " from " << c.start;
    EXPECT_EQ(v->get_value(), c.value) << al_keycode_to_name(c.key) << " from " << c.start;
  }
}

TEST_F(ValueSelectorTest, StartAndSelectReportNothingUntilNumbersAreGiven) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  panel.add_getval(psys.get(), 10, 10, 120, 35, 5, 0, 10, 4);
  settle(panel);
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_ENTER), 0);
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_TAB), 0);
}

TEST_F(ValueSelectorTest, UpAndDownMoveTheFocusButLeftAndRightOnlyStep) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  IButton* above = panel.add_button(psys.get(), 10, 10, 120, 35, "above", 1);
  IButton* beside = panel.add_button(psys.get(), 200, 50, 120, 35, "beside", 2);
  IButton* below = panel.add_button(psys.get(), 10, 90, 120, 35, "below", 3);
  IGetVal* v = panel.add_getval(psys.get(), 10, 50, 120, 35, 5, 0, 10, 4);
  // The same button stands for both sideways neighbours, so a right press that moved the focus
  // would show up as beside being used.
  panel.set_adjacent_buttons(v, above, beside, beside, below);
  settle(panel);
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_RIGHT), 4);
  EXPECT_EQ(panel.get_used_but(), v);
  EXPECT_EQ(v->get_value(), 6);
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_DOWN), 0);
  EXPECT_EQ(panel.get_used_but(), below);
  panel.set_used_but(v);
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_UP), 0);
  EXPECT_EQ(panel.get_used_but(), above);
  EXPECT_EQ(v->get_value(), 6);
}

// The step belongs to the press and the report to the held key. A report locks input for 21 ticks,
// so tick 1 is followed by 23 and 45 while the value moves from 5 to 6 once.
TEST_F(ValueSelectorTest, HoldingRightStepsOnceAndRepeatsOnlyTheReport) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  IGetVal* v = panel.add_getval(psys.get(), 10, 10, 120, 35, 5, 0, 10, 4);
  settle(panel);
  key_down(ALLEGRO_KEY_RIGHT);
  std::vector<int> reported;  // ticks counted from 1
  for (int i = 1; i <= 50; ++i) {
    if (run_tick(panel) == 4) reported.push_back(i);
  }
  EXPECT_EQ(reported, (std::vector<int>{1, 23, 45}));
  EXPECT_EQ(v->get_value(), 6);
}

TEST_F(ValueSelectorTest, ParticlesStandEvenlySpacedOnItsOutline) {
  Interactive panel(psys.get(), 30, 40, 500, 300, "menu");
  IGetVal* v = panel.add_getval(psys.get(), 50, 60, 120, 35, 5, 0, 10, 4);
  // A fixed seed makes the jitter repeat from run to run.
  srand(4);
  for (int i = 0; i < 150; ++i) run_tick(panel);
  // The jitter of half a pixel per step keeps them from resting exactly.
  EXPECT_LT(standing_ring_error(psys.get(), v, 0), 3);
}
