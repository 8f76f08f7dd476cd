// The game binary's command line and data look-up, seen from outside: what it
// prints, how it ends, and what its window shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/options.h"
#include "support/allegro_env.h"

namespace {

using gametest::Finished;
using gametest::GameRun;
using gametest::kOpenMainMenu;
using gametest::play;
using gametest::play_steps;
using gametest::run_without_display;

const std::string kSource = WIPGAME_SOURCE_DIR;

// A command line that ends before any window is opened: run where no window
// can be opened, which would end with "failed to initialize the mouse!" and 1.
struct Ending {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;  // "" for nothing, "*" for anything but nothing
  std::string err;  // "" for nothing, or the start of the one line written
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class EndsWithoutAWindow : public ::testing::TestWithParam<Ending> {};

TEST_P(EndsWithoutAWindow, WithItsExitCodeAndOneLine) {
  const Ending& e = GetParam();
  testsupport::TempDir work;
  testsupport::TempDir game;
  game.write_file("lvl/.keep", "");  // a folder with lvl but no data
  std::vector<std::string> args;
  for (const std::string& a : e.args) args.push_back(a == "GAME" ? game.path() : a);
  Finished run = run_without_display(work.path(), args);
  EXPECT_EQ(run.status, e.status) << run.err;
  if (e.out == "*")
    EXPECT_NE(run.out, "");
  else
    EXPECT_EQ(run.out, e.out);
  const std::string& start = e.err;
  if (start.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, EndsWithoutAWindow,
    ::testing::Values(
        Ending{"Help", {"--help"}, 0, "*", ""}, Ending{"ShortHelp", {"-h"}, 0, "*", ""},
        Ending{"Version", {"--version"}, 0, version_text(), ""},
        Ending{"PrintDatadirFromElsewhere", {"--print-datadir"}, 0, WIPGAME_SOURCE_DIR "\n", ""},
        Ending{"PrintGivenDatadir", {"--datadir", WIPGAME_SOURCE_DIR "/data/..", "--print-datadir"}, 0,
               WIPGAME_SOURCE_DIR "\n", ""},
        Ending{"UnknownShortOption", {"-x"}, 2, "", "wipgame: unknown option '-x' (try 'wipgame --help')"},
        Ending{"UnknownLongOption", {"--fast-forward"}, 2, "", "wipgame: unknown option '--fast-forward'"},
        Ending{"ArgumentToASwitch", {"--fullscreen=maybe"}, 2, "",
               "wipgame: option '--fullscreen' takes no argument"},
        Ending{"MissingArgument", {"--datadir"}, 2, "", "wipgame: option '--datadir' needs an argument"},
        Ending{"DatadirMissing", {"--datadir", "/no/such/folder"}, 2, "",
               "wipgame: option '--datadir': no folder '/no/such/folder'"},
        Ending{"DatadirWithoutData", {"--datadir", "GAME"}, 2, "", "wipgame: option '--datadir': '"},
        Ending{"Operand", {"level1"}, 2, "", "wipgame: unexpected argument 'level1'"},
        // Past the command line the game wants its window, which is not to be had here.
        Ending{"GoodCommandLine", {"-f"}, 1, "", "failed to initialize the mouse!"}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Started from a folder that has nothing of the game's, the game built here
// takes the art of the tree it was built from: the main menu shows the tile.
TEST(CommandLine, StartedFromAnotherFolderTheGameShowsItsOwnMenuArt) {
  testsupport::TempDir work, out;
  work.write_file("data/gfx/menu/other.bmp", "not the game's");
  GameRun run = play_steps(work.path(), out.path(), kOpenMainMenu);
  EXPECT_EQ(run.title, "Tarnwick's WIP Game Title\n");
  EXPECT_EQ(run.out, "") << "nothing failed to load";
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.rc, "0\n");
  EXPECT_TRUE(gametest::shows_menu_tile(out.path(), "menu", kSource + "/data/gfx/menu/web.bmp"));
}

// A data folder named on the command line is the one used, art and all.
TEST(CommandLine, DatadirOptionTakesTheArtFromThere) {
  testsupport::TempDir game, out;
  // The tile's negative tells this folder's art from the shipped one.
  testsupport::Bitmap tile = testsupport::load_picture_file(kSource + "/data/gfx/menu/web.bmp");
  ASSERT_TRUE(tile);
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  al_set_target_bitmap(tile.get());
  for (int y = 0; y < al_get_bitmap_height(tile.get()); y++)
    for (int x = 0; x < al_get_bitmap_width(tile.get()); x++) {
      testsupport::Rgba c = testsupport::pixel(tile.get(), x, y);
      al_put_pixel(x, y, al_map_rgb(255 - c.r, 255 - c.g, 255 - c.b));
    }
  al_set_target_bitmap(target);
  game.write_file("lvl/.keep", "");
  game.copy_file("data/fnt/DAYROM__.ttf", kSource + "/data/fnt/DAYROM__.ttf");
  std::filesystem::create_directories(game.path() + "/data/gfx/menu");
  const std::string negative_file = game.path() + "/data/gfx/menu/web.bmp";
  ALLEGRO_STATE state;
  al_store_state(&state, ALLEGRO_STATE_NEW_FILE_INTERFACE);
  al_set_standard_file_interface();
  ASSERT_TRUE(al_save_bitmap(negative_file.c_str(), tile.get()));
  al_restore_state(&state);

  GameRun run = play_steps(kSource, out.path(), kOpenMainMenu, {"--datadir", game.path()});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.rc, "0\n");
  EXPECT_TRUE(gametest::shows_menu_tile(out.path(), "menu", negative_file));
  EXPECT_FALSE(gametest::shows_menu_tile(out.path(), "menu", kSource + "/data/gfx/menu/web.bmp"));
}

}  // namespace
