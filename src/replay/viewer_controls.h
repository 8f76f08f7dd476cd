#pragma once
// What the person watching a replay asks of the viewer, and what the viewer
// shows them in words. No game and no display here: app/viewer.h does the
// work.
#include <allegro5/allegro.h>

#include <string>

#include "replay/format.h"

namespace replay {

enum class ViewerCommand {
  None,
  Pause,        // Space: pause or play on
  StepForward,  // Right, while paused
  StepBack,     // Left, while paused
  SeekForward,  // Page Down: kSeekTicks on
  SeekBack,     // Page Up: kSeekTicks back
  First,        // Home
  Last,         // End
  Faster,       // +
  Slower,       // -
  ToggleLine,   // H
  ToggleInput,  // I
  TakeOver,     // T
};

// Ten seconds of the game.
constexpr int kSeekTicks = 600;

// The command a key gives. Only character events count, a press and each of
// its repeats, so a held key repeats at the system's pace; everything else
// is None.
ViewerCommand viewer_command(const ALLEGRO_EVENT& ev);

// Pause, speed and what is shown: the viewer's own state, none of the game's.
class ViewerControls {
 public:
  // first and last are the ticks a seek stays within.
  ViewerControls(int first, int last) : first(first), last(last) {}

  // The tick a command leads to from tick (tick itself for a command that
  // goes nowhere); pauses, speeds and toggles change here.
  int apply(ViewerCommand c, int tick);
  // How many ticks to play on one tick of the display's 60 Hz timer: at 1/4x
  // one every fourth, at 8x eight; none while paused.
  int ticks_for_frame();
  void pause() { paused_ = true; }
  bool paused() const { return paused_; }
  // "1/4x" ... "8x".
  std::string speed() const;
  bool line_shown() const { return line; }
  bool input_shown() const { return input; }

 private:
  int first, last;
  bool paused_ = false;
  int speed_index = 2;  // 1x
  int quarters = 0;     // what is owed of the next tick, in quarter ticks
  bool line = true;
  bool input = false;
};

// The line over the picture: where the replay stands, its time at 60 ticks
// a second, the speed, paused or playing, and how it compares:
//   tick 1200/1616  0:20.00  2x  playing  matched so far
std::string status_line(int tick, int last, const std::string& speed, bool paused, const std::string& verdict);

// The input the recording handed the game by the end of tick, in its own
// words: the tick's own line ("tick 20: kd 83", "tick 21: -") and what was
// held then ("held: kd 83 | ma 200 150 | md 1 | jd 0 2 | ja 0 0 1 1.00";
// "held: -").
std::string tick_input(const Recording& rec, int tick);
std::string held_input(const Recording& rec, int tick);

}  // namespace replay
