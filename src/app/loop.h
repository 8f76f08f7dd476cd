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
  // Pictures go into folder dir (empty: the feed asks for none): the
  // 640x360 picture, or with whole_window what the window shows.
  explicit Frames(std::string dir = "", bool whole_window = false);
  virtual ~Frames();
  Frames(const Frames&) = delete;
  Frames& operator=(const Frames&) = delete;

  // The game's frame, drawn onto the display and shown.
  virtual void show(Application& app);
  // The 640x360 picture as the player saw it, or the whole window, as
  // dir/tick-NNNNNN.png. The first that cannot be saved is said on stderr,
  // and no more are tried.
  void save(Application& app, int tick);
  bool all_saved() const { return saved_all; }

 private:
  // What is saved: the picture drawn into a bitmap of its own, or the
  // window's back buffer drawn as for the screen; null when it could not be
  // made.
  ALLEGRO_BITMAP* picture_frame(Application& app);
  ALLEGRO_BITMAP* window_frame(Application& app);

  std::string dir;
  bool whole_window;
  // The window's size at the last flip: 0 before the first.
  int flipped_w = 0, flipped_h = 0;
  ALLEGRO_BITMAP* picture = nullptr;
  bool saved_all = true;
};

// Draws app's frame as the player sees it, the dialog and the joystick
// message included, into picture (the logical screen's size), where the
// display would show it moved back to the corner.
void draw_frame_into(Application& app, ALLEGRO_BITMAP* picture);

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
// into frames_dir, as Frames(frames_dir, whole_window) saves them.
int run_feed(Assets& assets, replay::Feed& feed, const std::string& frames_dir, bool whole_window = false);
