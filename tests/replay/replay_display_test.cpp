// Recording a run of the real game and replaying it: matched, diverged, cut,
// and frames that come out the same every time.
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/viewer.h"
#include "replay/session.h"

#include "support/traits.h"

using namespace testsupport;

namespace {

constexpr int kSessionTicks = 600;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Replay : public ::testing::Test {
 protected:
  // One recording of the varied session, made once for all the tests.
  static void SetUpTestSuite() {
    dir = new TempDir;
    ReplaySession s;
    const Outcome o = s.record(dir->path() + "/session.rec", kSessionTicks, varied_session(), true);
    recorded = new std::string(read_file(dir->path() + "/session.rec"));
    record_code = o.code;
    // To look at, or to compare across builds: the digests must not depend
    // on the compiler's optimisation.
    if (const char* keep = std::getenv("WIPGAME_KEEP_RECORDING")) {
      if (std::FILE* f = std::fopen(keep, "w")) {
        std::fputs(recorded->c_str(), f);
        std::fclose(f);
      }
    }
  }
  static void TearDownTestSuite() {
    delete recorded;
    delete dir;
  }

  std::string write(const std::string& name, const std::string& text) {
    dir->write_file(name, text);
    return dir->path() + "/" + name;
  }

  static TempDir* dir;
  static std::string* recorded;
  static int record_code;
  ReplaySession session;
};

TempDir* Replay::dir = nullptr;
std::string* Replay::recorded = nullptr;
int Replay::record_code = -1;

TEST_F_WITH(testsupport::kWindowManager, Replay, ARecordedRunReplaysTickForTick) {
  ASSERT_EQ(record_code, 0);
  const std::vector<std::string> lines = lines_of(*recorded);
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "wipgame-replay 1");
  EXPECT_EQ(lines.back(), "end 590 done") << "the quit question answered OK";
  // The pad's whole life is in the file: described, plugged, pulled, back.
  EXPECT_NE(recorded->find("device 0 Fake%20pad"), std::string::npos);
  EXPECT_NE(recorded->find("tick 120 plug 0 jc"), std::string::npos);
  EXPECT_NE(recorded->find("tick 170 unplug 0 jc"), std::string::npos);
  EXPECT_NE(recorded->find("tick 200 plug 0 jc"), std::string::npos);
  EXPECT_NE(recorded->find(" size "), std::string::npos) << "full screen changes the fitted size";

  const Outcome o = session.replay(dir->path() + "/session.rec");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "replay: 590 ticks matched\n");
  EXPECT_EQ(o.err, "");
}

// Drawing must change nothing the game decides with: the particles' rand
// draws, the joystick message's countdown. The same input with a frame every
// tick and with none gives the same digests, line for line.
TEST_F_WITH(testsupport::kWindowManager, Replay, FramesDrawnOrSkippedLeaveTheGameUnchanged) {
  const Outcome o = session.record(dir->path() + "/undrawn.rec", kSessionTicks, varied_session(), false);
  ASSERT_EQ(o.code, 0);
  const std::string undrawn = read_file(dir->path() + "/undrawn.rec");
  EXPECT_EQ(undrawn, *recorded);
  int digests = 0;
  for (const std::string& l : lines_of(undrawn)) digests += l.rfind("digest ", 0) == 0;
  EXPECT_EQ(digests, 10) << "every 60th tick and the last";
}

// The recorder keeps what the game reads: a character typed and the focus
// coming back change nothing, and the recording leaves them out.
TEST_F_WITH(testsupport::kWindowManager, Replay, TheRecordingLeavesOutWhatTheGameDoesNothingWith) {
  const std::string path = dir->path() + "/typed.rec";
  const Outcome o = session.record(
      path, 3,
      [](int t, std::vector<ALLEGRO_EVENT>& ev, FakeJoysticks&) {
        if (t == 1) {
          ev.push_back(key_down(ALLEGRO_KEY_S));
          ev.push_back(key_event(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_S));
          ev.push_back(display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT));
          ev.push_back(display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_IN));
        }
        if (t == 2) ev.push_back(key_up(ALLEGRO_KEY_S));
      },
      false);
  ASSERT_EQ(o.code, 0) << o.err;
  const std::string text = read_file(path);
  EXPECT_NE(text.find("\ntick 1 kd 19 so\ntick 2 ku 19\ndigest 3 "), std::string::npos) << text;
  const Outcome again = session.replay(path);
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, "replay: 3 ticks matched\n");
}

