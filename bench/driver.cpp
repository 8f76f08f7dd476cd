#include "driver.h"

#include <cstdio>
#include <cstdlib>

#include "app/loop.h"
#include "game/gamesHandler.h"
#include "support/events.h"
#include "support/stepping.h"
#include "util/exit_code.h"

namespace bench {

AppDriver::AppDriver(ALLEGRO_DISPLAY* display, Settings* settings)
    : display(display), application(display, settings) {}

namespace {

// The frame the loop shows, and when it began.
class TimedFrames : public Frames {
 public:
  void show(Application& app) override {
    shown = Clock::now();
    Frames::show(app);
  }
  Clock::time_point shown{};
};

}  // namespace

TickFrame AppDriver::step() {
  al_set_target_backbuffer(display);
  TimedFrames frames;
  const Clock::time_point t0 = Clock::now();
  testsupport::ticks(application, 1, &frames);
  const Clock::time_point t2 = Clock::now();
  // A game that has ended shows no frame: all of the time is the tick's.
  const Clock::time_point t1 = frames.shown == Clock::time_point{} ? t2 : frames.shown;
  return TickFrame{ms_between(t0, t1), ms_between(t1, t2)};
}

void AppDriver::steps(int n) {
  for (int i = 0; i < n; i++) step();
}

void AppDriver::key_down(int keycode) { testsupport::send(application, {testsupport::key_down(keycode)}); }

void AppDriver::key_up(int keycode) { testsupport::send(application, {testsupport::key_up(keycode)}); }

void AppDriver::tap(int keycode) {
  al_set_target_backbuffer(display);
  Frames frames;
  testsupport::tap(application, keycode, &frames);
}

void AppDriver::require(bool reached, const std::string& what) {
  if (reached) return;
  std::fprintf(stderr, "wipgame_bench: could not reach %s\n", what.c_str());
  std::exit(EXIT_CODE_STARTUP_FAILED);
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
