// The real game binary recording real X input and replaying it.
#include <cstdlib>
#include <sstream>

#include "app/game_process.h"
#include "support/allegro_env.h"

using testsupport::read_file;
using testsupport::shell_quoted;
using testsupport::TempDir;

namespace {

struct Ended {
  std::string out, err;
  int rc;
};

// `wipgame ARGS` on a display of its own, left to end by itself.
Ended run_to_the_end(const std::string& workdir, const std::vector<std::string>& args) {
  TempDir out;
  std::string cmd = shell_quoted(std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/replay_on_private_display.sh") +
                    " " + shell_quoted(WIPGAME_BINARY) + " " + shell_quoted(workdir) + " " + shell_quoted(out.path());
  for (const std::string& a : args) cmd += " " + shell_quoted(a);
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return Ended{read_file(out.path() + "/stdout"), read_file(out.path() + "/stderr"),
               gametest::exit_code_in(out.path() + "/rc")};
}

}  // namespace

// Whenever the keys landed, the recording holds them at their ticks: the
// replay is the same game, and a recording with input lines taken out of
// its middle is not.
TEST(RealBinary, ARunRecordedFromRealInputReplaysAndDivergesWithoutSomeOfIt) {
  TempDir work, out;
  const std::string rec = work.path() + "/run.rec";
  const gametest::GameRun run = gametest::play(work.path(), out.path(), "../replay/real_input.sh", {"--record", rec});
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
  EXPECT_EQ(other.err.rfind("replay: diverged at tick ", 0), 0u) << other.err;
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
