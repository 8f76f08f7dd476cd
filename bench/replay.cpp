#include "replay.h"

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "app/configure.h"
#include "replay/feed.h"
#include "support/events.h"

namespace bench {

namespace {

constexpr int kTicks = 36000;

// Input from a fixed script instead of the queue, recorded as play is;
// no frames drawn, as the game draws none that nobody sees.
class ScriptFeed : public replay::LiveFeed {
 public:
  explicit ScriptFeed(std::unique_ptr<replay::Writer> out) : LiveFeed(nullptr, std::move(out), "bench", 640, 360, false) {}

  bool next(ALLEGRO_EVENT& ev) override {
    if (queued.empty()) {
      if (given >= kTicks) return false;
      given++;
      script(given);
      ALLEGRO_EVENT t = testsupport::timer_event();
      t.timer.count = given;
      queued.push_back(t);
    }
    ev = queued.front();
    queued.pop_front();
    return true;
  }
  bool show_frame() override { return false; }

 private:
  // Runs right and jumps through each minute; clicks in the editor once a
  // minute; opens the main menu every five minutes and starts a new game.
  void script(int t) {
    const int s = t % 3600;
    const int m = t % 18000;
    if (s % 120 == 10) queued.push_back(testsupport::key_down(ALLEGRO_KEY_RIGHT));
    if (s % 120 == 90) queued.push_back(testsupport::key_up(ALLEGRO_KEY_RIGHT));
    if (s % 45 == 20) queued.push_back(testsupport::key_down(ALLEGRO_KEY_S));
    if (s % 45 == 24) queued.push_back(testsupport::key_up(ALLEGRO_KEY_S));
    if (s == 3000 || s == 3100) tap(ALLEGRO_KEY_F1);
    if (s == 3030) queued.push_back(testsupport::mouse_axes(100 + (t / 3600) * 37 % 400, 120));
    if (s == 3040) queued.push_back(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1, 0, 0));
    if (s == 3042) queued.push_back(testsupport::mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1, 0, 0));
    if (m == 17000) tap(ALLEGRO_KEY_TAB);
    if (m == 17100) tap(ALLEGRO_KEY_ENTER);
  }
  void tap(int key) {
    queued.push_back(testsupport::key_down(key));
    queued.push_back(testsupport::key_up(key));
  }

  int given = 0;
  std::deque<ALLEGRO_EVENT> queued;
};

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
    ScriptFeed feed(std::move(plan.recorder));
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
