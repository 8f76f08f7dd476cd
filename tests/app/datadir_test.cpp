/*
 * Checks how the game picks the folder that holds its data, how it words the problem of a folder
 * it is given, and how it makes a folder name absolute. The table of cases lays out three places
 * in a temporary folder, hands their paths to choose_data_folder and compares the folder and the
 * error that come back. The plain tests further down build smaller trees for single questions. One
 * of them changes the working directory, which the whole process shares, and must put it back.
 */
#include "app/datadir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/allegro_env.h"

namespace {

namespace fs = std::filesystem;

// A machine in a temporary folder: a working directory, an installed game
// (prefix/games/wipgame with prefix/share/games/wipgame) and a source tree,
// each holding what the case says.
enum Holds { NOTHING, EMPTY_DATA, SHIPPED_DATA };

struct Case {
  const char* name;
  Holds work, installed, source;
  const char* chosen;  // "work", "installed", "source" or "" for none
};

// GoogleTest finds this by the argument's type and prints a failing case by its name instead of
// its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// GoogleTest makes a new fixture object for each case, so no case sees files that another one
// wrote.
class ChooseDataFolder : public ::testing::TestWithParam<Case> {
 protected:
  // The .keep file makes the folder exist even for NOTHING: at() would throw on a missing path.
  void fill(const std::string& folder, Holds holds) {
    dir.write_file(folder + "/.keep", "");
    if (holds == EMPTY_DATA) dir.write_file(folder + "/data/fnt/some-other-program.ttf", "");
    if (holds == SHIPPED_DATA) dir.write_file(folder + "/data/" + kShippedDataFile, "BM");
  }
  // Canonical, because the temporary folder's own path may run through a link and the results are
  // compared as text.
  std::string at(const std::string& rel) { return fs::canonical(dir.path() + "/" + rel).string(); }

  testsupport::TempDir dir;
};

TEST_P(ChooseDataFolder, TakesTheFirstPlaceThatQualifies) {
  const Case& c = GetParam();
  fill("work", c.work);
  fill("prefix/share/games/wipgame", c.installed);
  // An empty file stands for the executable. The installed folder is reached from its path:
  // prefix/games/wipgame leads to prefix/share/games/wipgame.
  dir.write_file("prefix/games/wipgame", "");
  fill("src", c.source);
  DataFolderPlaces places{at("work"), at("prefix/games/wipgame"), at("src")};

  DataFolderChoice choice = choose_data_folder(places);
  const std::string chosen = c.chosen;
  if (chosen.empty()) {
    EXPECT_EQ(choice.folder, "");
    // One line that says where the game looked.
    EXPECT_EQ(choice.error, "wipgame: found no game data (looked in " + at("work") + "/data, " +
                                at("prefix/share/games/wipgame") + "/data, " + at("src") +
                                "/data); give its folder with --datadir DIR\n");
    return;
  }
  // The folder returned is the one above data, though the error message lists the data folders
  // themselves.
  const std::string expected = chosen == "work"        ? at("work")
                               : chosen == "installed" ? at("prefix/share/games/wipgame")
                                                       : at("src");
  EXPECT_EQ(choice.folder, expected);
  EXPECT_EQ(choice.error, "");
}

// The names given by the lambda become part of the test names, so they must be unique and hold no
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    DataFolder, ChooseDataFolder,
    ::testing::Values(Case{"WorkingDirectoryWithTheGamesData", SHIPPED_DATA, SHIPPED_DATA, SHIPPED_DATA, "work"},
                      // A data folder of some other program (~/data) is passed over.
                      Case{"UnrelatedDataInWorkingDirectory", EMPTY_DATA, SHIPPED_DATA, SHIPPED_DATA, "installed"},
                      Case{"InstalledGame", NOTHING, SHIPPED_DATA, SHIPPED_DATA, "installed"},
                      // The installed folder's content is not judged, as with --datadir.
                      Case{"InstalledButDamaged", NOTHING, EMPTY_DATA, SHIPPED_DATA, "installed"},
                      Case{"BuildTreeOnly", EMPTY_DATA, NOTHING, SHIPPED_DATA, "source"},
                      Case{"Nowhere", EMPTY_DATA, NOTHING, NOTHING, ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(DataFolder, InstalledGameIsFoundThroughTheExecutablesRealFolder) {
  testsupport::TempDir dir;
  dir.write_file("usr/share/games/wipgame/data/" + std::string(kShippedDataFile), "BM");
  dir.write_file("usr/games/wipgame", "");
  // An empty string marks a place that is not known; it is passed over and, as the error below
  // shows, not listed either.
  DataFolderPlaces places{"", dir.path() + "/usr/games/wipgame", ""};
  EXPECT_EQ(choose_data_folder(places).folder, fs::canonical(dir.path() + "/usr/share/games/wipgame").string());
  // Without a known executable or source tree only the working directory is asked.
  places.executable = "";
  places.working_dir = dir.path();
  EXPECT_EQ(choose_data_folder(places).error,
            "wipgame: found no game data (looked in " + dir.path() + "/data); give its folder with --datadir DIR\n");
}

TEST(DataFolder, ThisProcessKnowsItsWorkingDirectoryAndExecutable) {
  DataFolderPlaces places = this_process_places();
  EXPECT_EQ(places.working_dir, fs::current_path().string());
  EXPECT_TRUE(fs::is_regular_file(places.executable)) << places.executable;
  EXPECT_TRUE(fs::path(places.executable).is_absolute()) << places.executable;
}

TEST(DataFolder, ProblemsOfAGivenFolderNameIt) {
  testsupport::TempDir dir;
  dir.write_file("good/data/anything", "");
  dir.write_file("bad/lvl/anything", "");
  dir.write_file("file", "");
  EXPECT_EQ(data_folder_problem(dir.path() + "/good"), "");
  // A folder without data and a missing folder get different messages; a plain file counts as a
  // missing folder.
  EXPECT_EQ(data_folder_problem(dir.path() + "/bad"), "'" + dir.path() + "/bad' has no data folder");
  EXPECT_EQ(data_folder_problem(dir.path() + "/none"), "no folder '" + dir.path() + "/none'");
  EXPECT_EQ(data_folder_problem(dir.path() + "/file"), "no folder '" + dir.path() + "/file'");
}

TEST(DataFolder, AbsoluteFolderResolvesRelativeNamesDotsAndLinks) {
  testsupport::TempDir dir;
  dir.write_file("real/data/x", "");
  fs::create_directory_symlink(dir.path() + "/real", dir.path() + "/link");
  const std::string real = fs::canonical(dir.path() + "/real").string();
  EXPECT_EQ(absolute_folder(dir.path() + "/link/"), real);
  EXPECT_EQ(absolute_folder(dir.path() + "/real/data/.."), real);
  const fs::path here = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_EQ(absolute_folder("real"), real);
  EXPECT_EQ(absolute_folder("."), fs::canonical(dir.path()).string());
  // A failed EXPECT_EQ does not leave the test, so this is reached after a mismatch too. Without
  // it later tests would run inside the temporary folder.
  fs::current_path(here);
}

}  // namespace
