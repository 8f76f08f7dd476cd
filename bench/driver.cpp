#include "driver.h"

#include <cstdio>
#include <cstdlib>

#include "game/gamesHandler.h"
#include "support/events.h"

namespace bench {

AppDriver::AppDriver(ALLEGRO_DISPLAY* display, Settings* settings)
    : display(display), application(display, settings) {}

TickFrame AppDriver::step() {
  ALLEGRO_EVENT ev = testsupport::timer_event();
  al_set_target_backbuffer(display);
  const Clock::time_point t0 = Clock::now();
  application.update(&ev);
  const Clock::time_point t1 = Clock::now();
  application.draw();
  al_flip_display();
  const Clock::time_point t2 = Clock::now();
  return TickFrame{ms_between(t0, t1), ms_between(t1, t2)};
}

void AppDriver::steps(int n) {
  for (int i = 0; i < n; i++) step();
}

void AppDriver::key_down(int keycode) {
  ALLEGRO_EVENT ev = testsupport::key_down(keycode);
  application.update(&ev);
}

void AppDriver::key_up(int keycode) {
  ALLEGRO_EVENT ev = testsupport::key_up(keycode);
  application.update(&ev);
}

void AppDriver::tap(int keycode) {
  key_down(keycode);
  step();
  key_up(keycode);
  step();
}

void AppDriver::require(bool reached, const std::string& what) {
  if (reached) return;
  std::fprintf(stderr, "wipgame_bench: could not reach %s\n", what.c_str());
  std::exit(1);
}

void AppDriver::fill_level() {
  Game* game = application.get_games()->get_game();
  const double cell = game->get_level()->get_width();
  const int rows = game->get_level()->get_rows();
  // The level's left edge is on screen at the start of a game; fill from the
  // first column right of the player's.
  for (int c = 1; game->get_obst_count() < 256; c++)
    for (int r = 0; r < rows && game->get_obst_count() < 256; r++) game->add_obst(c * cell, r * cell);
  // The player wears down what it walks on: every 16th block.
  for (int i = 0; i < game->get_obst_count(); i += 16)
    if (game->get_obst(i)) game->get_obst(i)->touched = true;
}

}  // namespace bench