TEST_F_WITH(testsupport::kWindowManager, Replay, ChangedRecordingsDivergeOrAreCut) {
  const std::vector<std::string> lines = lines_of(*recorded);
  auto without = [&](const std::function<bool(const std::string&)>& drop) {
    std::vector<std::string> kept;
    for (const std::string& l : lines)
      if (!drop(l)) kept.push_back(l);
    return joined(kept);
  };
  auto starts = [](const std::string& l, const char* prefix) { return l.rfind(prefix, 0) == 0; };
  struct Case {
    const char* what;
    std::string text;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"the run-and-jump lines removed",
       without([&](const std::string& l) { return starts(l, "tick 20 ") || starts(l, "tick 40 "); }), 3,
       "replay: diverged by tick 60 ("},
      {"the pointer moved before a click", [&] {
         std::string t = *recorded;
         t.replace(t.find("tick 225 ma 200 150"), 19, "tick 225 ma 300 150");
         return t;
       }(), 3, "replay: matched to tick 180, diverged by tick 240 ("},
      {"the key that opens the menu removed", without([&](const std::string& l) { return starts(l, "tick 260 "); }),
       3, "replay: matched to tick 240, diverged by tick 300 ("},
      {"another key captured in the keyboard menu", [&] {
         std::string t = *recorded;
         t.replace(t.find("tick 400 kd 17"), 14, "tick 400 kd 18");
         t.replace(t.find("tick 404 ku 17"), 14, "tick 404 ku 18");
         return t;
       }(), 3, "replay: matched to tick 360, diverged by tick 420 ("},
      {"the recorded game did not end", [&] {
         std::string t = *recorded;
         t.replace(t.find("end 590 done"), 12, "end 590 stopped");
         return t;
       }(), 3, "replay: diverged at tick 590 (the game ended; the recorded one went on)"},
      {"the window close removed", without([&](const std::string& l) { return starts(l, "tick 560 "); }), 3,
       "replay: matched to tick 540, diverged by tick 590 ("},
      {"cut in the line of tick 350", [&] {
         const std::size_t at = recorded->find("\ntick 350 ");
         return recorded->substr(0, at + 9);
       }(), 2, ": recording cut at tick 324 (no end line); 324 ticks replayed"},
  };
  for (const Case& c : cases) {
    const Outcome o = session.replay(write("changed.rec", c.text));
    EXPECT_EQ(o.code, c.code) << c.what << "\n" << o.out << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << c.what << ": " << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << c.what << ": " << o.err;
    EXPECT_EQ(o.out.find("matched"), std::string::npos) << c.what;
  }
}

// Without --fast a replay goes at the game's pace, one tick per timer tick:
// 120 ticks take about two seconds, never much less.
// Without --fast a replay is the viewer, which the display's timer paces:
// played at 1x it reaches the end no sooner than the recorded run did, and
// pauses there with the replay's line.
TEST_F_WITH(testsupport::kWindowManager, Replay, WithoutFastTheTimerSetsThePace) {
  const std::string path = dir->path() + "/short.rec";
  ASSERT_EQ(session.record(path, 120, varied_session(), false).code, 0);
  EXPECT_NE(read_file(path).find("end 120 stopped"), std::string::npos);
  replay::Recording rec;
  std::string error;
  ASSERT_TRUE(replay::read_recording(path, rec, error)) << error;
  RunOptions options;
  options.replay = path;
  options.game_version = "test";
  Settings settings;
  ALLEGRO_EVENT_QUEUE* queue = al_create_event_queue();
  ALLEGRO_TIMER* timer = al_create_timer(1.0 / 60.0);
  al_register_event_source(queue, al_get_timer_event_source(timer));
  Assets assets{test_display(), queue, timer, &settings};
  {
    ReplayViewer viewer(assets, std::move(rec), path, options);
    const auto start = std::chrono::steady_clock::now();
    al_start_timer(timer);
    ALLEGRO_EVENT ev;
    while (!viewer.controls().paused()) {
      al_wait_for_event(queue, &ev);
      viewer.handle(ev);
      if (viewer.wants_frame() && al_is_event_queue_empty(queue)) viewer.show();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(viewer.tick(), 120);
    // Allegro's timer thread counts a newly started timer from its own last
    // wake-up, so the first tick may come up to one period early.
    EXPECT_GE(seconds, 118.0 / 60.0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(viewer.finish(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "replay: 120 ticks matched\n");
  }
  al_destroy_timer(timer);
  al_destroy_event_queue(queue);
}

TEST_F_WITH(testsupport::kWindowManager, Replay, SavedFramesAreTheSameOnEveryReplay) {
  TempDir first, second;
  const std::string path = dir->path() + "/session.rec";
  const Outcome a = session.replay(path, first.path(), 60);
  const Outcome b = session.replay(path, second.path(), 60);
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(b.code, 0) << b.err;
  const std::vector<std::string> names = files_in(first.path());
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names.front(), "tick-000060.png");
  EXPECT_EQ(names.back(), "tick-000540.png");
  EXPECT_EQ(files_in(second.path()), names);
  for (const std::string& n : names) {
    const std::string bytes = read_file(first.path() + "/" + n);
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << n;
    EXPECT_EQ(read_file(second.path() + "/" + n), bytes) << n;
  }
  // Play (cyan sky) at tick 60, the main menu (dark web) at tick 300.
  EXPECT_NE(read_file(first.path() + "/tick-000060.png"), read_file(first.path() + "/tick-000300.png"));
}

// --from and --to keep the pictures to a stretch of the run, --every apart
// from its first tick; the replay still runs to its end.
TEST_F_WITH(testsupport::kWindowManager, Replay, FramesAreSavedOnlyInTheStretchAsked) {
  const std::string path = dir->path() + "/session.rec";
  struct Case {
    int every, from, to;
    std::vector<std::string> names;
  } cases[] = {
      {100, 0, 250, {"tick-000100.png", "tick-000200.png"}},
      {150, 7, 0, {"tick-000007.png", "tick-000157.png", "tick-000307.png", "tick-000457.png"}},
      {1, 298, 301, {"tick-000298.png", "tick-000299.png", "tick-000300.png", "tick-000301.png"}},
      {60, 595, 700, {}},  // after the run has ended
  };
  for (const Case& c : cases) {
    TempDir frames;
    const Outcome o = session.replay(path, frames.path(), c.every, true, c.from, c.to);
    const std::string what =
        "every " + std::to_string(c.every) + " from " + std::to_string(c.from) + " to " + std::to_string(c.to);
    EXPECT_EQ(o.code, 0) << what << ": " << o.err;
    EXPECT_EQ(o.out, "replay: 590 ticks matched\n") << what;
    EXPECT_EQ(files_in(frames.path()), c.names) << what;
  }
}

}  // namespace
