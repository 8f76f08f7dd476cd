// The real game binary, started the way a player starts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "support/allegro_env.h"

namespace {

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct GameRun {
  std::string out, err, title, size, rc;
};

// Plays the game in workdir on a virtual display of its own and closes its window.
GameRun play(const std::string& workdir) {
  testsupport::TempDir outdir;
  std::string cmd = quoted(std::string(WIPGAME_SOURCE_DIR) + "/tests/app/play_on_private_display.sh") + " " +
                    quoted(WIPGAME_BINARY) + " " + quoted(workdir) + " " + quoted(outdir.path());
  int status = std::system(cmd.c_str());
  EXPECT_EQ(status, 0) << cmd;
  const std::string& d = outdir.path();
  return GameRun{read_file(d + "/stdout"), read_file(d + "/stderr"), read_file(d + "/title"),
                 read_file(d + "/size"), read_file(d + "/rc")};
}

TEST(Wipgame, OpensItsWindowSilentlyWithTheShippedFoldersAndEndsCleanlyWhenClosed) {
  GameRun run = play(WIPGAME_SOURCE_DIR);
  EXPECT_EQ(run.title, "Tarnwick's WIP Game Title\n");
  EXPECT_EQ(run.size, "640x360\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.rc, "0\n");
}

struct Folders {
  const char* name;
  bool lvl;
  const char* diagnostics;
};

void PrintTo(const Folders& f, std::ostream* os) { *os << f.name; }

class MissingFolders : public ::testing::TestWithParam<Folders> {};

TEST_P(MissingFolders, AreReportedAndTheGameStillOpensAndEndsCleanly) {
  const Folders& f = GetParam();
  testsupport::TempDir work;
  if (f.lvl) work.write_file("lvl/.keep", "");
  GameRun run = play(work.path());
  EXPECT_EQ(run.title, "Tarnwick's WIP Game Title\n");
  EXPECT_EQ(run.size, "640x360\n");
  // The folder lines come first; the font and the menu background that are
  // then missing are reported each time they are asked for, and nothing else is.
  ASSERT_EQ(run.out.substr(0, std::string(f.diagnostics).size()), f.diagnostics) << run.out;
  std::istringstream rest(run.out.substr(std::string(f.diagnostics).size()));
  std::string line;
  int font_lines = 0;
  while (std::getline(rest, line)) {
    if (line == "failed loading font") {
      font_lines++;
    } else {
      EXPECT_EQ(line, "failed loading bitmap");
    }
  }
  EXPECT_GT(font_lines, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.rc, "0\n") << "stderr: " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Wipgame, MissingFolders,
    ::testing::Values(Folders{"NoData", true, "failed adding search path\n"},
                      Folders{"Neither", false, "failed adding search path\nfailed adding search path2\n"}),
    [](const ::testing::TestParamInfo<Folders>& info) { return std::string(info.param.name); });

TEST(Wipgame, WithoutADisplayServerItReportsTheFirstFailingStepAndExitsWithOne) {
  testsupport::TempDir outdir;
  const std::string& d = outdir.path();
  std::string cmd = "cd " + quoted(d) + " && env -u DISPLAY " + quoted(WIPGAME_BINARY) + " >" +
                    quoted(d + "/stdout") + " 2>" + quoted(d + "/stderr");
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // Keyboard and joystick start without an X server; the mouse is the first
  // step that needs one.
  EXPECT_EQ(read_file(d + "/stderr"), "failed to initialize the mouse!\n");
  EXPECT_EQ(read_file(d + "/stdout"), "");
}

}  // namespace
