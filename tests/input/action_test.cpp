/*
 * Drives an ActionManager the way the game does: events are sent to the keyboard and the
 * joysticks, a tick publishes them, and then the actions are queried. The first tests check which
 * key, button or stick direction answers to which action. The later ones plug and unplug fake
 * devices and call manage_joysticks, which brings the manager's list into line with them. A
 * joystick whose device has gone is set aside, and comes back with its bindings if the device
 * returns before it is forgotten.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/action.h"
#include "support/events.h"
#include "support/fake_joysticks.h"

using namespace testsupport;

namespace {

using Query = bool (ActionManager::*)();

// Ties an action's number to its own query method and to the key slot and joystick slot that
// should set it off, so one loop can test them all the same way.
struct ActionRow {
  const char* name;
  ACTION_TYPE action;
  Query query;
  KEY_TYPE key;
  JOY_TYPE joy;
};

// Quit and any have no row, because they don't follow a slot of their own on both kinds of device.
// They are tested separately.
const ActionRow action_rows[] = {
    {"START", ACTION_START, &ActionManager::START, KEY_START, JOY_START},
    {"SELECT", ACTION_SELECT, &ActionManager::SELECT, KEY_SELECT, JOY_SELECT},
    {"A", ACTION_A, &ActionManager::A, KEY_A, JOY_A},
    {"B", ACTION_B, &ActionManager::B, KEY_B, JOY_B},
    {"C", ACTION_C, &ActionManager::C, KEY_C, JOY_C},
    {"D", ACTION_D, &ActionManager::D, KEY_D, JOY_D},
    {"LT", ACTION_LT, &ActionManager::LT, KEY_LT, JOY_LT},
    {"RT", ACTION_RT, &ActionManager::RT, KEY_RT, JOY_RT},
    {"UP", ACTION_UP, &ActionManager::UP, KEY_UP, JOY_UP},
    {"DOWN", ACTION_DOWN, &ActionManager::DOWN, KEY_DOWN, JOY_DOWN},
    {"LEFT", ACTION_LEFT, &ActionManager::LEFT, KEY_LEFT, JOY_LEFT},
    {"RIGHT", ACTION_RIGHT, &ActionManager::RIGHT, KEY_RIGHT, JOY_RIGHT},
};

class ActionManagerTest : public ::testing::Test {
 protected:
  // The message text and count are static members of Joystick, so they outlast a test and must be
  // cleared here. Otherwise a message from an earlier test could pass for a new one.
  void SetUp() override {
    JoystickDevices::install(&devices);
    Joystick::msg_text = "";
    Joystick::msg_count = 0;
    am.add_keyboard(&kb);
  }
  // The fake devices are a member of the fixture and die with it, so they are taken out here,
  // before that happens.
  void TearDown() override { JoystickDevices::install(nullptr); }

  // What the Application does with an event between ticks, and on a tick.
  void send(ALLEGRO_EVENT ev) {
    kb.on_event(&ev);
    // Every joystick is handed every event and has to pick out those of its own device.
    for (int i = 0; i < am.get_num_joys(); i++) am.get_joy(i)->on_event(&ev);
  }
  void tick() {
    // Events alone don't change what the queries answer; presses and releases show up once the
    // timer calls have run.
    for (int i = 0; i < am.get_num_joys(); i++) am.get_joy(i)->on_timer();
    kb.on_timer();
  }

  // Pushes or lets go of whatever the joystick's slot is bound to.
  void joy_input(ALLEGRO_JOYSTICK* handle, Joystick* j, JOY_TYPE slot, bool down) {
    // The binding is looked up at the time of the call, so this works whatever the slot is bound
    // to. For a stick, num is the stick and the sign of the push follows positive; for a button,
    // num is the button. Letting go of a stick means sending it back to 0.
    int num, axis;
    bool is_axis, positive;
    j->get_bntnum(slot, num, axis, is_axis, positive);
    if (is_axis) {
      send(joy_axis(handle, num, axis, down ? (positive ? 0.9f : -0.9f) : 0.0f));
    } else {
      send(joy_button(down ? ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN : ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, handle, num));
    }
  }

  // The actions whose query answers true on this tick.
  std::vector<std::string> answering() {
    // Names come out in table order with quit last. Comparing the whole list with one name proves
    // that the action answers and also that no other one does. The any action is left out, since
    // it would join in on nearly every press.
    std::vector<std::string> names;
    for (const ActionRow& r : action_rows) {
      if ((am.*r.query)()) names.push_back(r.name);
    }
    if (am.quit()) names.push_back("quit");
    return names;
  }

  // Looks a joystick up by its device, because its index shifts when others are added in front.
  // The result is nullptr if the device has no joystick in the list at the moment.
  Joystick* joystick_of(ALLEGRO_JOYSTICK* handle) {
    for (int i = 0; i < am.get_num_joys(); i++) {
      if (am.get_joy(i)->get_identity() == handle) return am.get_joy(i);
    }
    return nullptr;
  }

  // Members are destroyed in reverse order, so am goes first, while the keyboard it was given and
  // the devices still exist.
  FakeJoysticks devices;
  Keyboard kb;
  ActionManager am;
};

using Names = std::vector<std::string>;

// A query answers on the tick of the press alone, while held stays true until the key goes up. The
// second tick tells the two apart: the list is empty although the key is still down.
TEST_F(ActionManagerTest, EachActionAnswersToBothKeysOfItsSlot) {
  for (const ActionRow& r : action_rows) {
    for (int code : {kb.get_keycode1(r.key), kb.get_keycode2(r.key)}) {
      send(key_down(code));
      tick();
      EXPECT_EQ(answering(), Names{r.name}) << "key " << code;
      EXPECT_TRUE(am.pressed(r.action)) << r.name;
      EXPECT_TRUE(am.held(r.action)) << r.name;
      tick();
      EXPECT_EQ(answering(), Names{}) << "key " << code;
      EXPECT_TRUE(am.held(r.action)) << r.name;
      send(key_up(code));
      tick();
      EXPECT_TRUE(am.released(r.action)) << r.name;
      EXPECT_FALSE(am.held(r.action)) << r.name;
    }
  }
}

TEST_F(ActionManagerTest, QuitReadsTheEscapeKeysOnly) {
  send(key_down(ALLEGRO_KEY_ESCAPE));
  tick();
  EXPECT_EQ(answering(), Names{"quit"});
  EXPECT_TRUE(am.ANY());
}

TEST_F(ActionManagerTest, EachActionButQuitAcceptsAnyConnectedJoystick) {
  ALLEGRO_JOYSTICK* older = devices.plug();
  ALLEGRO_JOYSTICK* newer = devices.plug();
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 2);
  for (ALLEGRO_JOYSTICK* handle : {older, newer}) {
    Joystick* j = joystick_of(handle);
    ASSERT_NE(j, nullptr);
    for (const ActionRow& r : action_rows) {
      joy_input(handle, j, r.joy, true);
      tick();
      EXPECT_EQ(answering(), Names{r.name});
      EXPECT_TRUE(am.held(r.action)) << r.name;
      joy_input(handle, j, r.joy, false);
      tick();
      EXPECT_TRUE(am.released(r.action)) << r.name;
      EXPECT_FALSE(am.held(r.action)) << r.name;
    }
  }
  // Every button and every stick direction of a joystick: never quit.
  for (int b = 0; b < 16; b++) {
    send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, newer, b));
    tick();
    EXPECT_FALSE(am.quit()) << "button " << b;
  }
  for (float p : {0.9f, -0.9f}) {
    send(joy_axis(newer, 0, 0, p));
    send(joy_axis(newer, 0, 1, p));
    tick();
    EXPECT_FALSE(am.quit()) << "axis at " << p;
  }
}

// Any listens to the whole device, so a key or button that no slot uses still sets it off while
// the list of named actions stays empty.
TEST_F(ActionManagerTest, AnyActionFollowsTheAnyControlsNotTheSlots) {
  ALLEGRO_JOYSTICK* pad = devices.plug();
  am.manage_joysticks();

  send(key_down(ALLEGRO_KEY_F7));  // bound to no slot
  tick();
  EXPECT_TRUE(am.ANY());
  EXPECT_TRUE(am.held(ACTION_ANY));
  EXPECT_EQ(answering(), Names{});
  send(key_up(ALLEGRO_KEY_F7));
  tick();
  EXPECT_TRUE(am.released(ACTION_ANY));
  EXPECT_FALSE(am.held(ACTION_ANY));

  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 14));  // bound to no slot
  tick();
  EXPECT_TRUE(am.ANY());
  tick();
  EXPECT_TRUE(am.held(ACTION_ANY));
  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 14));
  tick();
  EXPECT_TRUE(am.released(ACTION_ANY));

  // A held stick holds its direction, but any only sees a tap.
  send(joy_axis(pad, 0, 1, 0.9f));
  tick();
  EXPECT_TRUE(am.ANY());
  EXPECT_TRUE(am.held(ACTION_DOWN));
  EXPECT_FALSE(am.held(ACTION_ANY));
}

// One call asks the system once to look for devices again, even when none are there.
TEST_F(ActionManagerTest, WithoutDevicesThereAreNoJoysticks) {
  am.manage_joysticks();
  EXPECT_EQ(devices.reconfigure_count(), 1);
  EXPECT_EQ(am.get_num_joys(), 0);
  EXPECT_EQ(Joystick::msg_count, 0);
}

// New joysticks are put at the front one by one, so the device created last ends up at index 0.
TEST_F(ActionManagerTest, StartUpWithTwoDevicesPutsTheLastCreatedFirst) {
  ALLEGRO_JOYSTICK* first = devices.plug();
  ALLEGRO_JOYSTICK* second = devices.plug();
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 2);
  EXPECT_EQ(am.get_joy(0)->get_identity(), second);
  EXPECT_EQ(am.get_joy(1)->get_identity(), first);
  EXPECT_STREQ(Joystick::msg_text, "ADDED JOYSTICK");
  EXPECT_EQ(Joystick::msg_count, 180);

  // Events reach only the Joystick of their own device.
  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, first, 0));
  tick();
  EXPECT_TRUE(am.get_joy(1)->get_btn(JOY_A)->pressed());
  EXPECT_FALSE(am.get_joy(0)->get_btn(JOY_A)->pressed());

  // Nothing changed: nothing is created.
  Joystick::msg_count = 0;
  am.manage_joysticks();
  EXPECT_EQ(am.get_num_joys(), 2);
  EXPECT_EQ(Joystick::msg_count, 0);
}

// The rule of front insertion also holds between calls: the newcomer takes index 0 and the
// joystick already there moves to 1.
TEST_F(ActionManagerTest, DevicesPluggedLaterGoFirst) {
  ALLEGRO_JOYSTICK* first = devices.plug();
  am.manage_joysticks();
  ALLEGRO_JOYSTICK* second = devices.plug();
  Joystick::msg_count = 0;
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 2);
  EXPECT_EQ(am.get_joy(0)->get_identity(), second);
  EXPECT_EQ(am.get_joy(1)->get_identity(), first);
  EXPECT_EQ(Joystick::msg_count, 180);
}

TEST_F(ActionManagerTest, ReconnectedDeviceGetsItsOldJoystickBack) {
  ALLEGRO_JOYSTICK* stays = devices.plug();
  ALLEGRO_JOYSTICK* leaves = devices.plug();
  am.manage_joysticks();
  Joystick* old = joystick_of(leaves);
  ASSERT_NE(old, nullptr);
  // The changed binding marks this joystick. A new one made for the same device would have the
  // default binding again, not 7.
  old->set_joy(JOY_A, 7);

  devices.unplug(leaves);
  Joystick::msg_count = 0;
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 1);
  EXPECT_EQ(am.get_joy(0)->get_identity(), stays);

  devices.replug(leaves);
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 2);
  // The same object returns, not a copy, and it goes to the front like a newly added one.
  EXPECT_EQ(am.get_joy(0), old);
  int num, axis;
  bool is_axis, positive;
  EXPECT_EQ(old->get_bntnum(JOY_A, num, axis, is_axis, positive), 7);
  EXPECT_EQ(Joystick::msg_count, 0) << "no ADDED JOYSTICK for a known device";
}

// Without a release on unplugging, a button held at that moment would stay down for good, because
// its up event can never arrive. The check is made both while the device is away and after it is
// back.
TEST_F(ActionManagerTest, UnpluggedJoystickNoLongerAnswersAndComesBackReleased) {
  ALLEGRO_JOYSTICK* pad = devices.plug();
  am.manage_joysticks();
  send(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 9));
  send(joy_axis(pad, 0, 0, -0.9f));
  tick();
  ASSERT_TRUE(am.held(ACTION_START));
  ASSERT_TRUE(am.held(ACTION_LEFT));

  // The device vanishes with the button and stick still pushed: no up events follow.
  devices.unplug(pad);
  am.manage_joysticks();
  tick();
  EXPECT_FALSE(am.held(ACTION_START));
  EXPECT_FALSE(am.held(ACTION_LEFT));

  devices.replug(pad);
  am.manage_joysticks();
  tick();
  tick();
  EXPECT_FALSE(am.held(ACTION_START));
  EXPECT_FALSE(am.held(ACTION_LEFT));
  EXPECT_FALSE(am.held(ACTION_ANY));
}

// The pads leave in the order 0, 1, 2, and with room for two the third departure pushes out pad 0.
// Pads 1 and 2 return with bindings 11 and 12 and no message, while pad 0 returns with the default
// 0 and is announced.
TEST_F(ActionManagerTest, OnlyTheTwoLatestUnpluggedJoysticksAreRemembered) {
  std::vector<ALLEGRO_JOYSTICK*> pads = {devices.plug(), devices.plug(), devices.plug()};
  am.manage_joysticks();
  // A different binding for each pad shows later whether its old joystick came back.
  for (int i = 0; i < 3; i++) joystick_of(pads[i])->set_joy(JOY_A, 10 + i);
  for (ALLEGRO_JOYSTICK* p : pads) {
    devices.unplug(p);
    am.manage_joysticks();
  }
  EXPECT_EQ(am.get_num_joys(), 0);

  struct Back {
    int pad;
    int expect_binding;
    bool expect_message;
  };
  // The first one unplugged was forgotten: it comes back as a new joystick.
  const Back order[] = {{1, 11, false}, {2, 12, false}, {0, 0, true}};
  for (const Back& b : order) {
    Joystick::msg_count = 0;
    devices.replug(pads[b.pad]);
    am.manage_joysticks();
    Joystick* j = joystick_of(pads[b.pad]);
    ASSERT_NE(j, nullptr) << "pad " << b.pad;
    int num, axis;
    bool is_axis, positive;
    EXPECT_EQ(j->get_bntnum(JOY_A, num, axis, is_axis, positive), b.expect_binding) << "pad " << b.pad;
    EXPECT_EQ(Joystick::msg_count > 0, b.expect_message) << "pad " << b.pad;
  }
  EXPECT_EQ(am.get_num_joys(), 3);
}

// Held joysticks are the connected ones plus the remembered ones, here 1 + 2 = 3 against a single
// device. A count of devices below that of held joysticks must not be taken to mean that nothing
// new has arrived.
TEST_F(ActionManagerTest, NewDeviceIsFoundWhileRememberedOnesOutnumberTheConnected) {
  ALLEGRO_JOYSTICK* a = devices.plug();
  ALLEGRO_JOYSTICK* b = devices.plug();
  ALLEGRO_JOYSTICK* c = devices.plug();
  am.manage_joysticks();

  // Two of three go at once: one device left, three joysticks held.
  devices.unplug(a);
  devices.unplug(b);
  Joystick::msg_count = 0;
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 1);
  EXPECT_EQ(am.get_joy(0)->get_identity(), c);
  EXPECT_EQ(Joystick::msg_count, 0);

  // Two devices against three held: the difference still lets the new one in.
  ALLEGRO_JOYSTICK* d = devices.plug();
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 2);
  EXPECT_EQ(am.get_joy(0)->get_identity(), d);
  EXPECT_EQ(Joystick::msg_count, 180);
}

TEST_F(ActionManagerTest, EveryNewDeviceIsPickedUpWhileOthersAreRemembered) {
  ALLEGRO_JOYSTICK* a = devices.plug();
  ALLEGRO_JOYSTICK* b = devices.plug();
  ALLEGRO_JOYSTICK* c = devices.plug();
  am.manage_joysticks();
  devices.unplug(a);
  devices.unplug(b);
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 1);

  // Three devices against three held joysticks: no difference, yet both new
  // pads must be usable at once.
  ALLEGRO_JOYSTICK* d = devices.plug();
  ALLEGRO_JOYSTICK* e = devices.plug();
  am.manage_joysticks();
  // Which of the two new pads comes first is left open here; it matters only that c is kept and
  // both are found.
  ASSERT_EQ(am.get_num_joys(), 3);
  EXPECT_NE(joystick_of(c), nullptr);
  EXPECT_NE(joystick_of(d), nullptr);
  EXPECT_NE(joystick_of(e), nullptr);
}

// The handles are just two distinct addresses with no device behind them. The known joystick is
// kept apart: it has the same handle as a listed one, yet the count stays at 2. The test deletes
// none of the three, so am has to own them.
TEST_F(ActionManagerTest, AddedJoysticksGoFirstAndAreOwned) {
  char storage[2];
  auto* h0 = reinterpret_cast<ALLEGRO_JOYSTICK*>(&storage[0]);
  auto* h1 = reinterpret_cast<ALLEGRO_JOYSTICK*>(&storage[1]);
  am.add_joystick(new Joystick(h0));
  am.add_joystick(new Joystick(h1));
  am.add_known_joystick(new Joystick(h0));
  ASSERT_EQ(am.get_num_joys(), 2);
  EXPECT_EQ(am.get_joy(0)->get_identity(), h1);
  EXPECT_EQ(am.get_joy(1)->get_identity(), h0);
}

}  // namespace
