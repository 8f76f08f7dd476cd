// The replay viewer driven by the keys of the person watching, over the
// golden recordings: steps and seeks land on the recorded states, a paused
// tick keeps its picture, the line over the picture changes nothing of the
// game, and the viewer stops where the recording ends or goes another way.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "app/application.h"
#include "app/main.h"
#include "app/viewer.h"
#include "replay/format.h"
#include "replay/recorder.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/pictures.h"
#include "support/traits.h"
#include "util/configure.h"

using testsupport::test_display;

namespace {

std::string golden_path(const std::string& name) {
  return std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/golden/" + name + ".rec";
}

replay::Recording read_golden(const std::string& path) {
  replay::Recording rec;
  std::string error;
  EXPECT_TRUE(replay::read_recording(path, rec, error)) << error;
  return rec;
}

// A key of the person watching, as Allegro gives a press (or a repeat).
ALLEGRO_EVENT press(int keycode, bool repeat = false) {
  ALLEGRO_EVENT ev = testsupport::key_event(ALLEGRO_EVENT_KEY_CHAR, keycode);
  ev.keyboard.repeat = repeat;
  return ev;
}

DigestParts digest_of(Application& app) {
  DigestParts parts;
  app.digest(parts);
  return parts;
}

// The recorded digest after tick, or an empty list where none was written.
DigestParts recorded_digest(const replay::Recording& rec, int tick) {
  for (const replay::DigestLine& d : rec.digests)
    if (d.tick == tick) return d.parts;
  return {};
}

// The lines of a recording before its first tick or digest line past tick,
// the game's version left out.
std::vector<std::string> lines_up_to(const std::string& text, int tick) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("game ", 0) == 0) continue;
    if ((l.rfind("tick ", 0) == 0 || l.rfind("digest ", 0) == 0) && std::stoi(l.substr(l.find(' ') + 1)) > tick) break;
    lines.push_back(l);
  }
  return lines;
}

std::string text_of(const DigestParts& parts) {
  std::string t;
  for (const DigestPart& p : parts) t += p.name + "=" + std::to_string(p.value) + " ";
  return t;
}

}  // namespace

class Viewer : public ::testing::Test {
 protected:
  Viewer() : data(testsupport::shipped_data_dir()) {
    al_set_display_flag(test_display(), ALLEGRO_FULLSCREEN_WINDOW, false);
    queue = al_create_event_queue();
  }
  ~Viewer() override {
    viewer.reset();
    al_destroy_event_queue(queue);
  }

  ReplayViewer& open(const std::string& path, int start_at = 0, std::unique_ptr<replay::Writer> out = nullptr) {
    RunOptions o;
    o.replay = path;
    o.start_at = start_at;
    o.game_version = "test";
    // One viewer at a time, as in a process.
    viewer.reset();
    viewer = std::make_unique<ReplayViewer>(assets, read_golden(path), path, o, std::move(out));
    return *viewer;
  }

  // Ticks of the display's timer until the viewer pauses (at most limit).
  void play_until_paused(ReplayViewer& v, int limit) {
    for (int i = 0; i < limit && !v.controls().paused(); i++) v.handle(testsupport::timer_event());
  }

  testsupport::Mount data;
  Settings settings;
  ALLEGRO_EVENT_QUEUE* queue;
  Assets assets{test_display(), nullptr, nullptr, &settings};
  std::unique_ptr<ReplayViewer> viewer;
};

// Right and Left, paused, around a tick with a recorded digest: each way
// the game stands exactly where the recording says.
TEST_F(Viewer, SteppingForwardAndBackLandsOnTheRecordedDigest) {
  struct Case {
    const char* golden;
    int tick;
  } cases[] = {{"play_editor", 600}, {"pad_menus", 1200}, {"keyboard_conflict", 480}};
  for (const Case& c : cases) {
    const replay::Recording rec = read_golden(golden_path(c.golden));
    const DigestParts want = recorded_digest(rec, c.tick);
    ASSERT_FALSE(want.empty()) << c.golden;
    ReplayViewer& v = open(golden_path(c.golden), c.tick - 2);
    ASSERT_TRUE(v.controls().paused()) << c.golden;
    ASSERT_EQ(v.tick(), c.tick - 2) << v.verdict();
    v.handle(press(ALLEGRO_KEY_RIGHT));
    v.handle(press(ALLEGRO_KEY_RIGHT, true));
    EXPECT_EQ(v.tick(), c.tick);
    EXPECT_EQ(text_of(digest_of(v.game())), text_of(want)) << c.golden << " stepped forward to " << c.tick;
    v.handle(press(ALLEGRO_KEY_RIGHT));
    v.handle(press(ALLEGRO_KEY_LEFT));
    EXPECT_EQ(v.tick(), c.tick);
    EXPECT_EQ(text_of(digest_of(v.game())), text_of(want)) << c.golden << " stepped back to " << c.tick;
    EXPECT_EQ(v.verdict(), "matched so far");
  }
}

