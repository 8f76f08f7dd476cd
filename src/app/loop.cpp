#include "app/loop.h"

#include <cstdio>

#include "app/application.h"
#include "app/main.h"
#include "util/configure.h"
#include "util/exit_code.h"

Frames::Frames(std::string dir) : dir(std::move(dir)) {}

Frames::~Frames() {
  if (picture) al_destroy_bitmap(picture);
}

void Frames::show(Application& app) {
  app.draw();
  al_flip_display();
}

// The picture is drawn where the display shows it, moved back to the corner.
void Frames::save(Application& app, int tick) {
  if (!saved_all) return;
  if (!picture) picture = al_create_bitmap(app.settings->get_screen_w(), app.settings->get_screen_h());
  bool saved = false;
  if (picture) {
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    al_set_target_bitmap(picture);
    ALLEGRO_TRANSFORM shift;
    al_identity_transform(&shift);
    al_translate_transform(&shift, -app.picture_x(), -app.picture_y());
    al_use_transform(&shift);
    app.draw();
    al_set_target_bitmap(target);
    char name[32];
    std::snprintf(name, sizeof name, "/tick-%06d.png", tick);
    const std::string path = dir + name;
    // The game reads its files through PhysFS, which cannot write: the
    // picture goes out through the plain file interface.
    const ALLEGRO_FILE_INTERFACE* files = al_get_new_file_interface();
    al_set_standard_file_interface();
    saved = al_save_bitmap(path.c_str(), picture);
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

int run_feed(Assets& assets, replay::Feed& feed, const std::string& frames_dir) {
  feed.start();
  Application app(assets.display, assets.settings);
  Frames frames(frames_dir);
  return run_app(feed, app, frames);
}
