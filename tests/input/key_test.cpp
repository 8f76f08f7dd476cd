/*
 * Feeds key events to a Keyboard and checks its slots, its any-key control and its search for keys
 * bound twice. A slot has two key codes with a separate control for each, and one event reaches
 * all controls that carry its code. The tests send events, call on_timer for the tick and then
 * read the states, since press and release edges last for a single tick. The conflict table at the
 * end rebinds slots and asks which one shares a code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input/key.h"
#include "support/control_state.h"
#include "support/events.h"

using namespace testsupport;

namespace {

void feed(Keyboard& kb, ALLEGRO_EVENT ev) { kb.on_event(&ev); }

TEST(Keyboard, StartsWithTheDefaultKeys) {
  struct Row {
    KEY_TYPE slot;
    int code1, code2;
  };
  // KEY_QUIT has the same code in both columns, which matters later: one key drives both of its
  // controls and still counts as one slot in a conflict search.
  const Row rows[] = {
      {KEY_QUIT, 59, 59},  {KEY_START, 67, 42}, {KEY_SELECT, 64, 63}, {KEY_A, 19, 9},
      {KEY_B, 26, 10},     {KEY_C, 24, 11},     {KEY_D, 3, 12},       {KEY_LT, 1, 21},
      {KEY_RT, 4, 15},     {KEY_UP, 84, 45},    {KEY_DOWN, 85, 39},   {KEY_LEFT, 82, 41},
      {KEY_RIGHT, 83, 43},
  };
  Keyboard kb;
  for (const Row& r : rows) {
    EXPECT_EQ(kb.get_keycode1(r.slot), r.code1) << "slot " << r.slot;
    EXPECT_EQ(kb.get_keycode2(r.slot), r.code2) << "slot " << r.slot;
  }
}

TEST(Keyboard, PressedKeyDrivesItsSlotForOneTick) {
  Keyboard kb;
  feed(kb, key_down(ALLEGRO_KEY_PAD_5));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key2(KEY_START)), kJustPressed);
  EXPECT_EQ(state(kb.get_key1(KEY_START)), kUp);
  EXPECT_EQ(state(kb.get_any()), kJustPressed);
  // With no new event the press turns into a hold: the just-pressed state lasts exactly one tick.
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key2(KEY_START)), kHeld);
  feed(kb, key_up(ALLEGRO_KEY_PAD_5));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key2(KEY_START)), kJustReleased);
  EXPECT_EQ(state(kb.get_any()), kJustReleased);
}

TEST(Keyboard, EscapeDrivesBothQuitKeys) {
  Keyboard kb;
  feed(kb, key_down(ALLEGRO_KEY_ESCAPE));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key1(KEY_QUIT)), kJustPressed);
  EXPECT_EQ(state(kb.get_key2(KEY_QUIT)), kJustPressed);
}

TEST(Keyboard, KeyBoundToSeveralSlotsDrivesThemAll) {
  Keyboard kb;
  // ALLEGRO_KEY_UP is already the first key of KEY_UP, so it now belongs to two slots. Their
  // second keys differ and must stay up.
  kb.set_key(KEY_A, ALLEGRO_KEY_UP, ALLEGRO_KEY_I);
  feed(kb, key_down(ALLEGRO_KEY_UP));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key1(KEY_A)), kJustPressed);
  EXPECT_EQ(state(kb.get_key1(KEY_UP)), kJustPressed);
  EXPECT_EQ(state(kb.get_key2(KEY_A)), kUp);
  EXPECT_EQ(state(kb.get_key2(KEY_UP)), kUp);
  feed(kb, key_up(ALLEGRO_KEY_UP));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key1(KEY_A)), kJustReleased);
  EXPECT_EQ(state(kb.get_key1(KEY_UP)), kJustReleased);
}

TEST(Keyboard, OldKeyNoLongerDrivesARebuiltSlot) {
  Keyboard kb;
  kb.set_key(KEY_A, ALLEGRO_KEY_Q, ALLEGRO_KEY_W);
  EXPECT_EQ(kb.get_keycode1(KEY_A), ALLEGRO_KEY_Q);
  EXPECT_EQ(kb.get_keycode2(KEY_A), ALLEGRO_KEY_W);
  // S was the default first key of KEY_A; after set_key it must no longer reach the slot.
  feed(kb, key_down(ALLEGRO_KEY_S));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key1(KEY_A)), kUp);
  feed(kb, key_down(ALLEGRO_KEY_W));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key2(KEY_A)), kJustPressed);
}

TEST(Keyboard, AnyKeyFollowsTheLatestKeyEvent) {
  Keyboard kb;
  // The code reported before the first key-down arrives.
  EXPECT_EQ(kb.get_anycode(), ALLEGRO_KEY_SPACE);
  feed(kb, key_down(ALLEGRO_KEY_A));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_any()), kJustPressed);
  EXPECT_EQ(kb.get_anycode(), ALLEGRO_KEY_A);

  // A second key while the first is held is no new press.
  feed(kb, key_down(ALLEGRO_KEY_S));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_any()), kHeld);
  EXPECT_EQ(kb.get_anycode(), ALLEGRO_KEY_S);

  // Releasing either of two held keys lifts it; key-ups leave the code alone.
  feed(kb, key_up(ALLEGRO_KEY_A));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_any()), kJustReleased);
  EXPECT_EQ(kb.get_anycode(), ALLEGRO_KEY_S);
  // The slot KEY_A is driven by the S key, not by ALLEGRO_KEY_A, so the release above does not
  // touch it.
  EXPECT_EQ(state(kb.get_key1(KEY_A)), kHeld);
}

TEST(Keyboard, CharactersAndOtherEventsAreIgnored) {
  Keyboard kb;
  // Enter is the first key of KEY_START, so a character event taken for a key-down would show up
  // in that slot.
  feed(kb, key_event(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_ENTER));
  feed(kb, mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key1(KEY_START)), kUp);
  EXPECT_EQ(state(kb.get_any()), kUp);
  EXPECT_EQ(kb.get_anycode(), ALLEGRO_KEY_SPACE);
}

TEST(Keyboard, KeyUpNeverSeenDownGivesNoRelease) {
  Keyboard kb;
  // A release needs a press before it: with the control already up, the event leaves no edge for
  // the tick to report.
  feed(kb, key_up(ALLEGRO_KEY_ENTER));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key1(KEY_START)), kUp);
  EXPECT_EQ(state(kb.get_any()), kUp);
}

TEST(Keyboard, BlurReleasesEveryHeldKey) {
  Keyboard kb;
  feed(kb, key_down(ALLEGRO_KEY_LEFT));
  // One key from each column, so that the blur is seen to release first and second keys alike.
  feed(kb, key_down(ALLEGRO_KEY_PAD_8));
  kb.on_timer();
  kb.on_blur();
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key1(KEY_LEFT)), kJustReleased);
  EXPECT_EQ(state(kb.get_key2(KEY_UP)), kJustReleased);
  EXPECT_EQ(state(kb.get_any()), kJustReleased);
  EXPECT_EQ(state(kb.get_key1(KEY_RIGHT)), kUp);
  // The real key-up arriving later adds no second release.
  feed(kb, key_up(ALLEGRO_KEY_LEFT));
  kb.on_timer();
  EXPECT_EQ(state(kb.get_key1(KEY_LEFT)), kUp);
}

struct Binding {
  KEY_TYPE slot;
  int code1, code2;
};

// The bindings are applied over the defaults; expect is the slot that conflict() should return for
// code, or 0 for none.
struct KeyConflictCase {
  const char* name;
  std::vector<Binding> bindings;
  int code;
  int expect;
};

void PrintTo(const KeyConflictCase& c, std::ostream* os) { *os << c.name; }

class KeyboardConflict : public ::testing::TestWithParam<KeyConflictCase> {};

// The search counts slots, not keys, and returns the second highest match. The joystick's
// counterpart returns the second lowest and uses -1 for none.
TEST_P(KeyboardConflict, NamesTheSecondHighestSlotUsingTheCode) {
  Keyboard kb;
  for (const Binding& b : GetParam().bindings) kb.set_key(b.slot, b.code1, b.code2);
  EXPECT_EQ(kb.conflict(GetParam().code), GetParam().expect);
}

// In Slots3And5And9 the S key is on slots 9, 5 and 3, so the answer is 5; with slots 5 and 3 alone
// it is 3. Slots0And7And12 gives 7 for the same reason. It makes no difference which of a slot's
// two keys matches, and a slot matching with both still counts once.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, KeyboardConflict,
    ::testing::Values(
        KeyConflictCase{"DefaultsHaveNone", {}, ALLEGRO_KEY_ENTER, 0},
        KeyConflictCase{"UnusedCode", {}, ALLEGRO_KEY_F9, 0},
        KeyConflictCase{"QuitAloneUsesEscapeTwice", {}, ALLEGRO_KEY_ESCAPE, 0},
        KeyConflictCase{"Slots3And5", {{KEY_C, ALLEGRO_KEY_S, ALLEGRO_KEY_K}}, ALLEGRO_KEY_S, 3},
        KeyConflictCase{"Slots3And5AcrossKey1AndKey2", {{KEY_C, ALLEGRO_KEY_X, ALLEGRO_KEY_S}}, ALLEGRO_KEY_S, 3},
        KeyConflictCase{"Slots3And5And9",
                     {{KEY_C, ALLEGRO_KEY_S, ALLEGRO_KEY_K}, {KEY_UP, ALLEGRO_KEY_UP, ALLEGRO_KEY_S}},
                     ALLEGRO_KEY_S,
                     5},
        KeyConflictCase{"BothKeysOfSlot4CountOnce", {{KEY_B, ALLEGRO_KEY_Z, ALLEGRO_KEY_Z}}, ALLEGRO_KEY_Z, 0},
        // 0 also means "no duplicate", so a key shared with the quit slot goes unnoticed.
        KeyConflictCase{"Slots0And7", {{KEY_LT, ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_U}}, ALLEGRO_KEY_ESCAPE, 0},
        KeyConflictCase{"Slots0And7And12",
                     {{KEY_LT, ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_U}, {KEY_RIGHT, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_ESCAPE}},
                     ALLEGRO_KEY_ESCAPE,
                     7}),
    [](const ::testing::TestParamInfo<KeyConflictCase>& info) { return std::string(info.param.name); });

}  // namespace
