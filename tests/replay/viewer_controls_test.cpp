// The viewer's keys, its speeds and the words it shows, apart from any game.
#include <gtest/gtest.h>

#include "replay/viewer_controls.h"

using replay::ViewerCommand;
using replay::ViewerControls;

namespace {

// Builds the one event kind the viewer's keys are read from. The event is zeroed first, so fields
// not set here hold zero and not stack garbage. A table row need give only what matters to it: no
// character and no repeat unless it says so.
ALLEGRO_EVENT typed(int keycode, int unichar = 0, bool repeat = false) {
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_KEY_CHAR;
  ev.keyboard.keycode = keycode;
  ev.keyboard.unichar = unichar;
  ev.keyboard.repeat = repeat;
  return ev;
}

}  // namespace

// Held keys that move repeat; keys that switch something act once per press.
TEST(ViewerKeys, EachKeyGivesItsCommandAndOnlyMovingKeysRepeat) {
  // One row per event, with its expected command. The two rows with '+' have different keycodes,
  // so Faster has to follow the character typed and not the key's place on the keyboard.
  struct Case {
    ALLEGRO_EVENT ev;
    ViewerCommand command;
  } cases[] = {
      {typed(ALLEGRO_KEY_SPACE, ' '), ViewerCommand::Pause},
      {typed(ALLEGRO_KEY_SPACE, ' ', true), ViewerCommand::None},
      {typed(ALLEGRO_KEY_RIGHT, 0, true), ViewerCommand::StepForward},
      {typed(ALLEGRO_KEY_LEFT, 0, true), ViewerCommand::StepBack},
      {typed(ALLEGRO_KEY_PGDN), ViewerCommand::SeekForward},
      {typed(ALLEGRO_KEY_PGUP, 0, true), ViewerCommand::SeekBack},
      {typed(ALLEGRO_KEY_HOME), ViewerCommand::First},
      {typed(ALLEGRO_KEY_END), ViewerCommand::Last},
      {typed(ALLEGRO_KEY_EQUALS, '+'), ViewerCommand::Faster},
      {typed(ALLEGRO_KEY_1, '+'), ViewerCommand::Faster},  // '+' where a layout puts it
      {typed(ALLEGRO_KEY_MINUS, '-'), ViewerCommand::Slower},
      {typed(ALLEGRO_KEY_H, 'h'), ViewerCommand::ToggleLine},
      {typed(ALLEGRO_KEY_I, 'i'), ViewerCommand::ToggleInput},
      {typed(ALLEGRO_KEY_T, 't'), ViewerCommand::TakeOver},
      {typed(ALLEGRO_KEY_T, 't', true), ViewerCommand::None},
      {typed(ALLEGRO_KEY_Q, 'q'), ViewerCommand::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(replay::viewer_command(c.ev), c.command) << "key " << c.ev.keyboard.keycode;
  // Allegro reports one press as both KEY_DOWN and KEY_CHAR. If both gave Pause, a single press of
  // space would pause and resume at once.
  ALLEGRO_EVENT down = typed(ALLEGRO_KEY_SPACE);
  down.type = ALLEGRO_EVENT_KEY_DOWN;
  EXPECT_EQ(replay::viewer_command(down), ViewerCommand::None) << "the press counts once, as its character";
}

// Ticks played on each frame of the display, at every speed: a quarter
// tick a frame at 1/4x adds up to one tick every fourth frame.
TEST(ViewerKeys, EverySpeedPlaysItsShareOfTicksPerFrame) {
  // Counting from 1x, two presses pass 1/2x and reach 1/4x.
  ViewerControls keys(1, 100000);
  for (int i = 0; i < 2; i++) keys.apply(ViewerCommand::Slower, 0);
  keys.apply(ViewerCommand::Slower, 0);  // no slower than 1/4x
  // The rows must stay in rising order, since one Faster press leads from each to the next. The
  // second 8x row checks that a press at the top speed changes nothing.
  const struct {
    const char* speed;
    int ticks_in_8_frames;
  } speeds[] = {{"1/4x", 2}, {"1/2x", 4}, {"1x", 8}, {"2x", 16}, {"4x", 32}, {"8x", 64}, {"8x", 64}};
  for (const auto& s : speeds) {
    EXPECT_EQ(keys.speed(), s.speed);
    int ticks = 0;
    // Eight frames give whole ticks at every speed (8 * 1/4 = 2), so no fraction carries over into
    // the next row's count.
    for (int frame = 0; frame < 8; frame++) ticks += keys.ticks_for_frame();
    EXPECT_EQ(ticks, s.ticks_in_8_frames) << s.speed;
    keys.apply(ViewerCommand::Faster, 0);
  }
  keys.apply(ViewerCommand::Pause, 0);
  EXPECT_EQ(keys.ticks_for_frame(), 0) << "paused";
}

// Seeks stay within the recording; steps go only while paused.
TEST(ViewerKeys, SeeksStayWithinTheRecordingAndStepsWaitForAPause) {
  ViewerControls keys(1, 1616);
  EXPECT_EQ(keys.apply(ViewerCommand::StepForward, 500), 500) << "playing";
  // A seek moves 600 ticks: 500 + 600 = 1100. The next two would land on 1700 and -100, and are
  // held to the ends, 1616 and 1.
  EXPECT_EQ(keys.apply(ViewerCommand::SeekForward, 500), 1100);
  EXPECT_EQ(keys.apply(ViewerCommand::SeekForward, 1100), 1616);
  EXPECT_EQ(keys.apply(ViewerCommand::SeekBack, 500), 1);
  EXPECT_EQ(keys.apply(ViewerCommand::Last, 5), 1616);
  EXPECT_EQ(keys.apply(ViewerCommand::First, 900), 1);
  // The pause stays in force for the steps below. Each passes its own current tick, so the result
  // depends on that argument and not on the tick returned before.
  keys.apply(ViewerCommand::Pause, 500);
  EXPECT_EQ(keys.apply(ViewerCommand::StepForward, 500), 501);
  EXPECT_EQ(keys.apply(ViewerCommand::StepBack, 500), 499);
  EXPECT_EQ(keys.apply(ViewerCommand::StepBack, 1), 1);
  EXPECT_EQ(keys.apply(ViewerCommand::StepForward, 1616), 1616);
}

// Time is counted at 60 ticks a second: 1230 / 60 = 20.50 s. An hour, 216000 ticks, shows as
// 60:00.00, as minutes do not roll over into hours.
TEST(ViewerWords, TheLineSaysTickTimeSpeedStateAndVerdict) {
  EXPECT_EQ(replay::status_line(1230, 36000, "2x", false, "matched so far"),
            "tick 1230/36000  0:20.50  2x  playing  matched so far");
  EXPECT_EQ(replay::status_line(216000, 216000, "1x", true, "replay: 216000 ticks matched"),
            "tick 216000/216000  60:00.00  1x  paused  replay: 216000 ticks matched");
}

// What the tick handed the game and what was held then, in the recording's
// words; letting go and losing the focus clear what was held.
TEST(ViewerWords, TheInputIsSaidInTheRecordingsWords) {
  replay::Recording rec;
  std::string error;
  // Only ticks with input have a line. A failed parse ends the test here, since the checks below
  // need the parsed recording.
  ASSERT_TRUE(replay::parse_recording("wipgame-replay 1\ngame t\ndisplay 640 360 windowed\n"
                                      "device 0 Pad\nstick 0 0 2 Stick\nbutton 0 0 A\nbutton 0 1 B\n"
                                      "tick 10 kd 83 kd 84\n"
                                      "tick 12 ma 200 150 0 0 0 0 0 0 md 1 200 150\n"
                                      "tick 14 jd 0 1 ja 0 0 1 -0.5\n"
                                      "tick 16 ku 84 mu 1 200 150\n"
                                      "tick 18 so\n"
                                      "digest 20 app=0000000000000001\n"
                                      "end 20 stopped\n",
                                      "t.rec", rec, error))
      << error;
  EXPECT_EQ(replay::tick_input(rec, 12), "tick 12: ma 200 150 0 0 0 0 0 0 md 1 200 150");
  // No line exists for tick 13, and input from tick 12 is not carried forward; that is the job of
  // held_input.
  EXPECT_EQ(replay::tick_input(rec, 13), "tick 13: -");
  EXPECT_EQ(replay::held_input(rec, 9), "held: -");
  // Built up from every tick through 14: both keys share one kd, ma and md keep only their leading
  // numbers, and the axis gets two decimals.
  EXPECT_EQ(replay::held_input(rec, 14), "held: kd 83 84 | ma 200 150 | md 1 | jd 0 1 | ja 0 0 1 -0.50");
  // The asked tick's own events count, so key 84 is gone already, and md vanishes with its last
  // button.
  EXPECT_EQ(replay::held_input(rec, 16), "held: kd 83 | ma 200 150 | jd 0 1 | ja 0 0 1 -0.50");
  // The so on tick 18 drops key 83 and jd 0 1, while the ma and ja values stay.
  EXPECT_EQ(replay::held_input(rec, 18), "held: ma 200 150 | ja 0 0 1 -0.50");
}
