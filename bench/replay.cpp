#include "replay.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/loop.h"
#include "app/viewer.h"
#include "replay/feed.h"
#include "replay/format.h"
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

// The last line of a file, "" if there is none.
std::string last_line_of(const char* path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// Stops the benchmark, naming the row that could not be measured and why.
[[noreturn]] void fail_row(const std::string& row, const std::string& problem) {
  std::fprintf(stderr, "wipgame_bench: %s: %s\n", row.c_str(), problem.c_str());
  std::exit(1);
}

// Seeks of the replay viewer back from the recording's last tick, each timed
// from the end: a fresh game replayed without drawing to the tick asked
// for; beside them, one frame of the viewer drawn and shown. A seek that
// lands elsewhere, or on a state the recording does not have, stops the
// benchmark: only a seek that arrived is timed.
void measure_seeks(Assets& assets, const char* path, Table& table) {
  constexpr int kSeekReps = 9;
  const std::string middle_row = "viewer: seek back from the last tick to the middle (18,000)";
  const std::string first_row = "viewer: seek back from the last tick to the first";
  const std::string frame_row = "viewer: one frame drawn and shown";
  replay::Recording rec;
  std::string error;
  if (!replay::read_recording(path, rec, error)) fail_row(middle_row, error);
  RunOptions view;
  view.replay = path;
  view.game_version = "bench";
  ReplayViewer viewer(assets, std::move(rec), path, view);
  Series middle, first, frame;
  auto seek_from_the_end = [&](int to, Series& into, const std::string& row) {
    viewer.seek(kTicks);
    if (viewer.tick() != kTicks) fail_row(row, "the seek to the last tick stopped at " + std::to_string(viewer.tick()));
    const Clock::time_point t0 = Clock::now();
    viewer.seek(to);
    const Clock::time_point t1 = Clock::now();
    // Once the end was reached the viewer keeps the replay's last line.
    const std::string verdict = viewer.verdict();
    const bool matched = verdict == "matched so far" || verdict == "replay: " + std::to_string(kTicks) + " ticks matched";
    if (viewer.tick() != to || !matched) fail_row(row, "landed on tick " + std::to_string(viewer.tick()) + ", " + verdict);
    into.add(ms_between(t0, t1));
  };
  for (int i = 0; i < kSeekReps; i++) {
    seek_from_the_end(kTicks / 2, middle, middle_row);
    seek_from_the_end(1, first, first_row);
    const Clock::time_point f0 = Clock::now();
    viewer.show();
    frame.add(ms_between(f0, Clock::now()));
  }
  const double at_60_hz = 1000.0 / 60;
  table.section("Replay viewer (ms): seeks of the ten-minute recording");
  table.row(frame_row, frame);
  for (const auto& [row, s] : {std::pair{middle_row, &middle}, std::pair{first_row, &first}})
    table.row(row, *s,
              std::string("aim within one frame at 60 Hz (16.7 ms): ") + (s->median() <= at_60_hz ? "met" : "**missed**") +
                  "; " + fixed(s->median() / frame.median(), 1) + "x the frame");
}

}  // namespace

void measure_replay(Assets& assets, Table& table) {
  const std::string recorded_row = "recorded while played without frames, no waiting";
  const std::string replayed_row = "replayed with --fast";
  char path[] = "/tmp/wipgame-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) fail_row(recorded_row, "no temporary file for the recording");
  close(fd);
  table.section("Record and replay (s, once): 36,000 ticks, ten minutes of play");

  RunOptions record;
  record.record = path;
  RunPlan plan;
  int code = prepare_run(record, plan);
  if (code != 0) fail_row(recorded_row, "the recording could not be started (exit code " + std::to_string(code) + ")");
  const Clock::time_point r0 = Clock::now();
  {
    // Input from the script instead of the queue, recorded as play is; no
    // frames drawn, as the game draws none that nobody sees.
    replay::ScriptFeed played(kTicks, script);
    replay::Recorder feed(played, std::move(plan.recorder), "bench", 640, 360, false);
    code = run_feed(assets, feed, "");
  }
  const Clock::time_point r1 = Clock::now();
  assets.settings->set_fullscreen(false);
  // Ten minutes of play, or the rows time something shorter: a game that
  // ended early (quit by the script) ends its recording early too.
  const std::string want_end = "end " + std::to_string(kTicks) + " stopped";
  const std::string end = last_line_of(path);
  if (code != 0 || end != want_end) {
    std::remove(path);
    fail_row(recorded_row, "the recording ended with exit code " + std::to_string(code) + " and \"" + end +
                               "\", not 0 and \"" + want_end + "\"");
  }

  RunOptions replay;
  replay.replay = path;
  replay.fast = true;
  replay.game_version = "bench";
  RunPlan again;
  code = prepare_run(replay, again);
  const Clock::time_point p0 = Clock::now();
  if (code == 0) code = run(assets, again);
  const Clock::time_point p1 = Clock::now();
  // Only a replay that matched to the end replayed the ten minutes.
  if (code != 0) {
    std::remove(path);
    fail_row(replayed_row, "the replay did not match (exit code " + std::to_string(code) + ")");
  }

  table.row(recorded_row, fixed(ms_between(r0, r1) / 1000, 2), "", "1", "");
  table.row(replayed_row, fixed(ms_between(p0, p1) / 1000, 2), "", "1",
            std::string("matched; aim < 30 s: ") + (ms_between(p0, p1) < 30000 ? "met" : "**missed**"));
  measure_seeks(assets, path, table);
  std::remove(path);
  assets.settings->set_fullscreen(false);
}

}  // namespace bench
