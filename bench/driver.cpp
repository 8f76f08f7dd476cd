#include "driver.h"

#include <cstdio>
#include <cstdlib>

#include "app/loop.h"
#include "game/gamesHandler.h"
#include "support/events.h"
#include "support/stepping.h"
#include "util/configure.h"
#include "util/exit_code.h"

namespace bench {

AppDriver::AppDriver(ALLEGRO_DISPLAY* display, Settings* settings)
    : display(display), application(display, settings) {}

AppDriver::~AppDriver() {
  if (seen) al_destroy_bitmap(seen);
}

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

std::string AppDriver::unlike_frame(const Look& look) {
  // The frame as the player sees it, the dialog over play included, drawn
  // into a picture of its own as a replay's saved frames are, outside any
  // timing; the display's back buffer is undefined after a flip.
  const int w = application.settings->get_screen_w(), h = application.settings->get_screen_h();
  if (!seen) seen = al_create_bitmap(w, h);
  require(seen != nullptr, "a picture to check the frames in");
  draw_frame_into(application, seen);
  ALLEGRO_LOCKED_REGION* locked = al_lock_bitmap(seen, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  require(locked != nullptr, "the frame's pixels");
  const std::string wrong = unlike(look, [&](int x, int y, Rgb& out) {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    unsigned char r, g, b;
    al_unmap_rgb(al_get_pixel(seen, x, y), &r, &g, &b);
    out = Rgb{r, g, b};
    return true;
  });
  al_unlock_bitmap(seen);
  return wrong;
}

void AppDriver::require_showing(const std::string& row, bool in_state, const Look& look) {
  std::string wrong;
  if (application.done) {
    wrong = "the game ended while it was measured";
  } else if (!in_state) {
    wrong = "the game left " + look.screen + " while it was measured";
  } else {
    wrong = unlike_frame(look);
    if (!wrong.empty()) wrong = "after measuring, " + wrong;
  }
  if (wrong.empty()) return;
  std::fprintf(stderr, "wipgame_bench: %s: %s\n", row.c_str(), wrong.c_str());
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
