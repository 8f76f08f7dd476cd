// The real game binary recording real X input and replaying it.
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/game_process.h"
#include "support/allegro_env.h"
#include "support/pictures.h"
#include "support/small_disk.h"

using testsupport::read_file;
using testsupport::shell_quoted;
using testsupport::SmallDisk;
using testsupport::TempDir;

namespace {

// Plays a little with real X input, as a player would: runs right and jumps,
// clicks a block into the editor, opens the main menu and starts a new game.
// The launcher then closes the window and answers the question.
const std::vector<std::string> kRealInput = {
    "wait", "0.5", "down", "Right", "wait", "0.4", "key", "Up", "wait", "0.6", "up", "Right",
    "key", "F1", "click", "300", "120", "wait", "0.3", "key", "F1",
    "key", "Tab", "wait", "0.6", "key", "Return", "wait", "0.8"};

using gametest::Ended;

// `wipgame ARGS` on a display of its own, left to end by itself.
Ended run_to_the_end(const std::string& workdir, const std::vector<std::string>& args) {
  TempDir out;
  return gametest::run_to_the_end(workdir, out.path(), args);
}

// An environment variable set for the object's life (unset if empty).
class Setting {
 public:
  Setting(const char* name, const std::string& value) : name(name) {
    if (!value.empty()) setenv(name, value.c_str(), 1);
  }
  ~Setting() { unsetenv(name); }

 private:
  const char* name;
};

}  // namespace

// Whenever the keys landed, the recording holds them at their ticks: the
// replay is the same game, and a recording with input lines taken out of
// its middle is not.
TEST(RealBinary, ARunRecordedFromRealInputReplaysAndDivergesWithoutSomeOfIt) {
  TempDir work, out;
  const std::string rec = work.path() + "/run.rec";
  const gametest::GameRun run = gametest::play_steps(work.path(), out.path(), kRealInput, {"--record", rec});
  ASSERT_EQ(run.rc, "0\n") << run.err;
  const std::string text = read_file(rec);
  ASSERT_NE(text.find("\nend "), std::string::npos) << text;
  EXPECT_NE(text.find(" done\n"), std::string::npos) << "the window closed, the question answered";

  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<std::size_t> inputs;
  for (std::size_t i = 0; i < lines.size(); i++)
    if (lines[i].rfind("tick ", 0) == 0) inputs.push_back(i);
  ASSERT_GE(inputs.size(), 8u) << text;

  const Ended same = run_to_the_end(work.path(), {"--replay", rec, "--fast"});
  EXPECT_EQ(same.rc, 0) << same.err;
  const std::string end = lines.back();
  const std::string ticks = end.substr(4, end.find(' ', 4) - 4);
  EXPECT_EQ(same.out, "replay: " + ticks + " ticks matched\n") << same.err;

  // Three input lines from the middle gone: the key presses the run began with.
  std::string cut;
  const std::size_t from = inputs.size() / 2 - 1;
  for (std::size_t i = 0; i < lines.size(); i++) {
    if (i == inputs[0] || i == inputs[1] || i == inputs[from]) continue;
    cut += lines[i] + "\n";
  }
  work.write_file("cut.rec", cut);
  const Ended other = run_to_the_end(work.path(), {"--replay", work.path() + "/cut.rec", "--fast"});
  EXPECT_EQ(other.rc, 3) << other.out << other.err;
  EXPECT_TRUE(testsupport::matches_whole(
      other.err, "replay: (matched to tick [0-9]+, )?diverged by tick [0-9]+ \\([a-z, ]+ differs?\\)\n"))
      << other.err;
}

// A file that cannot be used ends the start before any window opens: with no
// display at all the game still says exit code 2, not the 1 of a failed start.
TEST(RealBinary, FilesThatCannotBeUsedEndTheStartBeforeAWindowOpens) {
  TempDir work;
  work.write_file("old.rec", "wipgame-replay 0\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--record", work.path() + "/no/folder/run.rec"}, "wipgame: --record: cannot create " + work.path() + "/no/folder/run.rec"},
      {{"--replay", work.path() + "/none.rec"}, "replay: " + work.path() + "/none.rec:0: cannot open"},
      {{"--replay", work.path() + "/old.rec"},
       "replay: " + work.path() + "/old.rec:1: recording format version 0, this game reads version 1\n"},
      {{"--fast"}, "wipgame: --fast needs --replay\n"},
  };
  for (const Case& c : cases) {
    const gametest::Finished f = gametest::run_without_display(work.path(), c.args);
    EXPECT_EQ(f.status, 2) << c.args[0] << ": " << f.err;
    EXPECT_EQ(f.err.rfind(c.err, 0), 0u) << f.err;
    EXPECT_EQ(f.err.find('\n'), f.err.size() - 1) << f.err;
  }
}

