#pragma once
// Runs the real Application through the game's own loop, fed with real
// events, and times its ticks and frames.
#include <allegro5/allegro.h>

#include <string>

#include "app/application.h"
#include "measure.h"

namespace bench {

struct TickFrame {
  double tick_ms;   // Application::update with one timer event
  double frame_ms;  // Application::draw and al_flip_display
};

class AppDriver {
 public:
  AppDriver(ALLEGRO_DISPLAY* display, Settings* settings);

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
  // Fills the current game's level with 256 tracked obstacles, as a long
  // game would: every visible cell of the band and the next columns, with
  // the kinds rand() gives them and a trail of worn ones.
  void fill_level();

 private:
  ALLEGRO_DISPLAY* display;
  Application application;
};

}  // namespace bench
