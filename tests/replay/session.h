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

#include "app/configure.h"
#include "app/loop.h"
#include "app/main.h"
#include "replay/feed.h"
#include "replay/recorder.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/fake_joysticks.h"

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
  // by a real 60 Hz timer on the queue.
  Outcome replay(const std::string& path, const std::string& frames = "", int every = 60, bool fast = true) {
    plain_window();
    RunOptions o;
    o.replay = path;
    o.fast = fast;
    o.frames = frames;
    o.every = every;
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
inline void varied_session(int t, std::vector<ALLEGRO_EVENT>& ev, FakeJoysticks& pads) {
  static ALLEGRO_JOYSTICK* pad = nullptr;
  if (t == 1) pad = nullptr;
  // Keys tapped as a hand taps them, down for four ticks: a button acts on
  // a key still down at its tick.
  static const struct {
    int tick;
    int key;
  } taps[] = {{220, ALLEGRO_KEY_F1},  {240, ALLEGRO_KEY_F1},    {260, ALLEGRO_KEY_TAB},  {290, ALLEGRO_KEY_DOWN},
              {320, ALLEGRO_KEY_ENTER}, {350, ALLEGRO_KEY_RIGHT}, {380, ALLEGRO_KEY_ENTER}, {400, ALLEGRO_KEY_Q},
              {430, ALLEGRO_KEY_LEFT},  {460, ALLEGRO_KEY_ENTER}, {500, ALLEGRO_KEY_F4},   {530, ALLEGRO_KEY_F3},
              {590, ALLEGRO_KEY_ENTER}};
  for (const auto& tap : taps) {
    if (t == tap.tick) ev.push_back(key_down(tap.key));
    if (t == tap.tick + 4) ev.push_back(key_up(tap.key));
  }
  switch (t) {
    case 20: ev.push_back(key_down(ALLEGRO_KEY_RIGHT)); break;
    case 40: ev.push_back(key_down(ALLEGRO_KEY_S)); break;
    case 44: ev.push_back(key_up(ALLEGRO_KEY_S)); break;
    case 70: ev.push_back(key_down(ALLEGRO_KEY_UP)); break;
    case 72: ev.push_back(key_up(ALLEGRO_KEY_UP)); break;
    case 100: ev.push_back(key_up(ALLEGRO_KEY_RIGHT)); break;
    case 120:
      pad = pads.plug();
      ev.push_back(display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
      break;
    case 130: ev.push_back(joy_axis(pad, 0, 0, 1.0f)); break;
    case 150: ev.push_back(joy_axis(pad, 0, 0, 0.0f)); break;
    case 160: ev.push_back(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 0)); break;
    case 163: ev.push_back(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 0)); break;
    case 170:
      pads.unplug(pad);
      ev.push_back(display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
      break;
    case 200:
      pads.replug(pad);
      ev.push_back(display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
      break;
    case 225: ev.push_back(mouse_axes(200, 150)); break;
    case 226: ev.push_back(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1, 200, 150)); break;
    case 228: ev.push_back(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1, 200, 150)); break;
    case 230: ev.push_back(mouse_axes(100, 60)); break;
    case 231: ev.push_back(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2, 100, 60)); break;
    case 233: ev.push_back(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 2, 100, 60)); break;
    case 250: ev.push_back(display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT)); break;
    case 252: ev.push_back(display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_IN)); break;
    // The taps above: the main menu, down to Keyboard, into the keyboard
    // menu, over to the first field, capture Q for it, back to the main menu,
    // full screen and back.
    case 560: ev.push_back(display_event(ALLEGRO_EVENT_DISPLAY_CLOSE)); break;
    default: break;
  }
}

}  // namespace testsupport