// Started in full screen, the game fits its picture to the display at once;
// the replay starts its window the same way and fits to the recorded size.
TEST(RealBinary, ARunStartedInFullScreenReplaysInFullScreen) {
  TempDir work, out;
  const std::string rec = work.path() + "/full.rec";
  const gametest::GameRun run = gametest::play(work.path(), out.path(), "", {"--fullscreen", "--record", rec});
  ASSERT_EQ(run.rc, "0\n") << run.err;
  const std::string text = read_file(rec);
  EXPECT_NE(text.find("\ndisplay 1920 1080 fullscreen\n"), std::string::npos) << text.substr(0, 200);
  const Ended same = run_to_the_end(work.path(), {"--replay", rec, "--fast"});
  EXPECT_EQ(same.rc, 0) << same.err;
  EXPECT_NE(same.out.find(" ticks matched\n"), std::string::npos) << same.out << same.err;
}

// A recording that cannot be written does not cut the game short: the first
// failure is one line naming the file and why, the game ends with exit code
// 4, and what was written before it is a recording that replays up to where
// it stops.
TEST(RealBinary, ARecordingThatCannotBeWrittenIsToldAndThePlayGoesOn) {
  TempDir work;
  SmallDisk disk(SmallDisk::Ext2, 1024);
  struct Case {
    const char* what;
    std::string file;
    std::string file_limit;  // bytes, or none
    const char* why;
  };
  const Case cases[] = {
      {"a full device", "/dev/full", "", "No space left on device"},
      {"a file-size limit", work.path() + "/limited.rec", "600", "File too large"},
      {"a disk that fills up", disk.path() + "/run.rec", "", "No space left on device"},
  };
  bool unchecked = false;
  for (const Case& c : cases) {
    if (c.file == disk.path() + "/run.rec" && (!disk.mounted() || !disk.why().empty())) {
      unchecked = true;
      continue;
    }
    TempDir out;
    gametest::GameRun run;
    {
      Setting limit("GAME_FILE_LIMIT", c.file_limit);
      run = gametest::play_steps(work.path(), out.path(), kRealInput, {"--record", c.file});
    }
    EXPECT_EQ(run.title, "Tarnwick's WIP Game Title\n") << c.what << ": the game played";
    EXPECT_EQ(read_file(out.path() + "/actions_rc"), "0\n") << c.what;
    EXPECT_EQ(run.rc, "4\n") << c.what << ": " << run.err;
    // Under a size limit the sound library may say that it fell back: the
    // game's own line is the one that names the recording.
    const std::string line = "wipgame: --record " + c.file + ": cannot write: " + c.why + "\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(run.err.find("--record"), run.err.rfind("--record")) << c.what << ": said once\n" << run.err;
    if (c.file == "/dev/full") continue;

    const std::string text = read_file(c.file);
    EXPECT_NE(text.find("\ndigest 60 "), std::string::npos) << c.what << ": written part way\n" << text;
    ASSERT_FALSE(text.empty()) << c.what;
    EXPECT_EQ(text.back(), '\n') << c.what << ": no half line";
    EXPECT_EQ(text.find("\nend "), std::string::npos) << c.what;
    if (!c.file_limit.empty()) {
      EXPECT_LE(text.size(), std::stoul(c.file_limit)) << c.what;
    }
    const Ended replayed = run_to_the_end(work.path(), {"--replay", c.file, "--fast"});
    EXPECT_EQ(replayed.rc, 2) << c.what << ": " << replayed.out << replayed.err;
    EXPECT_TRUE(testsupport::matches_whole(replayed.err, "replay: .*: recording cut at tick [1-9][0-9]* \\(no end "
                                                         "line\\); [0-9]+ ticks replayed\n"))
        << c.what << ": " << replayed.err;
  }
  if (unchecked) GTEST_SKIP() << "the disk that fills up was not checked, none could be mounted: " << disk.why();
}

