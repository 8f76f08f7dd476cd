#include "app/loop.h"

#include <cstdio>

#include "app/application.h"
#include "app/main.h"
#include "util/configure.h"
#include "util/exit_code.h"

Frames::Frames(std::string dir, bool whole_window) : dir(std::move(dir)), whole_window(whole_window) {}

Frames::~Frames() {
  if (picture) al_destroy_bitmap(picture);
}

void Frames::show(Application& app) {
  app.draw();
  al_flip_display();
  if (ALLEGRO_DISPLAY* display = al_get_current_display()) {
    flipped_w = al_get_display_width(display);
    flipped_h = al_get_display_height(display);
  }
}

// The picture is drawn where the display shows it, moved back to the corner.
void draw_frame_into(Application& app, ALLEGRO_BITMAP* picture) {
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  al_set_target_bitmap(picture);
  ALLEGRO_TRANSFORM shift;
  al_identity_transform(&shift);
  al_translate_transform(&shift, -app.picture_x(), -app.picture_y());
  al_use_transform(&shift);
  app.draw();
  al_set_target_bitmap(target);
}

ALLEGRO_BITMAP* Frames::picture_frame(Application& app) {
  if (!picture) picture = al_create_bitmap(app.settings->get_screen_w(), app.settings->get_screen_h());
  if (picture) draw_frame_into(app, picture);
  return picture;
}

// Drawn exactly as for the screen, and read back before the flip: what the
// player's window shows, margins and all.
ALLEGRO_BITMAP* Frames::window_frame(Application& app) {
  ALLEGRO_DISPLAY* display = al_get_current_display();
  if (!display) return nullptr;
  const int w = al_get_display_width(display), h = al_get_display_height(display);
  // The GL driver takes a new window size on at a flip: a replay that draws
  // only the frames it saves would otherwise draw into a back buffer of the
  // old size after a switch to full screen and read back what lay beyond it.
  if (w != flipped_w || h != flipped_h) al_flip_display();
  al_set_target_backbuffer(display);
  app.draw();
  flipped_w = w;
  flipped_h = h;
  return al_get_backbuffer(display);
}

void Frames::save(Application& app, int tick) {
  if (!saved_all) return;
  ALLEGRO_BITMAP* frame = whole_window ? window_frame(app) : picture_frame(app);
  bool saved = false;
  if (frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/tick-%06d.png", tick);
    const std::string path = dir + name;
    // The game reads its files through PhysFS, which cannot write: the
    // picture goes out through the plain file interface.
    const ALLEGRO_FILE_INTERFACE* files = al_get_new_file_interface();
    al_set_standard_file_interface();
    saved = al_save_bitmap(path.c_str(), frame);
    al_set_new_file_interface(files);
    // A picture cut short (a full disk) would pass for a frame: none is left.
    if (!saved) std::remove(path.c_str());
  }
  if (!saved) {
    std::fprintf(stderr, "replay: cannot save %s/tick-%06d.png\n", dir.c_str(), tick);
    saved_all = false;
  }
}

replay::GameProbe probe_for(Application& app) {
  replay::GameProbe probe;
  probe.digest = [&app](DigestParts& parts) { app.digest(parts); };
  probe.done = [&app] { return app.done; };
  probe.use_display_size = [&app](int w, int h) { app.use_display_size(w, h); };
  probe.fit_size = [&app](int& w, int& h) {
    w = app.get_fit_w();
    h = app.get_fit_h();
  };
  return probe;
}

void run_loop(replay::Feed& feed, Application& app, Frames& frames) {
  ALLEGRO_EVENT ev;
  while (!app.done && feed.next(ev)) {
    app.update(&ev);
    feed.handled(ev);
    if (!app.redraw) continue;
    // Frames are drawn only to be seen or saved; the game never needs one
    // to go on. Live, at most one per tick and none while events wait, so a
    // slow frame never makes the ticks fall behind.
    const int save = feed.frame_to_save();
    if (save > 0) frames.save(app, save);
    if (feed.show_frame()) frames.show(app);
  }
}

int run_app(replay::Feed& feed, Application& app, Frames& frames) {
  feed.attach(probe_for(app));
  run_loop(feed, app, frames);
  const int code = feed.finish();
  return code == EXIT_CODE_OK && !frames.all_saved() ? EXIT_CODE_BAD_COMMAND_LINE : code;
}

int run_feed(Assets& assets, replay::Feed& feed, const std::string& frames_dir, bool whole_window) {
  feed.start();
  Application app(assets.display, assets.settings);
  Frames frames(frames_dir, whole_window);
  return run_app(feed, app, frames);
}
