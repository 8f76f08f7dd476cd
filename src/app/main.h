#pragma once
#include <allegro5/allegro.h>

#include <memory>
#include <string>

#include "app/options.h"
#include "replay/format.h"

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
// window in full-screen-window mode when fullscreen is true, with the samples
// per pixel suggest_samples asks for, on the given display adapter (by
// default the one Allegro picks, which is where the player is looking); on
// failure writes one line to stderr, releases what it made and returns false.
// The game, its tests and its benchmark all start the library here.
bool init(Assets& assets, bool fullscreen = false, int samples = kDefaultSamples,
          int adapter = ALLEGRO_DEFAULT_DISPLAY_ADAPTER);
// File system (data, then lvl, from the folder datadir; an empty datadir
// mounts nothing, for callers that mount folders of their own), event
// sources, audio channels, blender, first frame, timer start.
bool setup(Assets& assets, const std::string& datadir = ".");
// The two parts of setup that do not depend on the run: the file system the
// game reads through (false, after one line on standard output, where the
// game has always said it, if it cannot start), and the sound channels, the
// sound file formats and the blender. The tests take them without the rest,
// which starts the timer and feeds a queue.
bool start_file_system();
void start_sound_and_blending();
// Runs the one Application on live events until it is done.
bool run(Assets& assets);

// What the options name, opened or read before any display exists.
struct RunPlan {
  RunOptions options;
  std::unique_ptr<replay::Writer> recorder;
  std::unique_ptr<replay::Recording> recording;
};

// Whether the window starts in full screen: as the recorded run did for a
// replay, else as the command line asked. Only how the window starts; three
// places apply it: the entry point gives it to init, which makes the display
// so, run switches a display made before (the tests share one) to it, and
// the recorder writes down the settings that these two set. While the game
// runs, F3, F4 and the menus switch the window (Application::fullscreen).
bool starts_fullscreen(const RunPlan& plan);
// Creates the recording, reads the replay, checks the frames folder. On a
// failure writes one line naming it to stderr and returns 2; otherwise 0.
int prepare_run(const RunOptions& options, RunPlan& plan);
// After init and setup: runs the Application with events from the plan
// (live, recorded as it goes, or replayed) until it is done or the replay is
// over. Returns the exit code: 0, or for a replay 2 (cut short, a frame not
// saved) or 3 (diverged), or 4 when the recording could not be written in
// full (the game ran to its end all the same).
int run(Assets& assets, RunPlan& plan);
// Releases everything init and setup made; null handles are skipped.
bool deinit(Assets& assets);
