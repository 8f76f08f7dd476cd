#pragma once
// The real game binary as a process: played on a virtual display of its own,
// or run where no display can be opened; and the screenshots it leaves.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/allegro_env.h"
#include "support/pictures.h"

namespace gametest {

struct GameRun {
  std::string out, err, title, size, rc;
};

// The exit code that a launcher script wrote, as a number and a newline, into
// the file at path. A file that is missing or holds anything else fails the
// test and reads as -1, which no expected exit code is.
inline int exit_code_in(const std::string& path) {
  const std::string text = testsupport::read_file(path);
  std::size_t used = 0;
  int code = -1;
  try {
    code = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || text.substr(used) != "\n") {
    ADD_FAILURE() << path << " holds no exit code: "
                  << (text.empty() ? std::string("missing or empty") : "\"" + text + "\"");
    return -1;
  }
  return code;
}

// Plays the game (the binary built here unless another is given) in workdir
// on a virtual display of its own with the given arguments, runs the actions
// script (a file under tests/app or an absolute path, if given) on its window,
// and closes it. What the run leaves behind goes to outdir.
inline GameRun play(const std::string& workdir, const std::string& outdir, const std::string& actions = "",
                    const std::vector<std::string>& args = {}, const std::string& game = WIPGAME_BINARY) {
  using testsupport::read_file;
  using testsupport::shell_quoted;
  const std::string here = std::string(WIPGAME_SOURCE_DIR) + "/tests/app/";
  std::string cmd = shell_quoted(here + "play_on_private_display.sh") + " " + shell_quoted(game) + " " +
                    shell_quoted(workdir) + " " + shell_quoted(outdir) + " " +
                    shell_quoted(actions.empty() || actions[0] == '/' ? actions : here + actions);
  for (const std::string& a : args) cmd += " " + shell_quoted(a);
  int status = std::system(cmd.c_str());
  EXPECT_EQ(status, 0) << cmd;
  // A step of the actions that failed (or actions never run, with no window
  // to run them on) fails the test, whatever the game did.
  if (!actions.empty()) {
    EXPECT_EQ(read_file(outdir + "/actions_rc"), "0\n") << actions << " on the game's window";
  }
  return GameRun{read_file(outdir + "/stdout"), read_file(outdir + "/stderr"), read_file(outdir + "/title"),
                 read_file(outdir + "/size"), read_file(outdir + "/rc")};
}

// Plays the game as play does, driven by tests/app/steps.sh through the steps
// given (each word or number of a step an element of its own).
inline GameRun play_steps(const std::string& workdir, const std::string& outdir,
                          const std::vector<std::string>& steps, const std::vector<std::string>& args = {},
                          const std::string& game = WIPGAME_BINARY) {
  std::ofstream list(outdir + "/steps_to_run", std::ios::trunc);
  for (const std::string& s : steps) list << s << "\n";
  list.close();
  return play(workdir, outdir, "steps.sh", args, game);
}

// Opens the main menu with Tab, as a player would, and takes shots of the
// window one after the other for a few seconds (menu_N.png): a busy machine
// draws late.
const std::vector<std::string> kOpenMainMenu = {"key", "Tab", "shots", "menu", "12", "0.3"};

inline GameRun play(const std::string& workdir, const std::vector<std::string>& args = {}) {
  testsupport::TempDir outdir;
  return play(workdir, outdir.path(), "", args);
}

// What a run left to end by itself leaves: its output and exit code (-1, and
// a failure, when none was written).
struct Ended {
  std::string out, err;
  int rc;
};

// Runs the game (the binary built here unless another is given) in workdir
// on a virtual display of its own with the given arguments, and leaves it to
// end by itself, as a replay does (up to 5 minutes). What else it writes
// (saved frames) may go to outdir too.
inline Ended run_to_the_end(const std::string& workdir, const std::string& outdir,
                            const std::vector<std::string>& args, const std::string& game = WIPGAME_BINARY) {
  using testsupport::read_file;
  using testsupport::shell_quoted;
  std::string cmd = shell_quoted(std::string(WIPGAME_SOURCE_DIR) + "/tests/app/play_on_private_display.sh") +
                    " --to-the-end " + shell_quoted(game) + " " + shell_quoted(workdir) + " " + shell_quoted(outdir);
  for (const std::string& a : args) cmd += " " + shell_quoted(a);
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return Ended{read_file(outdir + "/stdout"), read_file(outdir + "/stderr"), exit_code_in(outdir + "/rc")};
}

// How one close of the game by close_repeatedly ended: its exit code, "hung"
// or "no-window", and the milliseconds from the close request to the end.
struct Close {
  long run;
  std::string end;
  long ms;
};
struct Closes {
  std::vector<Close> closes;  // in the order they ran; the runs stop after one that fails
  std::string stacks;         // every thread of a hung game
  std::string failed_stderr;  // what the failed run wrote to standard error
};

// Starts the game in workdir and closes its window as a player does, runs
// times one after the other on a virtual display of its own, timing each
// exit: a game still running hang_ms after the close request is hung. The
// library at preload, if given, is preloaded into the game.
inline Closes close_repeatedly(const std::string& game, const std::string& workdir, long runs, long hang_ms,
                               const std::string& preload = "") {
  using testsupport::read_file;
  using testsupport::shell_quoted;
  testsupport::TempDir out;
  const std::string cmd = (preload.empty() ? "" : "GAME_PRELOAD=" + shell_quoted(preload) + " ") +
                          shell_quoted(std::string(WIPGAME_SOURCE_DIR) + "/tests/app/play_on_private_display.sh") +
                          " --closes " + std::to_string(runs) + " " + std::to_string(hang_ms) + " " +
                          shell_quoted(game) + " " + shell_quoted(workdir) + " " + shell_quoted(out.path());
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  Closes result;
  std::istringstream exits(read_file(out.path() + "/exits"));
  Close c;
  while (exits >> c.run >> c.end >> c.ms) result.closes.push_back(c);
  result.stacks = read_file(out.path() + "/stacks");
  result.failed_stderr = read_file(out.path() + "/stderr_of_the_failed_run");
  return result;
}

// What a run that opens no window leaves: its output and exit code.
struct Finished {
  std::string out, err;
  int status;  // the exit code, or -1 when the process did not exit
};

// Runs the game in workdir with the given arguments and no X display, so that
// any attempt to open a window fails at start-up; environment holds further
// NAME=value settings. A run still going after a minute has hung: it is
// stopped, and its exit code is timeout's 124.
inline Finished run_without_display(const std::string& workdir, const std::vector<std::string>& args,
                                    const std::string& game = WIPGAME_BINARY,
                                    const std::vector<std::string>& environment = {}) {
  using testsupport::read_file;
  using testsupport::shell_quoted;
  testsupport::TempDir outdir;
  const std::string& d = outdir.path();
  std::string cmd = "cd " + shell_quoted(workdir) + " && env -u DISPLAY -u WAYLAND_DISPLAY";
  for (const std::string& e : environment) cmd += " " + shell_quoted(e);
  cmd += " timeout -k 5 60 " + shell_quoted(game);
  for (const std::string& a : args) cmd += " " + shell_quoted(a);
  cmd += " >" + shell_quoted(d + "/stdout") + " 2>" + shell_quoted(d + "/stderr");
  int status = std::system(cmd.c_str());
  return Finished{read_file(d + "/stdout"), read_file(d + "/stderr"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// True when the shots name_0.png, name_1.png, ... in dir include one whose
// top left 32x32 pixels, which no menu widget covers, are those of the tile
// file over black: the menu background drawn from that picture and not from a
// placeholder.
inline bool shows_menu_tile(const std::string& dir, const std::string& name, const std::string& tile_file) {
  testsupport::Bitmap tile = testsupport::load_picture_file(tile_file);
  if (!tile) {
    ADD_FAILURE() << "cannot read " << tile_file;
    return false;
  }
  for (int i = 0;; i++) {
    testsupport::Bitmap shot = testsupport::load_picture_file(dir + "/" + name + "_" + std::to_string(i) + ".png");
    if (!shot) return false;
    int same = 0;
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++) {
        testsupport::Rgba a = testsupport::pixel(shot.get(), x, y), b = testsupport::pixel(tile.get(), x, y);
        // Magenta is the tile's see-through colour: the black behind it shows.
        if (b.r == 255 && b.g == 0 && b.b == 255) b = testsupport::Rgba{0, 0, 0, 255};
        if (std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8) same++;
      }
    // A stray particle may cross the corner.
    if (same >= 32 * 32 * 9 / 10) return true;
  }
}

}  // namespace gametest
