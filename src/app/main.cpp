/*
 * Brings up Allegro and the window, mounts the data folders, and starts a run on the right source
 * of events. The calls build on each other: prepare_run needs no display and fills the plan, init
 * creates the handles in Assets, setup wires them to the queue and starts the timer, and run picks
 * between viewer, replay, plain live play and recorded live play. The Assets struct is the state
 * they share. deinit takes it apart again, both at shutdown and when init fails halfway.
 */
#include "app/main.h"

#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_physfs.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <physfs.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "app/loop.h"
#include "app/viewer.h"
#include "media/allegro_workarounds.h"
#include "replay/feed.h"
#include "replay/recorder.h"
#include "util/configure.h"

namespace {

bool fail(const char* message) {
  std::fputs(message, stderr);
  return false;
}

// For failures once the settings and handles have been assigned; earlier ones use fail, since
// nothing in assets exists yet.
bool fail_and_release(Assets& assets, const char* message) {
  std::fputs(message, stderr);
  deinit(assets);
  return false;
}

void say(const char* message) {
  std::fputs(message, stdout);
  std::fputs("\n", stdout);
  // Flushed at once, so the line shows even when standard output is buffered, as into a pipe.
  std::fflush(stdout);
}

}  // namespace

void suggest_samples(int samples) {
  // A count of 4 suggests one sample buffer with 4 samples; 0 suggests neither. Allegro reads
  // these options when it creates a display, so a later call leaves an existing one unchanged.
  al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, samples > 0 ? 1 : 0, ALLEGRO_SUGGEST);
  al_set_new_display_option(ALLEGRO_SAMPLES, samples, ALLEGRO_SUGGEST);
}

bool init(Assets& assets, bool fullscreen, int samples, int adapter) {
  if (!al_init()) return fail("failed to initialize allegro!\n");
  // After al_init, whose exit handler it must come before.
  std::atexit(uninstall_joystick);
  if (!al_install_keyboard()) return fail("failed to initialize the keyboard!\n");
  if (!al_install_joystick()) return fail("failed to initialize the joystick!\n");
  if (!al_install_mouse()) return fail("failed to initialize the mouse!\n");
  if (!al_install_audio()) return fail("failed to initialize audio!\n");

  suggest_samples(samples);
  al_set_new_display_adapter(adapter);
  assets.settings = new Settings();
  assets.settings->set_fullscreen(fullscreen);
  if (assets.settings->get_fullscreen()) al_set_new_display_flags(ALLEGRO_FULLSCREEN_WINDOW);

  // Display, timer and queue are all assigned before any is checked. Assets gives its pointers no
  // initial value, so returning between these lines would let deinit read handles never set.
  assets.display = al_create_display(assets.settings->get_screen_w(), assets.settings->get_screen_h());
  assets.timer = al_create_timer(1.0 / 60.0);
  assets.queue = al_create_event_queue();
  if (!assets.display) return fail_and_release(assets, "failed to create display!\n");
  if (!assets.timer) return fail_and_release(assets, "failed to create timer!\n");
  if (!assets.queue) return fail_and_release(assets, "failed to create event_queue!\n");

  // The font addon has to be up before the TTF addon, which registers its loader with it.
  al_init_font_addon();
  if (!al_init_image_addon()) return fail_and_release(assets, "failed to initialize image addon!\n");
  if (!al_init_primitives_addon())
    return fail_and_release(assets, "failed to initialize primitive addon!\n");
  if (!al_init_ttf_addon()) return fail_and_release(assets, "failed to initialize ttf font addon!\n");

  al_set_window_title(assets.display, kWindowTitle);
  al_set_target_bitmap(al_get_backbuffer(assets.display));
  return true;
}

bool start_file_system() {
  if (!PHYSFS_init(nullptr)) {
    say("failed initializing");
    return false;
  }
  // Allegro's file interface is set per thread: from here on, files this thread opens through
  // Allegro come from the PhysFS mounts.
  al_set_physfs_file_interface();
  return true;
}

void start_sound_and_blending() {
  al_reserve_samples(16);
  al_init_acodec_addon();
  // Ordinary alpha blending: a source pixel with alpha 0.25 gives a quarter of its colour plus
  // three quarters of what is there.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
}

bool setup(Assets& assets, const std::string& datadir) {
  start_file_system();
  // Asks PhysFS itself rather than start_file_system's result: a second PHYSFS_init fails, yet
  // folders can still be mounted if a caller started it earlier. Failures here are printed and
  // setup goes on.
  if (PHYSFS_isInit() && !datadir.empty()) {
    // Appended in this order, so resources are looked up in data first, then
    // in lvl. (PHYSFS_mount at the root is what the deprecated
    // PHYSFS_addToSearchPath does.)
    if (!PHYSFS_mount((datadir + "/data").c_str(), nullptr, 1)) say("failed adding search path");
    if (!PHYSFS_mount((datadir + "/lvl").c_str(), nullptr, 1)) say("failed adding search path2");
  }

  al_register_event_source(assets.queue, al_get_display_event_source(assets.display));
  al_register_event_source(assets.queue, al_get_timer_event_source(assets.timer));
  al_register_event_source(assets.queue, al_get_mouse_event_source());
  al_register_event_source(assets.queue, al_get_keyboard_event_source());
  al_register_event_source(assets.queue, al_get_joystick_event_source());

  start_sound_and_blending();

  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_flip_display();
  // Started last, so ticks begin to queue only after the sources are registered and the black
  // first frame is shown.
  al_start_timer(assets.timer);
  return true;
}

