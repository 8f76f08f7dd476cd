#include "app/main.h"

#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_physfs.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <physfs.h>

#include <cstdio>

#include "app/application.h"
#include "app/configure.h"
#include "media/audio_shutdown.h"

namespace {

const char* const kTitle = "Tarnwick's WIP Game Title";

bool fail(const char* message) {
  std::fputs(message, stderr);
  return false;
}

bool fail_and_release(Assets& assets, const char* message) {
  std::fputs(message, stderr);
  deinit(assets);
  return false;
}

void say(const char* message) {
  std::fputs(message, stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

}  // namespace

void suggest_samples(int samples) {
  al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, samples > 0 ? 1 : 0, ALLEGRO_SUGGEST);
  al_set_new_display_option(ALLEGRO_SAMPLES, samples, ALLEGRO_SUGGEST);
}

bool init(Assets& assets, bool fullscreen, int samples) {
  if (!al_init()) return fail("failed to initialize allegro!\n");
  if (!al_install_keyboard()) return fail("failed to initialize the keyboard!\n");
  if (!al_install_joystick()) return fail("failed to initialize the joystick!\n");
  if (!al_install_mouse()) return fail("failed to initialize the mouse!\n");
  if (!al_install_audio()) return fail("failed to initialize audio!\n");

  suggest_samples(samples);
  assets.settings = new Settings();
  assets.settings->set_fullscreen(fullscreen);
  if (assets.settings->get_fullscreen()) al_set_new_display_flags(ALLEGRO_FULLSCREEN_WINDOW);

  assets.display = al_create_display(assets.settings->get_screen_w(), assets.settings->get_screen_h());
  assets.timer = al_create_timer(1.0 / 60.0);
  assets.queue = al_create_event_queue();
  if (!assets.display) return fail_and_release(assets, "failed to create display!\n");
  if (!assets.timer) return fail_and_release(assets, "failed to create timer!\n");
  if (!assets.queue) return fail_and_release(assets, "failed to create event_queue!\n");

  al_init_font_addon();
  if (!al_init_image_addon()) return fail_and_release(assets, "failed to initialize image addon!\n");
  if (!al_init_primitives_addon())
    return fail_and_release(assets, "failed to initialize primitive addon!\n");
  if (!al_init_ttf_addon()) return fail_and_release(assets, "failed to initialize ttf font addon!\n");

  al_set_window_title(assets.display, kTitle);
  al_set_target_bitmap(al_get_backbuffer(assets.display));
  return true;
}

bool setup(Assets& assets, const std::string& datadir) {
  if (PHYSFS_init(nullptr)) {
    al_set_physfs_file_interface();
    // Appended in this order, so resources are looked up in data first, then
    // in lvl. (PHYSFS_mount at the root is what the deprecated
    // PHYSFS_addToSearchPath does.)
    if (!PHYSFS_mount((datadir + "/data").c_str(), nullptr, 1)) say("failed adding search path");
    if (!PHYSFS_mount((datadir + "/lvl").c_str(), nullptr, 1)) say("failed adding search path2");
  } else {
    say("failed initializing");
  }

  al_register_event_source(assets.queue, al_get_display_event_source(assets.display));
  al_register_event_source(assets.queue, al_get_timer_event_source(assets.timer));
  al_register_event_source(assets.queue, al_get_mouse_event_source());
  al_register_event_source(assets.queue, al_get_keyboard_event_source());
  al_register_event_source(assets.queue, al_get_joystick_event_source());

  al_reserve_samples(16);
  al_init_acodec_addon();
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);

  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_flip_display();
  al_start_timer(assets.timer);
  return true;
}

bool run(Assets& assets) {
  Application app(assets.display, assets.settings);
  while (!app.done) {
    ALLEGRO_EVENT ev;
    al_wait_for_event(assets.queue, &ev);
    app.update(&ev);
    // At most one frame per handled tick, and none while events are waiting:
    // a slow frame never makes the ticks fall behind.
    if (app.redraw && al_is_event_queue_empty(assets.queue)) {
      app.draw();
      al_flip_display();
    }
  }
  return true;
}

bool deinit(Assets& assets) {
  PHYSFS_deinit();
  delete assets.settings;
  assets.settings = nullptr;
  uninstall_audio();
  if (assets.timer) al_destroy_timer(assets.timer);
  assets.timer = nullptr;
  if (assets.queue) al_destroy_event_queue(assets.queue);
  assets.queue = nullptr;
  if (assets.display) al_destroy_display(assets.display);
  assets.display = nullptr;
  return true;
}
