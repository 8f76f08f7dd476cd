/*
 * Feeds hand-built Allegro events to a Joystick and checks the button states and bindings that
 * come out. Events change the controls at once, but on_timer turns them into the per-tick states
 * that the tests read, so a tick follows the events before a state is checked. Most tests use a
 * fake handle for identity alone; those about names install fake devices that can answer for their
 * sticks and buttons. Parameterised tables cover the axis thresholds and the search for
 * conflicting bindings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/joystick.h"
#include "support/control_state.h"
#include "support/events.h"
#include "support/fake_joysticks.h"

using namespace testsupport;

namespace {

// Handles only ever compared, never dereferenced.
char handle_storage[2];
ALLEGRO_JOYSTICK* const pad = reinterpret_cast<ALLEGRO_JOYSTICK*>(&handle_storage[0]);
ALLEGRO_JOYSTICK* const other_pad = reinterpret_cast<ALLEGRO_JOYSTICK*>(&handle_storage[1]);

// Takes the event by value so that a freshly built one has an address to pass on.
void feed(Joystick& j, ALLEGRO_EVENT ev) { j.on_event(&ev); }

void axis(Joystick& j, int stick, int ax, float pos) { feed(j, joy_axis(pad, stick, ax, pos)); }

void button(Joystick& j, bool down, int b) {
  feed(j, joy_button(down ? ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN : ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, b));
}

// Gathers the four output values of get_anynum or get_bntnum so that one comparison checks them
// together. With is_axis set, num is a stick; otherwise it is a button.
struct Any {
  int num, axis;
  bool is_axis, positive;
};

bool operator==(const Any& a, const Any& b) {
  return a.num == b.num && a.axis == b.axis && a.is_axis == b.is_axis && a.positive == b.positive;
}

// GoogleTest prints failed comparisons through this operator.
std::ostream& operator<<(std::ostream& os, const Any& a) {
  return os << "{num " << a.num << ", axis " << a.axis << ", is_axis " << a.is_axis << ", positive "
            << a.positive << "}";
}

Any any_of(Joystick& j) {
  Any a;
  j.get_anynum(a.num, a.axis, a.is_axis, a.positive);
  return a;
}

Any binding_of(Joystick& j, JOY_TYPE t) {
  Any a;
  int n = j.get_bntnum(t, a.num, a.axis, a.is_axis, a.positive);
  // get_bntnum also returns the number it writes to its first output; the two must agree.
  // ASSERT_EQ would not compile here, since it needs a function returning void.
  EXPECT_EQ(n, a.num);
  return a;
}

TEST(Joystick, StartsWithTheDefaultBindings) {
  // Rows follow the numeric order of JOY_TYPE. The last four are directions on stick 0: up and
  // down share axis 1, left and right share axis 0, and the positive flag tells the two of a pair
  // apart.
  const Any expect[JOY_COUNT] = {
      {9, 0, false, false}, {8, 0, false, false}, {0, 0, false, false}, {1, 0, false, false},
      {2, 0, false, false}, {3, 0, false, false}, {4, 0, false, false}, {5, 0, false, false},
      {0, 1, true, false},  {0, 1, true, true},   {0, 0, true, false},  {0, 0, true, true},
  };
  Joystick j(pad);
  EXPECT_EQ(j.get_identity(), pad);
  for (int t = 0; t < JOY_COUNT; t++) EXPECT_EQ(binding_of(j, JOY_TYPE(t)), expect[t]) << "slot " << t;
  EXPECT_EQ(any_of(j), (Any{0, 0, false, false}));
}

TEST(Joystick, SetJoyAndSetAxisRebindASlot) {
  Joystick j(pad);
  j.set_axis(JOY_A, 2, 3, true);
  EXPECT_EQ(binding_of(j, JOY_A), (Any{2, 3, true, true}));
  j.set_joy(JOY_A, 11);
  // Going back to a button also resets axis and direction, so nothing of the stick 2, axis 3
  // binding remains.
  EXPECT_EQ(binding_of(j, JOY_A), (Any{11, 0, false, false}));
  j.set_joy(JOY_DOWN, 6);
  EXPECT_EQ(binding_of(j, JOY_DOWN), (Any{6, 0, false, false}));
}

TEST(Joystick, ButtonDrivesItsSlotsAndTheAnyControl) {
  Joystick j(pad);
  j.set_joy(JOY_C, 0);  // now shares button 0 with JOY_A
  button(j, true, 0);
  j.on_timer();
  EXPECT_EQ(state(j.get_btn(JOY_A)), kJustPressed);
  EXPECT_EQ(state(j.get_btn(JOY_C)), kJustPressed);
  EXPECT_EQ(state(j.get_btn(JOY_B)), kUp);
  EXPECT_EQ(state(j.get_any()), kJustPressed);
  EXPECT_EQ(any_of(j), (Any{0, 0, false, false}));

  // Both events fall into one tick. The number follows the latest press, 7, and the later release
  // of button 0 does not take it back.
  button(j, true, 7);
  button(j, false, 0);
  j.on_timer();
  EXPECT_EQ(state(j.get_btn(JOY_A)), kJustReleased);
  EXPECT_EQ(state(j.get_btn(JOY_C)), kJustReleased);
  EXPECT_EQ(any_of(j).num, 7);
}

TEST(Joystick, EventsOfAnotherDeviceChangeNothing) {
  Joystick j(pad);
  ALLEGRO_EVENT foreign[] = {
      joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, other_pad, 0),
      joy_axis(other_pad, 0, 1, 0.9f),
      joy_axis(other_pad, 2, 0, -0.9f),
  };
  for (ALLEGRO_EVENT& ev : foreign) j.on_event(&ev);
  // It carries the right device and button 0, which is bound to JOY_A, so the event type is all
  // that sets it apart from a press.
  ALLEGRO_EVENT config = joy_button(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION, pad, 0);
  j.on_event(&config);
  j.on_timer();
  EXPECT_EQ(state(j.get_btn(JOY_A)), kUp);
  EXPECT_EQ(state(j.get_btn(JOY_DOWN)), kUp);
  EXPECT_EQ(state(j.get_any()), kUp);
  EXPECT_EQ(any_of(j), (Any{0, 0, false, false}));
}

// Positions fed one per tick to stick 0, axis 1, and what JOY_DOWN and JOY_UP
// are held at after each.
struct AxisCase {
  const char* name;
  // The three lists must be equally long: the test loops over the positions and uses the same
  // index in the other two.
  std::vector<float> positions;
  std::vector<bool> down_held;
  std::vector<bool> up_held;
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class JoystickAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(JoystickAxis, PressesPastPointSixAndReleasesWithinPointFour) {
  const AxisCase& c = GetParam();
  Joystick j(pad);
  // One Joystick serves the whole list, so a step starts from whatever the previous one left held.
  for (size_t i = 0; i < c.positions.size(); i++) {
    axis(j, 0, 1, c.positions[i]);
    j.on_timer();
    EXPECT_EQ(j.get_btn(JOY_DOWN)->down(), c.down_held[i]) << "JOY_DOWN at step " << i << ", p " << c.positions[i];
    EXPECT_EQ(j.get_btn(JOY_UP)->down(), c.up_held[i]) << "JOY_UP at step " << i << ", p " << c.positions[i];
    // The other axis of the stick is never touched.
    EXPECT_EQ(state(j.get_btn(JOY_LEFT)), kUp);
    EXPECT_EQ(state(j.get_btn(JOY_RIGHT)), kUp);
  }
}

// In OppositeGuardAtPointZeroFive, 0.8 presses down and -0.05 counts as the far side, so down
// stays held. Then -0.8 presses up as well. At 0.05 down is on its own side and within 0.4, so it
// releases, while up now sees the far side and stays held. With 0.049 the position is inside the
// guard for both directions, and the held one lets go. The names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Joystick, JoystickAxis,
    ::testing::Values(
        AxisCase{"DownAndBackUp", {0.0f, 0.5f, 0.7f, 0.5f, 0.3f}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}},
        // Flicked straight across, the old direction stays held until the stick centres.
        AxisCase{"FlickedAcross", {0.8f, -0.8f, 0.0f}, {1, 1, 0}, {0, 1, 0}},
        AxisCase{"UpAndBackUp", {-0.7f, -0.5f, -0.3f}, {0, 0, 0}, {1, 1, 0}},
        AxisCase{"ExactlyPointSixPresses", {0.6f, -0.6f}, {1, 1}, {0, 1}},
        AxisCase{"ExactlyPointFourReleases", {0.8f, 0.4f, -0.8f, -0.4f}, {1, 0, 0, 0}, {0, 0, 1, 0}},
        AxisCase{"JustInsidePointSixDoesNotPress", {0.5999f, -0.5999f}, {0, 0}, {0, 0}},
        AxisCase{"JustOutsidePointFourKeepsHolding", {0.8f, 0.4001f, -0.8f, -0.4001f}, {1, 1, 1, 1}, {0, 0, 1, 1}},
        // The 0.05 guard is a double: 0.05f lies just beyond it and leaves the binding alone.
        AxisCase{"OppositeGuardAtPointZeroFive", {0.8f, -0.05f, -0.8f, 0.05f}, {1, 1, 1, 0}, {0, 0, 1, 1}},
        AxisCase{"WithinTheGuardReleases", {0.8f, -0.049f, -0.8f, 0.049f}, {1, 0, 0, 0}, {0, 0, 1, 0}}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

TEST(Joystick, AxisDeflectionIsAPressAndReleaseOfAny) {
  Joystick j(pad);
  // Stick 2 is in no default binding, yet the any control still records it: it follows the
  // device's input and not the slots.
  axis(j, 2, 1, 0.8f);
  j.on_timer();
  EXPECT_EQ(state(j.get_any()), kTapped);
  EXPECT_EQ(any_of(j), (Any{2, 1, true, true}));

  // 0.5 does not reach the press threshold, so the record of the last input stays as it was.
  axis(j, 0, 0, 0.5f);
  j.on_timer();
  EXPECT_EQ(state(j.get_any()), kUp);
  EXPECT_EQ(any_of(j), (Any{2, 1, true, true}));

  axis(j, 0, 3, -0.8f);
  j.on_timer();
  EXPECT_EQ(state(j.get_any()), kTapped);
  EXPECT_EQ(any_of(j), (Any{0, 3, true, false}));

  // Every further event past 0.6 is another press.
  axis(j, 0, 3, -0.9f);
  j.on_timer();
  EXPECT_EQ(state(j.get_any()), kTapped);

  // A button keeps the last axis and direction and just clears the axis flag.
  button(j, true, 7);
  j.on_timer();
  EXPECT_EQ(any_of(j), (Any{7, 3, false, false}));
  // The release leaves the record alone; a later reader still learns which button was pressed
  // last.
  button(j, false, 7);
  EXPECT_EQ(any_of(j), (Any{7, 3, false, false}));
}

TEST(Joystick, ButtonsAndAxesNeverDriveEachOther) {
  Joystick j(pad);
  // Button 0 is JOY_A; stick 0 carries the four directions.
  button(j, true, 0);
  j.on_timer();
  EXPECT_EQ(state(j.get_btn(JOY_A)), kJustPressed);
  for (JOY_TYPE t : {JOY_UP, JOY_DOWN, JOY_LEFT, JOY_RIGHT}) EXPECT_EQ(state(j.get_btn(t)), kUp) << t;

  // Deflected and centred again before the tick, the direction was pressed and released within it
  // and reads as tapped. JOY_A had no event of its own and moves on to held.
  axis(j, 0, 0, 0.9f);
  axis(j, 0, 0, 0.0f);
  j.on_timer();
  EXPECT_EQ(state(j.get_btn(JOY_RIGHT)), kTapped);
  EXPECT_EQ(state(j.get_btn(JOY_A)), kHeld);

  button(j, false, 0);
  j.on_timer();
  EXPECT_EQ(state(j.get_btn(JOY_A)), kJustReleased);
  EXPECT_EQ(state(j.get_btn(JOY_RIGHT)), kUp);
}

TEST(Joystick, BlurReleasesButtonsAndAxes) {
  Joystick j(pad);
  // The axis first: an axis event lets go of any.
  axis(j, 0, 0, -0.9f);
  button(j, true, 9);
  j.on_timer();
  // The releases made by the blur become visible at the next on_timer. Without the tick before it,
  // the presses and releases would fall into the same tick.
  j.on_blur();
  j.on_timer();
  EXPECT_EQ(state(j.get_btn(JOY_START)), kJustReleased);
  EXPECT_EQ(state(j.get_btn(JOY_LEFT)), kJustReleased);
  EXPECT_EQ(state(j.get_any()), kJustReleased);
  // JOY_SELECT was never pressed, so the blur must not give it a release.
  EXPECT_EQ(state(j.get_btn(JOY_SELECT)), kUp);
}

// One binding to apply before the query. For a button just num is used; axis and positive matter
// when is_axis is set.
struct JoyBind {
  JOY_TYPE slot;
  bool is_axis;
  int num, axis;
  bool positive;
};

struct JoyConflictCase {
  const char* name;
  std::vector<JoyBind> bindings;
  JoyBind query;  // slot unused
  // The slot that conflict() should return, or -1 when fewer than two slots match.
  int expect;
};

void PrintTo(const JoyConflictCase& c, std::ostream* os) { *os << c.name; }

class JoystickConflict : public ::testing::TestWithParam<JoyConflictCase> {};

// Slots that a case does not rebind keep their defaults, so JOY_A (slot 2) still answers to button
// 0 and JOY_UP (slot 8) to the negative side of stick 0, axis 1.
TEST_P(JoystickConflict, NamesTheSecondLowestMatchingSlot) {
  Joystick j(pad);
  for (const JoyBind& b : GetParam().bindings) {
    if (b.is_axis) {
      j.set_axis(b.slot, b.num, b.axis, b.positive);
    } else {
      j.set_joy(b.slot, b.num);
    }
  }
  const JoyBind& q = GetParam().query;
  EXPECT_EQ(j.conflict(q.is_axis, q.num, q.axis, q.positive), GetParam().expect);
}

// Button0SharedByThree has button 0 on slots 0, 2 and 3, and the second lowest is 2. Shared by
// slots 2 and 3 alone, the answer is 3. For a button query the axis and direction are ignored, as
// the 7 and true in that case show. An axis matches when stick, axis and direction all agree, so
// the opposite direction gives -1.
INSTANTIATE_TEST_SUITE_P(
    Joystick, JoystickConflict,
    ::testing::Values(
        JoyConflictCase{"Button0Alone", {}, {JOY_A, false, 0, 0, false}, -1},
        JoyConflictCase{"ButtonIgnoresAxisAndDirection", {}, {JOY_A, false, 0, 5, true}, -1},
        JoyConflictCase{"Button0SharedWithB", {{JOY_B, false, 0, 0, false}}, {JOY_A, false, 0, 0, false}, 3},
        JoyConflictCase{"Button0SharedByThree",
                     {{JOY_B, false, 0, 0, false}, {JOY_START, false, 0, 0, false}},
                     {JOY_A, false, 0, 7, true},
                     2},
        JoyConflictCase{"UpDirectionAlone", {}, {JOY_A, true, 0, 1, false}, -1},
        JoyConflictCase{"UpDirectionSharedWithLT", {{JOY_LT, true, 0, 1, false}}, {JOY_A, true, 0, 1, false}, 8},
        JoyConflictCase{"OppositeDirectionIsNoConflict", {{JOY_LT, true, 0, 1, true}}, {JOY_A, true, 0, 1, false}, -1},
        JoyConflictCase{"StickNumberIsNoButtonNumber", {{JOY_C, true, 9, 0, true}}, {JOY_A, false, 9, 0, false}, -1},
        JoyConflictCase{"UnboundInput", {}, {JOY_A, false, 30, 0, false}, -1}),
    [](const ::testing::TestParamInfo<JoyConflictCase>& info) { return std::string(info.param.name); });

TEST(Joystick, ButtonNameComesFromTheDevice) {
  FakeJoysticks devices;
  JoystickDevices::install(&devices);
  // Three named buttons: JOY_B is bound to button 1 and finds its name, while JOY_START is bound
  // to button 9, past the end.
  ALLEGRO_JOYSTICK* handle = devices.plug({"Stick 0"}, {"Cross", "Circle", "Square"});
  Joystick j(handle);
  EXPECT_STREQ(j.get_btnname(JOY_B), "Circle");
  // Out of the device's range there is no name, as with Allegro.
  EXPECT_EQ(j.get_btnname(JOY_START), nullptr);
  // The fake is a local, so the installed pointer has to go before the scope ends.
  JoystickDevices::install(nullptr);
}

TEST(Joystick, InputsAreNamedByTheDeviceAndTheStickDirection) {
  FakeJoysticks devices;
  JoystickDevices::install(&devices);
  ALLEGRO_JOYSTICK* handle = devices.plug({"Left Stick", "Hat"}, {"Cross", "Circle"});
  // For a stick the direction word comes from the axis and sign: axis 0 gives left or right, axis
  // 1 up or down, axis 2 farther or nearer. It is added even when the stick itself has no name,
  // hence "(none) down".
  struct Case {
    bool is_axis;
    int num, axis;
    bool positive;
    const char* name;
  } cases[] = {
      {false, 1, 0, false, "Circle"},
      {false, 0, 3, true, "Cross"},  // a button has no direction
      {true, 0, 0, false, "Left Stick left"},
      {true, 0, 0, true, "Left Stick right"},
      {true, 1, 1, false, "Hat up"},
      {true, 1, 1, true, "Hat down"},
      {true, 0, 2, false, "Left Stick farther"},
      {true, 0, 2, true, "Left Stick nearer"},
      {false, 2, 0, false, "(none)"},
      {true, 2, 1, true, "(none) down"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(joy_input_name(handle, c.is_axis, c.num, c.axis, c.positive), c.name)
        << "is_axis " << c.is_axis << ", num " << c.num << ", axis " << c.axis << ", positive " << c.positive;
  // With no device the name falls back to the same "(none)" as an input out of range.
  EXPECT_EQ(joy_input_name(nullptr, false, 0, 0, false), "(none)") << "no device";
  JoystickDevices::install(nullptr);
}

TEST(Joystick, StartMsgRestartsTheCountdown) {
  // A countdown already under way: start_msg must replace the 17 and not add to it.
  Joystick::msg_count = 17;
  Joystick::start_msg("ADDED JOYSTICK");
  EXPECT_STREQ(Joystick::msg_text, "ADDED JOYSTICK");
  EXPECT_EQ(Joystick::msg_count, 180);
  EXPECT_EQ(Joystick::msg_delay, 180);
}

}  // namespace
