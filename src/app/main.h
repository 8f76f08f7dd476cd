#pragma once
#include <allegro5/allegro.h>

#include <string>

#include "app/options.h"

class Settings;

// The library handles handed from start-up to shutdown.
struct Assets {
  ALLEGRO_DISPLAY* display;
  ALLEGRO_EVENT_QUEUE* queue;
  ALLEGRO_TIMER* timer;
  Settings* settings;
};

// Asks the display to come for samples per pixel (0: no multisampling), as a
// suggestion: a driver that cannot do it gives a display without.
void suggest_samples(int samples);
// Starts the library and creates display, timer, queue and settings, the
// window in full-screen-window mode when fullscreen is true and with the
// samples per pixel suggest_samples asks for; on failure writes one line to
// stderr, releases what it made and returns false.
bool init(Assets& assets, bool fullscreen = false, int samples = kDefaultSamples);
// File system (data, then lvl, from the folder datadir), event sources, audio
// channels, blender, first frame, timer start.
bool setup(Assets& assets, const std::string& datadir = ".");
// Runs the one Application until it is done.
bool run(Assets& assets);
// Releases everything init and setup made; null handles are skipped.
bool deinit(Assets& assets);
