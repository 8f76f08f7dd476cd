#pragma once
// Runs the real Application through the game's own loop, fed with real
// events, and times its ticks and frames.
#include <allegro5/allegro.h>

#include <string>

#include "app/application.h"
#include "looks.h"
#include "measure.h"

namespace bench {

struct TickFrame {
  double tick_ms;   // Application::update with one timer event
  double frame_ms;  // Application::draw and al_flip_display
};

class AppDriver {
 public:
  AppDriver(ALLEGRO_DISPLAY* display, Settings* settings);
  ~AppDriver();
  AppDriver(const AppDriver&) = delete;
  AppDriver& operator=(const AppDriver&) = delete;

  Application& app() { return application; }
  // One tick and, as the loop does once the queue is empty, one frame.
  TickFrame step();
  void steps(int n);
  // Key events are only recorded; the next tick publishes them.
  void key_down(int keycode);
  void key_up(int keycode);
  // Down for one tick, up for the next: one fresh press that also lifts a
  // panel's input lock at once.
  void tap(int keycode);
  // Stops the benchmark with a message when a state was not reached: a
  // figure for the wrong screen would be worse than none.
  void require(bool reached, const std::string& what);
  // What a frame drawn now as the player sees it shows that look does not
  // ("" when it looks so).
  std::string unlike_frame(const Look& look);
  // After measuring the row named row: stops the benchmark with one line
  // naming the row unless the game is still running, in_state (the state the
  // row measures, as the Application has it) holds, and a frame drawn as the
  // player sees it looks as look says.
  void require_showing(const std::string& row, bool in_state, const Look& look);
  // Fills the current game's level with 256 tracked obstacles, as a long
  // game would: every visible cell of the band and the next columns, with
  // the kinds rand() gives them and a trail of worn ones.
  void fill_level();

 private:
  ALLEGRO_DISPLAY* display;
  Application application;
  // What unlike_frame draws the frame into.
  ALLEGRO_BITMAP* seen = nullptr;
};

}  // namespace bench
