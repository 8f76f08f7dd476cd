#pragma once
// The real game binary driven with real X key events on a virtual display of
// its own (tests/menus/drive_game.sh), and the screenshots it leaves.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/allegro_env.h"
#include "support/pictures.h"

namespace testsupport {

struct Drive {
  TempDir out;
  std::string stdout_text, stderr_text, rc;
  std::string shot(const std::string& name) const { return out.path() + "/" + name + ".png"; }
};

// Runs the game from the repository root through the steps of drive_game.sh.
inline void drive(Drive& d, const std::vector<std::string>& steps) {
  std::string cmd = shell_quoted(std::string(WIPGAME_SOURCE_DIR) + "/tests/menus/drive_game.sh") + " " +
                    shell_quoted(WIPGAME_BINARY) + " " + shell_quoted(WIPGAME_SOURCE_DIR) + " " +
                    shell_quoted(d.out.path());
  for (const std::string& s : steps) cmd += " " + shell_quoted(s);
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  d.stdout_text = read_file(d.out.path() + "/stdout");
  d.stderr_text = read_file(d.out.path() + "/stderr");
  d.rc = read_file(d.out.path() + "/rc");
}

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

}  // namespace testsupport
