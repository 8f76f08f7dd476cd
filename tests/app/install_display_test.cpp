// The game installed with cmake --install into a temporary prefix: the files
// of the Debian layout, what the desktop's checkers say of them, and the
// installed game started from the root folder.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/options.h"
#include "support/allegro_env.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::shell_quoted;

// Output and exit code of a shell command.
struct Shell {
  // Standard output and standard error together, in the order they were written.
  std::string output;
  // The exit code, or -1 when the command did not exit by itself, as after a signal.
  int status;
};

// The redirection is put behind the command's text and so binds to its last part only. A caller
// that redirects something itself wraps its command in parentheses, as the manual page's check
// does to drop the page and keep the warnings.
Shell shell(const std::string& cmd) {
  testsupport::TempDir d;
  const std::string out = d.path() + "/out";
  int status = std::system((cmd + " >" + shell_quoted(out) + " 2>&1").c_str());
  return Shell{read_file(out), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The tests share the installed files through static members, so a test must only read them: a
// change would show in the tests after it.
class Installed : public ::testing::Test {
 protected:
  // One installation for every test here: installing takes a few seconds.
  static void SetUpTestSuite() {
    // This comes first because prefix(), used for the install command below, reads through the
    // pointer.
    prefix_dir = new testsupport::TempDir();
    // The build folder is taken from the binary's own path, so what gets installed comes from the
    // build that these tests belong to.
    const std::string build = fs::path(WIPGAME_BINARY).parent_path().string();
    // A failed install is only recorded here; SetUp reports it.
    install = new Shell(shell("cmake --install " + shell_quoted(build) + " --prefix " + shell_quoted(prefix())));
  }
  static void TearDownTestSuite() {
    delete install;
    delete prefix_dir;
  }
  // A fatal failure in SetUp keeps the test's body from running, so after a failed install each
  // test shows the installer's output instead of a string of missing files.
  void SetUp() override { ASSERT_EQ(install->status, 0) << install->output; }

  // This and the helpers built on it work only between SetUpTestSuite and TearDownTestSuite, while
  // prefix_dir is set.
  static std::string prefix() { return prefix_dir->path(); }
  static std::string game() { return prefix() + "/games/wipgame"; }
  static std::string datadir() { return prefix() + "/share/games/wipgame"; }
  // The one file in folder with this ending.
  static std::string only_file(const std::string& folder, const std::string& ending) {
    std::vector<std::string> found;
    std::error_code ec;
    // With the error code a missing folder gives an empty loop, and the count below fails, where
    // the plain form would throw.
    for (const auto& f : fs::directory_iterator(prefix() + "/" + folder, ec)) {
      const std::string name = f.path().filename().string();
      // The name must be longer than the ending, so a file called just ".desktop" does not count.
      // With ".metainfo.xml", 13 characters, a name of 20 is compared from position 7.
      if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        found.push_back(f.path().string());
    }
    EXPECT_EQ(found.size(), 1u) << folder << "/*" << ending;
    // A wrong count does not stop the test: the caller goes on with an empty path or with the
    // first file found.
    return found.empty() ? "" : found[0];
  }

  static testsupport::TempDir* prefix_dir;
  static Shell* install;
};

testsupport::TempDir* Installed::prefix_dir = nullptr;
Shell* Installed::install = nullptr;

TEST_F(Installed, FilesLieInTheDebianLayout) {
  const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  // All three bits must be set: mode 755 passes, 700 does not.
  EXPECT_EQ(fs::status(game()).permissions() & exec, exec) << game();
  for (const char* rel : {"share/games/wipgame/data/fnt/DAYROM__.ttf", "share/games/wipgame/data/gfx/menu/web.bmp",
                          "share/games/wipgame/data/fnt/DAYROM__.LICENSE.txt", "share/man/man6/wipgame.6",
                          "share/doc/wipgame/README.md", "share/doc/wipgame/copyright"})
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/" + rel)) << rel;
  EXPECT_TRUE(fs::is_directory(datadir() + "/lvl"));
  // The desktop entry and the metadata share one id.
  const fs::path desktop = only_file("share/applications", ".desktop");
  const fs::path metainfo = only_file("share/metainfo", ".metainfo.xml");
  // stem() drops only the last ending, so "a.b.desktop" gives "a.b". The metadata file has two
  // endings, which is why its whole name is compared below.
  const std::string id = desktop.stem().string();
  EXPECT_EQ(metainfo.filename().string(), id + ".metainfo.xml");
  EXPECT_NE(read_file(metainfo.string()).find("<id>" + id + "</id>"), std::string::npos);
  const std::string entry = read_file(desktop.string());
  // The newlines at both ends make this match a whole line, so a further category or an argument
  // after Exec would fail.
  EXPECT_NE(entry.find("\nCategories=Game;ArcadeGame;\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=wipgame\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nExec=wipgame\n"), std::string::npos) << entry;
}

// A player's documents go with the game, the contributors' stay in the
// source; the copyright file and the metadata name the game's licence.
TEST_F(Installed, DocumentsAreThePlayersAndNameTheLicence) {
  std::set<std::string> documents;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(prefix() + "/share/doc/wipgame", ec))
    documents.insert(f.path().filename().string());
  // The sets must be equal, so a document too many fails as well as a missing one; a set also
  // makes the folder's listing order irrelevant.
  EXPECT_EQ(documents, (std::set<std::string>{"LICENSE", "README.md", "changelog", "copyright"}));
  const std::string copyright = read_file(prefix() + "/share/doc/wipgame/copyright");
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 Tarnwick's WIP Game Title developers\nLicense: Zlib\n"),
            std::string::npos)
      << copyright;
  EXPECT_NE(copyright.find("\nLicense: Zlib\n This software is provided 'as-is'"), std::string::npos) << copyright;
  EXPECT_NE(copyright.find("\nFiles: data/fnt/DAYROM__.ttf"), std::string::npos) << copyright;
  EXPECT_NE(read_file(only_file("share/metainfo", ".metainfo.xml")).find("<project_license>Zlib</project_license>"),
            std::string::npos);
}