bool run(Assets& assets) {
  // An empty plan has neither recording nor recorder, so this is plain live play; the exit code is
  // dropped.
  RunPlan plan;
  run(assets, plan);
  return true;
}

// Checks run from cheap to lasting: option combinations first, then reading the replay and looking
// at the frames folder, and only then opening the recording. A refused command line therefore
// never touches the file named by --record.
int prepare_run(const RunOptions& options, RunPlan& plan) {
  plan.options = options;
  auto refuse = [](const std::string& why) {
    std::fprintf(stderr, "wipgame: %s\n", why.c_str());
    return EXIT_CODE_BAD_COMMAND_LINE;
  };
  // The viewer's take-over is the one run with both: a replay without it
  // has no live play to record.
  const bool viewer = !options.replay.empty() && !options.fast && options.frames.empty();
  if (!options.record.empty() && !options.replay.empty() && !viewer)
    return refuse("--record with --replay records a take-over in the viewer: not with --fast or --frames");
  if (options.start_at > 0 && !viewer) return refuse("--start-at opens the viewer: not with --fast or --frames");
  if (options.replay.empty() && options.fast) return refuse("--fast needs --replay");
  if (options.replay.empty() && !options.frames.empty()) return refuse("--frames needs --replay");
  if (options.every < 1) return refuse("--every needs a number of ticks of at least 1");
  if (options.from < 0 || options.to < 0) return refuse("--from and --to need a tick of at least 1");
  const int first = replay::first_frame_tick(options.every, options.from);
  // If the first picture falls on tick 60, --to 59 is refused and --to 60 passes; 0 means no
  // limit.
  if (options.to > 0 && options.to < first)
    return refuse("--to " + std::to_string(options.to) + " comes before the first picture, at tick " +
                  std::to_string(first));
  if (!options.replay.empty()) {
    plan.recording = std::make_unique<replay::Recording>();
    std::string error;
    if (!replay::read_recording(options.replay, *plan.recording, error)) {
      std::fprintf(stderr, "replay: %s\n", error.c_str());
      return EXIT_CODE_BAD_COMMAND_LINE;
    }
    const replay::Recording& r = *plan.recording;
    // A recording without an end counts up to its cut tick. With a last tick of 500, --start-at
    // 500 is accepted and 501 refused.
    const int last = r.has_end ? r.end_tick : r.cut_tick;
    if (options.start_at > last)
      return refuse("--start-at " + std::to_string(options.start_at) + ": " + options.replay + " ends at tick " +
                    std::to_string(last));
  }
  if (!options.frames.empty()) {
    struct stat st;
    if (stat(options.frames.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "wipgame: --frames %s: not a folder\n", options.frames.c_str());
      return EXIT_CODE_BAD_COMMAND_LINE;
    }
  }
  if (!options.record.empty()) {
    plan.recorder = std::make_unique<replay::Writer>();
    std::string error;
    if (!plan.recorder->open(options.record, error)) {
      std::fprintf(stderr, "wipgame: --record: %s\n", error.c_str());
      return EXIT_CODE_BAD_COMMAND_LINE;
    }
  }
  return EXIT_CODE_OK;
}

bool starts_fullscreen(const RunPlan& plan) {
  return plan.recording ? plan.recording->start_fullscreen : plan.options.fullscreen;
}

int run(Assets& assets, RunPlan& plan) {
  const RunOptions& o = plan.options;
  // The game decides this before init; a caller that made its display
  // otherwise (the tests share one) gets the window switched here.
  const bool full = starts_fullscreen(plan);
  if (full != assets.settings->get_fullscreen()) {
    assets.settings->set_fullscreen(full);
    al_set_display_flag(assets.display, ALLEGRO_FULLSCREEN_WINDOW, full);
  }
  // The same condition as viewer in prepare_run; the two must change together. The viewer gets the
  // whole plan, including the recorder a take-over needs.
  if (plan.recording && !o.fast && o.frames.empty()) return run_viewer(assets, plan);
  if (plan.recording) {
    // The recording's contents are handed over here, so treat the plan as spent afterwards.
    replay::ReplayFeed feed(std::move(*plan.recording), o.replay, assets.queue, assets.display, o);
    return run_feed(assets, feed, o.frames, o.whole_window);
  }
  replay::LiveFeed live(assets.queue);
  if (!plan.recorder) return run_feed(assets, live, "");
  // Wraps the live feed, which is declared first and so outlives it. Size and mode are read after
  // the switch above, so they describe the window as the run starts.
  replay::Recorder recorder(live, std::move(plan.recorder), o.game_version, al_get_display_width(assets.display),
                            al_get_display_height(assets.display), assets.settings->get_fullscreen());
  return run_feed(assets, recorder, "");
}

bool deinit(Assets& assets) {
  // The result is ignored because init's failure paths also come here, possibly before PhysFS was
  // started.
  PHYSFS_deinit();
  delete assets.settings;
  assets.settings = nullptr;
  uninstall_audio();
  if (assets.timer) al_destroy_timer(assets.timer);
  // Cleared like the other handles, so a repeated deinit skips it.
  assets.timer = nullptr;
  if (assets.queue) al_destroy_event_queue(assets.queue);
  assets.queue = nullptr;
  if (assets.display) al_destroy_display(assets.display);
  assets.display = nullptr;
  return true;
}