// Saving pictures into a folder that fills up: the replay goes on to its
// end, and one line names the picture that could not be saved; exit code 2.
TEST(RealBinary, FramesIntoAFolderThatFillsUpAreTold) {
  SmallDisk disk(SmallDisk::Tmpfs, 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk could be mounted: " << disk.why();
  TempDir work;
  const std::string golden = std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/golden/play_editor.rec";
  const Ended e = run_to_the_end(work.path(), {"--replay", golden, "--fast", "--frames", disk.path(), "--every", "10"});
  EXPECT_EQ(e.rc, 2) << e.out << e.err;
  EXPECT_TRUE(testsupport::matches_whole(e.err, "replay: cannot save " + disk.path() + "/tick-[0-9]{6}\\.png\n"))
      << e.err;
  EXPECT_NE(e.out.find(" ticks matched\n"), std::string::npos) << e.out;
  // What is in the folder are whole pictures: the one cut short is gone.
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(disk.path())) {
    EXPECT_TRUE(testsupport::load_picture_file(entry.path().string())) << entry.path() << " is not a whole picture";
    pictures++;
  }
  EXPECT_GT(pictures, 0);
}

// Ctrl-C in the terminal ends a recorded run at the next tick, without the
// quit question: the recording has its end line and replays in full, and
// the exit code is the shell's for SIGINT.
TEST(RealBinary, ARecordingEndedBySigintReplaysMatched) {
  TempDir work, out;
  const std::string rec = work.path() + "/stopped.rec";
  const gametest::GameRun run = gametest::play_steps(
      work.path(), out.path(), {"wait", "0.5", "down", "Right", "wait", "0.5", "signal", "INT", "ends"},
      {"--record", rec});
  EXPECT_EQ(run.rc, "130\n") << run.err;
  const std::string text = read_file(rec);
  ASSERT_NE(text.find("\nend "), std::string::npos) << text;
  EXPECT_NE(text.find(" stopped\n"), std::string::npos) << text.substr(text.rfind("\nend "));
  const Ended again = run_to_the_end(work.path(), {"--replay", rec, "--fast"});
  EXPECT_EQ(again.rc, 0) << again.err;
  EXPECT_TRUE(testsupport::matches_whole(again.out, "replay: [0-9]+ ticks matched\n")) << again.out << again.err;
}

// The viewer by real X keys, end to end: opened paused at tick 300, two
// steps on, T; the live run after it is recorded from tick 302, and the
// new recording replays matched.
TEST(RealBinary, TheViewerPausesStepsAndTakesOverByRealKeys) {
  TempDir work, out;
  const std::string golden = std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/golden/play_editor.rec";
  const std::string rec = work.path() + "/taken.rec";
  const gametest::GameRun run = gametest::play_steps(
      work.path(), out.path(),
      {"wait", "1", "key", "Right", "key", "Right", "wait", "0.5", "key", "t", "wait", "0.3", "down", "Right",
       "wait", "0.5", "up", "Right"},
      {"--replay", golden, "--start-at", "300", "--record", rec});
  EXPECT_EQ(run.rc, "0\n") << run.err;
  EXPECT_NE(run.out.find("replay: taken over at tick 302; recording into " + rec + "\n"), std::string::npos)
      << run.out << run.err;
  const std::string text = read_file(rec);
  const std::string golden_text = read_file(golden);
  const std::size_t cut = golden_text.find("\ntick 3");  // the golden's first line after tick 302
  const std::size_t mine = text.find("\ntick 3");
  ASSERT_NE(cut, std::string::npos);
  ASSERT_NE(mine, std::string::npos) << text;
  auto after_game_line = [](const std::string& t) { return t.substr(t.find('\n', t.find("\ngame ") + 1)); };
  EXPECT_EQ(after_game_line(text.substr(0, mine)), after_game_line(golden_text.substr(0, cut)));
  const Ended again = run_to_the_end(work.path(), {"--replay", rec, "--fast"});
  EXPECT_EQ(again.rc, 0) << again.err;
  EXPECT_TRUE(testsupport::matches_whole(again.out, "replay: [0-9]+ ticks matched\n")) << again.out << again.err;
}