TEST_F(Installed, IconsArePicturesOfTheirSizeWithTheWebInside) {
  for (int size : {48, 64, 128, 256}) {
    const std::string s = std::to_string(size);
    const std::string file = prefix() + "/share/icons/hicolor/" + s + "x" + s + "/apps/wipgame.png";
    testsupport::Bitmap icon = testsupport::load_picture_file(file);
    ASSERT_TRUE(icon) << file;
    EXPECT_EQ(al_get_bitmap_width(icon.get()), size) << file;
    EXPECT_EQ(al_get_bitmap_height(icon.get()), size) << file;
    // Rounded corners are see-through; the web's light threads and the dark
    // gaps between them fill the border.
    EXPECT_EQ(testsupport::pixel(icon.get(), 0, 0).a, 0) << file;
    // The strip counted lies along the top edge, clear of the corners. At size 48 it spans x 6 to
    // 41 and y 3 to 7, 180 pixels; those neither light nor dark count for neither side.
    int light = 0, dark = 0;
    for (int x = size / 8; x < size - size / 8; x++)
      for (int y = size / 16; y < size / 6; y++) {
        testsupport::Rgba c = testsupport::pixel(icon.get(), x, y);
        if (c.r > 150 && c.g > 150 && c.b > 150) light++;
        if (c.r < 40 && c.g < 40 && c.b < 40) dark++;
      }
    EXPECT_GT(light, 0) << file;
    EXPECT_GT(dark, light) << file;
  }
}

TEST_F(Installed, DesktopEntryMetadataAndManualPagePassTheirCheckers) {
  Shell desktop = shell("desktop-file-validate " + shell_quoted(only_file("share/applications", ".desktop")));
  EXPECT_EQ(desktop.status, 0) << desktop.output;
  // Warnings can leave the exit code at 0, so the output must be empty too.
  EXPECT_EQ(desktop.output, "");
  Shell metainfo = shell("appstreamcli validate --no-net " + shell_quoted(only_file("share/metainfo", ".metainfo.xml")));
  EXPECT_EQ(metainfo.status, 0) << metainfo.output;
  // The page itself is dropped; what is left are the warnings.
  Shell man = shell("(MANWIDTH=80 man --warnings -l " + shell_quoted(prefix() + "/share/man/man6/wipgame.6") +
                    " >/dev/null)");
  EXPECT_EQ(man.status, 0) << man.output;
  EXPECT_EQ(man.output, "");
}

TEST_F(Installed, GameStartedFromTheRootFolderUsesTheInstalledData) {
  gametest::Finished where = gametest::run_without_display("/", {"--print-datadir"}, game());
  EXPECT_EQ(where.status, 0) << where.err;
  // The path must be the whole output, with links resolved.
  EXPECT_EQ(where.out, fs::canonical(datadir()).string() + "\n");
  gametest::Finished version = gametest::run_without_display("/", {"--version"}, game());
  // version_text() is the copy linked into this test, so a binary with another version text fails.
  EXPECT_EQ(version.out, version_text());
}

TEST_F(Installed, GameStartedFromTheRootFolderShowsTheRealMenuArt) {
  testsupport::TempDir out;
  gametest::GameRun run = gametest::play_steps("/", out.path(), gametest::kOpenMainMenu, {}, game());
  EXPECT_EQ(run.title, "Tarnwick's WIP Game Title\n");
  EXPECT_EQ(run.out, "") << "nothing failed to load";
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.rc, "0\n");
  // The shots are compared with the installed copy of the picture. One shot is enough, if at least
  // 921 of its 1024 corner pixels match.
  EXPECT_TRUE(gametest::shows_menu_tile(out.path(), "menu", datadir() + "/data/gfx/menu/web.bmp"));
}

}  // namespace
