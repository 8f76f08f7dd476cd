// The least an Allegro program does that starts the way the game starts: the
// same library parts and add-ons, the same display options, the file system
// and the audio (on whatever output the environment names), a 640x360
// picture copied to the screen. The benchmark times it next to the game.
//
//   wipgame_bare [--samples N]           one frame, then exit
//   wipgame_bare [--samples N] --loop    clear, copy the picture and flip at
//                                        60 Hz until stopped (SIGTERM)
//
// It links none of the game's code but the game's guard against Allegro's
// lost wake-ups when the audio and the joystick driver are taken down,
// without which it hangs now and then at its exit, as the game would, and it
// ends as the game ends: what the game adds on top of it is what the
// comparison shows.
#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_physfs.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <physfs.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>


#include "media/allegro_workarounds.h"
#include "util/exit_code.h"

namespace {

volatile std::sig_atomic_t stop_asked = 0;
void on_term(int) { stop_asked = 1; }

int fail(const char* what) {
  std::fprintf(stderr, "wipgame_bare: %s failed\n", what);
  return EXIT_CODE_STARTUP_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 4;
  bool loop = false;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--loop") == 0) {
      loop = true;
    } else if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc) {
      samples = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: wipgame_bare [--samples N] [--loop]\n");
      return EXIT_CODE_BAD_COMMAND_LINE;
    }
  }
  std::signal(SIGTERM, on_term);

  if (!al_init()) return fail("al_init");
  std::atexit(uninstall_joystick);
  if (!al_install_keyboard()) return fail("al_install_keyboard");
  if (!al_install_joystick()) return fail("al_install_joystick");
  if (!al_install_mouse()) return fail("al_install_mouse");
  if (!al_install_audio()) return fail("al_install_audio");
  al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, samples > 0 ? 1 : 0, ALLEGRO_SUGGEST);
  al_set_new_display_option(ALLEGRO_SAMPLES, samples, ALLEGRO_SUGGEST);
  ALLEGRO_DISPLAY* display = al_create_display(640, 360);
  ALLEGRO_TIMER* timer = al_create_timer(1.0 / 60.0);
  ALLEGRO_EVENT_QUEUE* queue = al_create_event_queue();
  if (!display || !timer || !queue) return fail("al_create_display, timer or queue");
  al_init_font_addon();
  if (!al_init_image_addon()) return fail("al_init_image_addon");
  if (!al_init_primitives_addon()) return fail("al_init_primitives_addon");
  if (!al_init_ttf_addon()) return fail("al_init_ttf_addon");
  al_set_window_title(display, "wipgame_bare");

  if (PHYSFS_init(nullptr)) al_set_physfs_file_interface();
  al_register_event_source(queue, al_get_display_event_source(display));
  al_register_event_source(queue, al_get_timer_event_source(timer));
  al_register_event_source(queue, al_get_mouse_event_source());
  al_register_event_source(queue, al_get_keyboard_event_source());
  al_register_event_source(queue, al_get_joystick_event_source());
  al_reserve_samples(16);
  al_init_acodec_addon();
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);

  // The picture: one colour, so that the frame is not black.
  ALLEGRO_BITMAP* picture = al_create_bitmap(640, 360);
  if (!picture) return fail("al_create_bitmap");
  al_set_target_bitmap(picture);
  al_clear_to_color(al_map_rgb(0, 255, 255));
  al_set_target_backbuffer(display);
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);

  auto frame = [&] {
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_draw_bitmap(picture, 0, 0, 0);
    al_flip_display();
  };
  frame();
  if (loop) {
    al_start_timer(timer);
    while (!stop_asked) {
      ALLEGRO_EVENT ev;
      // Woken at least every tick; a SIGTERM between ticks is seen at the next.
      if (!al_wait_for_event_timed(queue, &ev, 0.1f)) continue;
      if (ev.type == ALLEGRO_EVENT_TIMER && al_is_event_queue_empty(queue)) frame();
    }
  }
  al_destroy_bitmap(picture);
  PHYSFS_deinit();
  uninstall_audio();
  al_destroy_timer(timer);
  al_destroy_event_queue(queue);
  al_destroy_display(display);
  // As the game does once its window and sound are gone.
  end_process(EXIT_CODE_OK);
}
