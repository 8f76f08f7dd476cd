#pragma once
// The game's one event loop: every run of the Application, live, recorded,
// replayed, scripted by a test or timed by the benchmark, is handed its
// events here.
#include <allegro5/allegro.h>

#include <string>

#include "replay/feed.h"

class Application;
struct Assets;

// What the loop does with the frames a feed asks for: shows them on the
// display and saves them as pictures.
class Frames {
 public:
  // Pictures go into folder dir (empty: the feed asks for none).
  explicit Frames(std::string dir = "");
  virtual ~Frames();
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;

  // The game's frame, drawn onto the display and shown.
  virtual void show(Application& app);
  // The 640x360 picture as the player saw it, as dir/tick-NNNNNN.png. The
  // first that cannot be saved is said on stderr, and no more are tried.
  void save(Application& app, int tick);
  bool all_saved() const { return saved_all; }

 private:
  std::string dir;
  ALLEGRO_BITMAP* picture = nullptr;
  bool saved_all = true;
};

// What the feeds may ask of this Application.
replay::GameProbe probe_for(Application& app);

// Hands app the feed's events until the game is done or the feed has no
// more; after each, frames as the feed decides them.
void run_loop(replay::Feed& feed, Application& app, Frames& frames);

// A whole run of an Application that exists already: the feed attached,
// the loop, the feed's end. Returns the feed's exit code, 2 if a frame was
// not saved.
int run_app(replay::Feed& feed, Application& app, Frames& frames);

// A whole run from start-up's assets: the feed started, the window as it
// asks for, a new Application, run_app. Frames the feed asks to save go
// into frames_dir.
int run_feed(Assets& assets, replay::Feed& feed, const std::string& frames_dir);
