#pragma once
// A display of a test's own, made as the game makes its window: the samples
// per pixel asked for as --samples asks, the game's title, adapter 0 (see
// start_allegro). While it lives it is the drawing target; when it goes the
// test display is again.
#include <allegro5/allegro.h>

namespace testsupport {

class GameDisplay {
 public:
  explicit GameDisplay(int samples);
  ~GameDisplay();
  GameDisplay(const GameDisplay&) = delete;
  GameDisplay& operator=(const GameDisplay&) = delete;

  // Null when the display could not be made.
  ALLEGRO_DISPLAY* get() const { return display; }
  // The samples per pixel the driver gave (-1 without a display).
  int samples() const { return obtained_samples; }

 private:
  ALLEGRO_DISPLAY* display = nullptr;
  int obtained_samples = -1;
};

}  // namespace testsupport
