#pragma once
// The real game binary driven with real X key events on a virtual display of
// its own (tests/app/steps.sh), and the screenshots it leaves.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "support/allegro_env.h"
#include "support/colours.h"
#include "support/pictures.h"

namespace testsupport {

struct Drive {
  TempDir out;
  // What the game wrote, its exit code and each step's outcome.
  std::string stdout_text, stderr_text, rc, steps;
  std::string shot(const std::string& name) const { return out.path() + "/" + name + ".png"; }
};

// Runs the game from the repository root through the steps of steps.sh,
// after waiting for play to show: every drive starts from play. A step that
// failed fails the test, with what steps.sh said of it.
inline void drive(Drive& d, const std::vector<std::string>& steps);

// A screenshot the game left, with reads in the game's colours.
class Shot {
 public:
  explicit Shot(const std::string& path) : bmp(load_picture_file(path)) {}
  bool loaded() const { return bmp != nullptr; }
  int width() const { return al_get_bitmap_width(bmp.get()); }
  int height() const { return al_get_bitmap_height(bmp.get()); }
  Rgba at(int x, int y) const { return pixel(bmp.get(), x, y); }
  // How many pixels of the box [x0, x1) x [y0, y1) keep says yes to.
  int count(int x0, int y0, int x1, int y1, const std::function<bool(const Rgba&)>& keep) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += keep(at(x, y));
    return n;
  }

 private:
  Bitmap bmp;
};

// The menus' background: the shipped tile, mirrored 2x2, its magenta parts
// see-through onto black.
class Background {
 public:
  Background() : tile(std::string(WIPGAME_SOURCE_DIR) + "/data/gfx/menu/web.bmp") {}
  bool loaded() const { return tile.loaded(); }
  Rgba at(int x, int y) const {
    const int w = tile.width(), h = tile.height();
    int tx = x % (2 * w), ty = y % (2 * h);
    if (tx >= w) tx = 2 * w - 1 - tx;
    if (ty >= h) ty = 2 * h - 1 - ty;
    const Rgba c = tile.at(tx, ty);
    if (c.r == 255 && c.g == 0 && c.b == 255) return kBlack;
    return Rgba{c.r, c.g, c.b, 255};
  }

 private:
  Shot tile;
};

// The button faces, the dialogs' body and the capture fields' boxes as the
// game draws them.
constexpr Rgba kButtonFace{200, 0, 55, 120};
constexpr Rgba kDialogBody{100, 159, 0, 100};
constexpr Rgba kNameBox{100, 159, 255, 100};
constexpr Rgba kValueBox{0, 0, 0, 100};

// The steps of a drive, and the waits for the screens a player meets: each
// waits for a pixel that shows the screen's own colour only once the screen
// is drawn in full (a wipe mixes every row with the old picture to its last
// step), at the scale the window shows the picture at.
class WindowSteps {
 public:
  WindowSteps& key(const std::string& name) { return add({"key", name}); }
  WindowSteps& wait(const std::string& seconds) { return add({"wait", seconds}); }
  WindowSteps& size(int w, int h) { return add({"size", std::to_string(w), std::to_string(h)}); }
  WindowSteps& shot(const std::string& name) { return add({"shot", name}); }
  WindowSteps& close() { return add({"close"}); }
  // The logical pixel (x, y) within tol of c.
  WindowSteps& until(const std::string& what, int scale, int x, int y, const Rgba& c, int tol) {
    return add({"until", what, std::to_string(scale * x + (scale - 1) / 2), std::to_string(scale * y + (scale - 1) / 2),
                std::to_string(c.r), std::to_string(c.g), std::to_string(c.b), std::to_string(tol)});
  }

  // Play, at its bottom right (below the band, where nothing else is drawn):
  // the wipe into play mixes that row last.
  WindowSteps& until_play(int scale = 1) { return until("play", scale, 600, 350, kCyan, 2); }
  // The quit question's body, over play.
  WindowSteps& until_quit_question(int scale = 1) {
    return until("the quit question", scale, 216, 131, over(kDialogBody, kWhite), 4);
  }
  // The bottom right corner of the main menu's Keyboard button, away from its
  // label and from the glow around Continue Game.
  WindowSteps& until_main_menu(const Background& bg, int scale = 1) {
    return until("the main menu", scale, 276, 171, over(kButtonFace, bg.at(276, 171)), 4);
  }
  // The bottom of a name box, below its text, in the keyboard menu.
  WindowSteps& until_keyboard_menu(const Background& bg, int scale = 1) {
    return until("the keyboard menu", scale, 300, 230, over(kNameBox, bg.at(300, 230)), 4);
  }
  // The help dialog's body, centred on the screen (from 111, 61 to 569, 299
  // with the default keys): below the left end of its last line, left of its
  // OK button and the glow around it.
  WindowSteps& until_help(int scale = 1) { return until("the help dialog", scale, 123, 239, over(kDialogBody, kWhite), 4); }

  const std::vector<std::string>& list() const { return steps; }

 private:
  WindowSteps& add(std::initializer_list<std::string> step) {
    steps.insert(steps.end(), step);
    return *this;
  }
  std::vector<std::string> steps;
};

inline void drive(Drive& d, const std::vector<std::string>& steps) {
  std::vector<std::string> all = WindowSteps().until_play().list();
  all.insert(all.end(), steps.begin(), steps.end());
  // The steps quit the game: one still running after them fails the drive,
  // rather than be closed by the launcher.
  all.push_back("ends");
  const gametest::GameRun run = gametest::play_steps(WIPGAME_SOURCE_DIR, d.out.path(), all);
  d.stdout_text = run.out;
  d.stderr_text = run.err;
  d.rc = run.rc;
  d.steps = read_file(d.out.path() + "/steps");
  EXPECT_EQ(d.steps.find("FAILED"), std::string::npos) << d.steps;
}
inline void drive(Drive& d, const WindowSteps& steps) { drive(d, steps.list()); }

}  // namespace testsupport
