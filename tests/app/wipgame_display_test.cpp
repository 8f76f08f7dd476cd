// The real game binary, started the way a player starts it.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "support/allegro_env.h"

namespace {

using testsupport::Bitmap;
using gametest::GameRun;
using testsupport::load_picture_file;
using gametest::play;
using gametest::play_steps;
using testsupport::read_file;
using testsupport::shell_quoted;

bool is_cyan(const testsupport::Rgba& c) { return c.r == 0 && c.g == 255 && c.b == 255; }

// Columns, every 8th, of one row of the shot that are cyan.
int cyan_columns(ALLEGRO_BITMAP* shot, int y) {
  int n = 0;
  for (int x = 0; x < al_get_bitmap_width(shot); x += 8) n += is_cyan(testsupport::pixel(shot, x, y)) ? 1 : 0;
  return n;
}

TEST(Wipgame, OpensItsWindowSilentlyWithTheShippedFoldersAndEndsCleanlyWhenClosed) {
  GameRun run = play(WIPGAME_SOURCE_DIR);
  EXPECT_EQ(run.title, "Tarnwick's WIP Game Title\n");
  EXPECT_EQ(run.size, "640x360\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.rc, "0\n");
}

// A series of shots, name_0.png on, in the order they were taken.
std::vector<Bitmap> series(const std::string& dir, const std::string& name) {
  std::vector<Bitmap> shots;
  for (int i = 0;; i++) {
    Bitmap shot = load_picture_file(dir + "/" + name + "_" + std::to_string(i) + ".png");
    if (!shot) return shots;
    shots.push_back(std::move(shot));
  }
}

// Copies the screenshots in a folder next to the test output if the test fails.
struct KeepShotsOnFailure {
  std::string dir;
  ~KeepShotsOnFailure() {
    if (!::testing::Test::HasFailure()) return;
    namespace fs = std::filesystem;
    for (const auto& f : fs::directory_iterator(dir))
      if (f.path().extension() == ".png")
        fs::copy_file(f.path(), fs::current_path() / ("wipgame_" + f.path().filename().string()),
                      fs::copy_options::overwrite_existing);
  }
};

TEST(Wipgame, FullscreenOptionStartsInAFullScreenWindowAtScaleThree) {
  testsupport::TempDir out;
  KeepShotsOnFailure keep{out.path()};
  // Shots one after the other (a busy machine draws late), then the window's
  // size, which must still be the screen's.
  GameRun run = play_steps(WIPGAME_SOURCE_DIR, out.path(), {"shots", "window", "16", "0.5", "size", "1920", "1080"},
                           {"--fullscreen"});
  EXPECT_EQ(run.size, "1920x1080\n") << "as the window appeared";
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.rc, "0\n");
  // The first shot that shows play down to the screen's last row: the band
  // (logical rows 52 to 307) scaled by 3 from (0, 0), as after F4.
  const int columns = 1920 / 8;
  std::vector<Bitmap> shots = series(out.path(), "window");
  ASSERT_FALSE(shots.empty());
  ALLEGRO_BITMAP* frame = nullptr;
  for (const Bitmap& shot : shots)
    if (!frame && cyan_columns(shot.get(), 1079) == columns) frame = shot.get();
  ASSERT_NE(frame, nullptr) << "no shot shows the picture down to the screen's last row";
  EXPECT_EQ(cyan_columns(frame, 153), columns);
  EXPECT_EQ(cyan_columns(frame, 159), 0);
  EXPECT_EQ(cyan_columns(frame, 921), 0);
  EXPECT_EQ(cyan_columns(frame, 927), columns);
}

// A data folder given with --datadir whose data or lvl folder is empty or
// missing.
struct Folders {
  const char* name;
  bool data;
  bool lvl;
  const char* diagnostics;
};

void PrintTo(const Folders& f, std::ostream* os) { *os << f.name; }

class MissingFolders : public ::testing::TestWithParam<Folders> {};

TEST_P(MissingFolders, AreReportedAndTheGameStillOpensAndEndsCleanly) {
  const Folders& f = GetParam();
  testsupport::TempDir work;
  if (f.data) work.write_file("data/.keep", "");
  if (f.lvl) work.write_file("lvl/.keep", "");
  GameRun run = play(work.path(), {"--datadir", work.path()});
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

INSTANTIATE_TEST_SUITE_P(Wipgame, MissingFolders,
                         ::testing::Values(Folders{"BothEmpty", true, true, ""},
                                           Folders{"NoLvl", true, false, "failed adding search path2\n"}),
                         [](const ::testing::TestParamInfo<Folders>& info) { return std::string(info.param.name); });

TEST(Wipgame, WithoutADisplayServerItReportsTheFirstFailingStepAndExitsWithOne) {
  testsupport::TempDir workdir;
  const gametest::Finished run = gametest::run_without_display(workdir.path(), {});
  EXPECT_EQ(run.status, 1);
  // Keyboard and joystick start without an X server; the mouse is the first
  // step that needs one.
  EXPECT_EQ(run.err, "failed to initialize the mouse!\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
