#include "screens.h"

#include <algorithm>
#include <string>

#include "game/gamesHandler.h"

namespace bench {

namespace {

// Samples taken in one go before moving on to the next screen.
constexpr int kBlock = 16;

struct Screen {
  std::string name;
  double aim_ms;  // for tick + frame, median
  bool has_tick;
  Series tick, frame, total;

  void add(const TickFrame& tf) {
    tick.add(tf.tick_ms);
    frame.add(tf.frame_ms);
    total.add(tf.tick_ms + tf.frame_ms);
  }
};

void sample(AppDriver& d, Screen& s, int n) {
  for (int i = 0; i < n; i++) s.add(d.step());
}

// The floor every screen stands on: nothing but what Application::draw
// always does to the display, and the flip.
void sample_bare(Screen& s, int n, ALLEGRO_BITMAP* copy) {
  for (int i = 0; i < n; i++) {
    const Clock::time_point t0 = Clock::now();
    al_clear_to_color(al_map_rgb(0, 0, 0));
    if (copy) al_draw_bitmap(copy, 0, 0, 0);
    al_flip_display();
    s.add(TickFrame{0, ms_between(t0, Clock::now())});
  }
}

// From the end of a wipe into a new game: play on a full level.
void enter_play(AppDriver& d) {
  d.require(d.app().get_state() == STATE_GAME && !d.app().get_transition().isTransfering(), "play after the wipe");
  d.fill_level();
  d.steps(2);
}

// A new game starts behind a 16-tick wipe; every tick that leaves it running
// is one sample, the one that starts it included.
void sample_wipe(AppDriver& d, Screen& s, int start_key) {
  d.key_down(start_key);
  TickFrame tf = d.step();
  d.require(d.app().get_transition().isTransfering(), "a running wipe");
  s.add(tf);
  d.key_up(start_key);
  for (;;) {
    tf = d.step();
    if (!d.app().get_transition().isTransfering()) break;
    s.add(tf);
  }
}

}  // namespace

void measure_screens(AppDriver& d, Table& table, int reps) {
  enum { PLAY, WIPE, BARE, BARE_COPY, COUNT };
  Screen screens[COUNT] = {
      {"play, 256 obstacles", 4, true, {}, {}, {}},
      {"16-tick wipe running", 6, true, {}, {}, {}},
      {"bare frame: clear, flip", 0, false, {}, {}, {}},
      {"bare frame: clear, copy picture, flip", 0, false, {}, {}, {}},
  };

  d.app().set_app_state(STATE_NEW_GAME, true);
  d.step();
  while (d.app().get_transition().isTransfering()) d.step();
  enter_play(d);

  auto fewest = [&] {
    size_t n = screens[0].total.count();
    for (const Screen& s : screens) n = std::min(n, s.total.count());
    return n;
  };
  while (fewest() < static_cast<size_t>(reps)) {
    sample(d, screens[PLAY], kBlock);
    sample_bare(screens[BARE], kBlock, nullptr);
    sample_bare(screens[BARE_COPY], kBlock, d.app().get_buffer());
    d.app().set_app_state(STATE_NEW_GAME, true);
    sample_wipe(d, screens[WIPE], ALLEGRO_KEY_ENTER);
    enter_play(d);
  }

  table.section("Screens (ms): tick = Application::update with a timer event, frame = Application::draw + al_flip_display");
  for (const Screen& s : screens) {
    if (s.has_tick) {
      table.row(s.name + ": tick", s.tick);
      table.row(s.name + ": frame", s.frame);
      const bool met = s.total.median() <= s.aim_ms;
      table.row(s.name + ": tick + frame", s.total,
                "aim <= " + fixed(s.aim_ms, 0) + " ms: " + (met ? "met" : "**missed**"));
    } else {
      table.row(s.name, s.frame, "the floor");
    }
  }
}

void measure_memory(AppDriver& d, Table& table) {
  // Start-up ends with the first wipe.
  while (d.app().get_transition().isTransfering()) d.step();
  const long start_kb = resident_kb();
  const APP_MENU_ID kinds[] = {MENU_KEYBOARD, MENU_MAIN, MENU_JOYSTICK};
  for (int i = 0; i < 1000; i++) {
    d.app().set_menu(kinds[i % 3]);
    // The tick builds the menu, the frame draws it.
    d.step();
  }
  const long after_kb = resident_kb();
  table.section("Resident memory of the benchmark process (kB)");
  table.row("after start-up (first wipe over)", std::to_string(start_kb), "", "1", "");
  table.row("after 1,000 menu changes", std::to_string(after_kb), "", "1",
            "growth " + std::to_string(after_kb - start_kb) + " kB");
}

}  // namespace bench