// However a tick is reached, from before it or after it, by keys or at
// once, the game is in one and the same state there: the recorded one.
TEST_F(Viewer, SeekingToATickFromBeforeAndAfterLandsOnTheSameState) {
  const std::string path = golden_path("pad_menus");
  const replay::Recording rec = read_golden(path);
  ReplayViewer& v = open(path, 300);
  v.handle(press(ALLEGRO_KEY_PGDN));
  ASSERT_EQ(v.tick(), 900);
  const std::string forward = text_of(digest_of(v.game()));
  EXPECT_EQ(forward, text_of(recorded_digest(rec, 900)));

  v.handle(press(ALLEGRO_KEY_END));
  EXPECT_EQ(v.tick(), 1950);
  v.seek(1500);
  v.handle(press(ALLEGRO_KEY_PGUP));
  ASSERT_EQ(v.tick(), 900);
  EXPECT_EQ(text_of(digest_of(v.game())), forward) << "sought back from tick 1500";

  v.handle(press(ALLEGRO_KEY_HOME));
  EXPECT_EQ(v.tick(), 1);
  v.seek(900);
  EXPECT_EQ(text_of(digest_of(v.game())), forward) << "from the first tick again";
}

// Paused, the game stands still, and so does its picture: frame after
// frame the same pixels.
TEST_F(Viewer, APausedViewerDrawsTheSamePictureFrameAfterFrame) {
  struct Case {
    const char* golden;
    int tick;
  } cases[] = {{"play_editor", 700}, {"pad_menus", 1000}, {"keyboard_conflict", 300}};
  for (const Case& c : cases) {
    ReplayViewer& v = open(golden_path(c.golden), c.tick);
    v.draw();
    const std::vector<uint32_t> first = testsupport::all_pixels(al_get_backbuffer(test_display()));
    al_flip_display();
    for (int frame = 0; frame < 5; frame++) {
      for (int i = 0; i < 10; i++) v.handle(testsupport::timer_event());
      v.draw();
      const testsupport::PictureDiff d =
          testsupport::compare_pictures(first, testsupport::all_pixels(al_get_backbuffer(test_display())));
      EXPECT_EQ(d.pixels, 0) << c.golden << " frame " << frame;
      al_flip_display();
    }
    EXPECT_EQ(v.tick(), c.tick) << c.golden;
  }
}

// The line and the input are drawn over the screen: the game's picture (what
// --frames saves) and its state are the same with them and without.
TEST_F(Viewer, TheLineOverThePictureLeavesTheGameAndItsPictureUnchanged) {
  ReplayViewer& v = open(golden_path("play_editor"), 250);
  v.handle(press(ALLEGRO_KEY_I));
  ASSERT_EQ(v.overlay().size(), 3u);
  v.draw();
  const std::vector<uint32_t> screen_with = testsupport::all_pixels(al_get_backbuffer(test_display()));
  const std::vector<uint32_t> picture_with = testsupport::all_pixels(v.game().get_buffer());
  const std::string digest_with = text_of(digest_of(v.game()));
  al_flip_display();

  v.handle(press(ALLEGRO_KEY_H));
  ASSERT_TRUE(v.overlay().empty());
  v.draw();
  const std::vector<uint32_t> screen_without = testsupport::all_pixels(al_get_backbuffer(test_display()));
  EXPECT_EQ(testsupport::compare_pictures(picture_with, testsupport::all_pixels(v.game().get_buffer())).pixels, 0);
  EXPECT_EQ(text_of(digest_of(v.game())), digest_with);
  EXPECT_GT(testsupport::compare_pictures(screen_with, screen_without).pixels, 0)
      << "the line was drawn onto the screen";
  al_flip_display();
}

