#pragma once
#include <allegro5/allegro.h>

#include <string>

class Settings;

// The library handles handed from start-up to shutdown.
struct Assets {
  ALLEGRO_DISPLAY* display;
  ALLEGRO_EVENT_QUEUE* queue;
  ALLEGRO_TIMER* timer;
  Settings* settings;
};

// Starts the library and creates display, timer, queue and settings, the
// window in full-screen-window mode when fullscreen is true; on failure writes
// one line to stderr, releases what it made and returns false.
bool init(Assets& assets, bool fullscreen = false);
// File system (data, then lvl, from the folder datadir), event sources, audio
// channels, blender, first frame, timer start.
bool setup(Assets& assets, const std::string& datadir = ".");
// Runs the one Application until it is done.
bool run(Assets& assets);
// Releases everything init and setup made; null handles are skipped.
bool deinit(Assets& assets);
