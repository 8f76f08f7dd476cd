#pragma once
// A scripted run of the real Application through the game's own event loop
// and recorder, and replays of it through the same reader and player that
// --replay uses. Needs a display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/loop.h"
#include "app/main.h"
#include "replay/feed.h"
#include "replay/recorder.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/fake_joysticks.h"
#include "support/steps.h"
#include "util/configure.h"

namespace testsupport {

// The input of one tick: events to queue; may plug and pull pads.
using Script = std::function<void(int tick, std::vector<ALLEGRO_EVENT>& events, FakeJoysticks& pads)>;

// What a run said and how it ended.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

class ReplaySession {
 public:
  ReplaySession() : data(shipped_data_dir()) { queue = al_create_event_queue(); }
  ~ReplaySession() {
    al_destroy_event_queue(queue);
    plain_window();
  }

  // Runs the script for `ticks` ticks (fewer if the game ends), a frame
  // shown after every tick or none, and records it into path as the game's
  // recorder records live play; version is the game version it names.
  Outcome record(const std::string& path, int ticks, const Script& script, bool draw_every_tick,
                 const std::string& version = "test") {
    plain_window();
    FakeJoysticks pads;
    JoystickDevices::install(&pads);
    auto out = std::make_unique<replay::Writer>();
    std::string error;
    EXPECT_TRUE(out->open(path, error)) << error;
    replay::ScriptFeed played(
        ticks, [&](int tick, std::vector<ALLEGRO_EVENT>& events) { script(tick, events, pads); }, draw_every_tick);
    replay::Recorder feed(played, std::move(out), version, 640, 360, false);
    Outcome o = capture([&] { return run_feed_here(feed, ""); });
    JoystickDevices::install(nullptr);
    return o;
  }

  // Replays path as `wipgame --replay path --fast` does; without fast, paced
  // by a real 60 Hz timer on the queue. Frames as --frames, --every, --from
  // and --to save them.
  Outcome replay(const std::string& path, const std::string& frames = "", int every = 60, bool fast = true,
                 int from = 0, int to = 0) {
    plain_window();
    RunOptions o;
    o.replay = path;
    o.fast = fast;
    o.frames = frames;
    o.every = every;
    o.from = from;
    o.to = to;
    o.game_version = "test";
    return capture([&] {
      RunPlan plan;
      const int code = prepare_run(o, plan);
      if (code != 0) return code;
      Settings settings;
      ALLEGRO_TIMER* timer = fast ? nullptr : al_create_timer(1.0 / 60.0);
      if (timer) {
        al_register_event_source(queue, al_get_timer_event_source(timer));
        al_start_timer(timer);
      }
      Assets assets{test_display(), queue, timer, &settings};
      const int result = run(assets, plan);
      if (timer) al_destroy_timer(timer);
      return result;
    });
  }

 private:
  int run_feed_here(replay::Feed& feed, const std::string& frames) {
    Settings settings;
    Assets assets{test_display(), queue, nullptr, &settings};
    return run_feed(assets, feed, frames);
  }

  static Outcome capture(const std::function<int()>& f) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = f();
    Outcome o{code, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    return o;
  }

  // Every run starts as a process does: windowed, unscaled.
  static void plain_window() {
    al_set_display_flag(test_display(), ALLEGRO_FULLSCREEN_WINDOW, false);
    al_set_target_backbuffer(test_display());
    ALLEGRO_TRANSFORM identity;
    al_identity_transform(&identity);
    al_use_transform(&identity);
  }

  Mount data;
  ALLEGRO_EVENT_QUEUE* queue;
};

// A run that touches most of the game: running and jumping, a pad plugged,
// used, pulled and plugged again, the editor adding a block and moving the
// player, the main menu, a key rebound in the keyboard menu, full screen and
// back, the window's close button asking whether to quit, and OK.
inline Steps varied_session() {
  return Steps({
      down(20, ALLEGRO_KEY_RIGHT), tap(20, ALLEGRO_KEY_S),            // run; S is no binding
      down(30, ALLEGRO_KEY_UP), up(2, ALLEGRO_KEY_UP),                // a hop
      up(28, ALLEGRO_KEY_RIGHT),
      pad(20, Step::Plug), axis(10, 0, 0, 1.0f), axis(20, 0, 0, 0.0f),  // tick 120: a pad, run with
      button_down(10, 0), button_up(3, 0),                            // and jumped with
      pad(7, Step::Unplug), pad(30, Step::Replug),                    // pulled and plugged again
      tap(20, ALLEGRO_KEY_F1),                                        // tick 220: the editor
      click(5, 1, 200, 150),                                          // a block
      click(5, 2, 100, 60),                                           // the player put there
      tap(10, ALLEGRO_KEY_F1),                                        // back to play
      focus(10, false), focus(2, true),                               // the focus lost and back
      tap(8, ALLEGRO_KEY_TAB),                                        // tick 260: the main menu
      tap(30, ALLEGRO_KEY_DOWN), tap(30, ALLEGRO_KEY_ENTER),          // Keyboard
      tap(30, ALLEGRO_KEY_RIGHT), tap(30, ALLEGRO_KEY_ENTER),         // the first field captures
      tap(20, ALLEGRO_KEY_Q),                                         // Q for it
      tap(30, ALLEGRO_KEY_LEFT), tap(30, ALLEGRO_KEY_ENTER),          // Back
      tap(40, ALLEGRO_KEY_F4), tap(30, ALLEGRO_KEY_F3),               // tick 500: full screen and back
      close_window(30), tap(30, ALLEGRO_KEY_ENTER),                   // tick 560: the close button; OK
  });
}

}  // namespace testsupport
