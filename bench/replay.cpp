#include "replay.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/loop.h"
#include "replay/feed.h"
#include "replay/recorder.h"
#include "support/events.h"
#include "util/configure.h"

namespace bench {

namespace {

constexpr int kTicks = 36000;

// Runs right and jumps through each minute; clicks in the editor once a
// minute; opens the main menu every five minutes and starts a new game.
void script(int t, std::vector<ALLEGRO_EVENT>& ev) {
  auto tap = [&ev](int key) {
    ev.push_back(testsupport::key_down(key));
    ev.push_back(testsupport::key_up(key));
  };
  const int s = t % 3600;
  const int m = t % 18000;
  if (s % 120 == 10) ev.push_back(testsupport::key_down(ALLEGRO_KEY_RIGHT));
  if (s % 120 == 90) ev.push_back(testsupport::key_up(ALLEGRO_KEY_RIGHT));
  if (s % 45 == 20) ev.push_back(testsupport::key_down(ALLEGRO_KEY_S));
  if (s % 45 == 24) ev.push_back(testsupport::key_up(ALLEGRO_KEY_S));
  if (s == 3000 || s == 3100) tap(ALLEGRO_KEY_F1);
  if (s == 3030) ev.push_back(testsupport::mouse_axes(100 + (t / 3600) * 37 % 400, 120));
  if (s == 3040) ev.push_back(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1, 0, 0));
  if (s == 3042) ev.push_back(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1, 0, 0));
  if (m == 17000) tap(ALLEGRO_KEY_TAB);
  if (m == 17100) tap(ALLEGRO_KEY_ENTER);
}

}  // namespace

void measure_replay(Assets& assets, Table& table) {
  char path[] = "/tmp/wipgame-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    table.row("replay --fast of 36,000 ticks", "-", "", "", "no temporary file");
    return;
  }
  close(fd);
  table.section("Record and replay (s, once): 36,000 ticks, ten minutes of play");

  RunOptions record;
  record.record = path;
  RunPlan plan;
  if (prepare_run(record, plan) != 0) return;
  const Clock::time_point r0 = Clock::now();
  {
    // Input from the script instead of the queue, recorded as play is; no
    // frames drawn, as the game draws none that nobody sees.
    replay::ScriptFeed played(kTicks, script);
    replay::Recorder feed(played, std::move(plan.recorder), "bench", 640, 360, false);
    run_feed(assets, feed, "");
  }
  const Clock::time_point r1 = Clock::now();
  assets.settings->set_fullscreen(false);

  RunOptions replay;
  replay.replay = path;
  replay.fast = true;
  replay.game_version = "bench";
  RunPlan again;
  int code = prepare_run(replay, again);
  const Clock::time_point p0 = Clock::now();
  if (code == 0) code = run(assets, again);
  const Clock::time_point p1 = Clock::now();
  std::remove(path);

  table.row("recorded while played without frames, no waiting", fixed(ms_between(r0, r1) / 1000, 2), "", "1", "");
  table.row("replayed with --fast", fixed(ms_between(p0, p1) / 1000, 2), "", "1",
            std::string(code == 0 ? "matched" : "did not match") + "; aim < 30 s: " +
                (code == 0 && ms_between(p0, p1) < 30000 ? "met" : "**missed**"));
}

}  // namespace bench