// At the end of a recording that matched, the viewer pauses with the
// replay's line; closed, it says it and gives 0.
TEST_F(Viewer, TheEndOfTheRecordingPausesWithTheVerdictAndClosingGivesIt) {
  ReplayViewer& v = open(golden_path("keyboard_conflict"));
  v.handle(press(ALLEGRO_KEY_EQUALS));
  v.handle(press(ALLEGRO_KEY_EQUALS));
  v.handle(press(ALLEGRO_KEY_EQUALS));
  EXPECT_EQ(v.controls().speed(), "8x");
  play_until_paused(v, 200);
  EXPECT_TRUE(v.controls().paused());
  EXPECT_EQ(v.tick(), 541);
  EXPECT_EQ(v.verdict(), "replay: 541 ticks matched");
  v.handle(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
  EXPECT_TRUE(v.closed());
  testing::internal::CaptureStdout();
  EXPECT_EQ(v.finish(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "replay: 541 ticks matched\n");
}

// A recording that goes another way than the game: the viewer pauses where
// it is found out, with the replay's line; going back and closing after
// gives 3 all the same.
TEST_F(Viewer, ARecordingThatDivergesPausesThereAndClosingGives3) {
  testsupport::TempDir dir;
  std::istringstream in(testsupport::read_file(golden_path("keyboard_conflict")));
  std::string changed;
  bool dropped = false;
  for (std::string l; std::getline(in, l);) {
    // The first key press of the keyboard menu's capture goes missing.
    if (!dropped && l.rfind("tick 2", 0) == 0 && l.find(" kd ") != std::string::npos) {
      dropped = true;
      continue;
    }
    changed += l + "\n";
  }
  ASSERT_TRUE(dropped);
  dir.write_file("changed.rec", changed);
  ReplayViewer& v = open(dir.path() + "/changed.rec");
  for (int i = 0; i < 3; i++) v.handle(press(ALLEGRO_KEY_EQUALS));
  play_until_paused(v, 200);
  ASSERT_TRUE(v.controls().paused());
  EXPECT_LT(v.tick(), 541);
  EXPECT_TRUE(testsupport::matches_whole(v.verdict(), "replay: matched to tick [0-9]+, diverged by tick [0-9]+ \\(.*\\)"))
      << v.verdict();
  const std::string said = v.verdict();
  v.handle(press(ALLEGRO_KEY_HOME));
  EXPECT_EQ(v.tick(), 1);
  v.handle(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
  testing::internal::CaptureStderr();
  EXPECT_EQ(v.finish(), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), said + "\n");
}

// Closed before its end, a replay has no verdict: it says where it stopped.
TEST_F(Viewer, ClosedBeforeTheEndItSaysWhereItStopped) {
  ReplayViewer& v = open(golden_path("play_editor"), 100);
  v.handle(testsupport::display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
  testing::internal::CaptureStdout();
  EXPECT_EQ(v.finish(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "replay: stopped at tick 100 of 1616: the window was closed\n");
}

// T at a tick, with a file to record into: the new recording is the golden
// one up to that tick and the live play after it, and it replays matched.
TEST_F(Viewer, ATakeOverRecordingBeginsAsTheGoldenOneAndReplaysMatched) {
  struct Case {
    const char* golden;
    int tick;
  } cases[] = {{"pad_menus", 700}, {"play_editor", 300}};
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/taken.rec";
    auto out = std::make_unique<replay::Writer>();
    std::string error;
    ASSERT_TRUE(out->open(path, error)) << error;
    ReplayViewer& v = open(golden_path(c.golden), c.tick - 2, std::move(out));
    v.handle(press(ALLEGRO_KEY_RIGHT));
    v.handle(press(ALLEGRO_KEY_RIGHT));
    // Two seconds of live play: running right and a hop.
    replay::ScriptFeed hands(120, [](int t, std::vector<ALLEGRO_EVENT>& ev) {
      if (t == 10) ev.push_back(testsupport::key_down(ALLEGRO_KEY_RIGHT));
      if (t == 40) ev.push_back(testsupport::key_down(ALLEGRO_KEY_UP));
      if (t == 44) ev.push_back(testsupport::key_up(ALLEGRO_KEY_UP));
      if (t == 90) ev.push_back(testsupport::key_up(ALLEGRO_KEY_RIGHT));
    });
    testing::internal::CaptureStdout();
    v.take_over(&hands);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "replay: taken over at tick " + std::to_string(c.tick) + "; recording into " + path + "\n");
    EXPECT_EQ(v.play_live(), 0);
    viewer.reset();

    const std::string taken = testsupport::read_file(path);
    EXPECT_EQ(lines_up_to(taken, c.tick), lines_up_to(testsupport::read_file(golden_path(c.golden)), c.tick))
        << c.golden;
    const std::string end = "end " + std::to_string(c.tick + 120) + " stopped\n";
    ASSERT_GT(taken.size(), end.size());
    EXPECT_EQ(taken.substr(taken.size() - end.size()), end) << c.golden;

    RunOptions o;
    o.replay = path;
    o.fast = true;
    o.game_version = "test";
    RunPlan plan;
    ASSERT_EQ(prepare_run(o, plan), 0);
    Assets replaying{test_display(), queue, nullptr, &settings};
    testing::internal::CaptureStdout();
    const int code = run(replaying, plan);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "replay: " + std::to_string(c.tick + 120) + " ticks matched\n");
    EXPECT_EQ(code, 0) << c.golden;
  }
}

// Without a file, a take-over still plays, and says that nothing is written.
TEST_F(Viewer, ATakeOverWithoutAFileSaysNothingIsWritten) {
  ReplayViewer& v = open(golden_path("keyboard_conflict"), 100);
  replay::ScriptFeed hands(30);
  testing::internal::CaptureStdout();
  v.take_over(&hands);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "replay: taken over at tick 100; nothing is being written\n");
  ASSERT_EQ(v.overlay().size(), 1u);
  EXPECT_NE(v.overlay()[0].find("nothing is being written"), std::string::npos) << v.overlay()[0];
  EXPECT_EQ(v.play_live(), 0);
  EXPECT_EQ(v.tick(), 130);
}
