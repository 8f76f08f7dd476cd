#include "support/game_display.h"

#include "app/main.h"
#include "support/allegro_env.h"

namespace testsupport {

GameDisplay::GameDisplay(int samples) {
  suggest_samples(samples);
  al_set_new_display_adapter(0);
  display = al_create_display(640, 360);
  // What the next display of the process is asked for goes back to the
  // library's defaults.
  al_reset_new_display_options();
  if (!display) return;
  obtained_samples = al_get_display_option(display, ALLEGRO_SAMPLES);
  al_set_target_backbuffer(display);
  al_set_window_title(display, "Tarnwick's WIP Game Title");
}

GameDisplay::~GameDisplay() {
  if (display) al_destroy_display(display);
  al_set_target_backbuffer(test_display());
}

}  // namespace testsupport
