// What the real game binary shows on screen, in a window and full screen at
// scale 3: the colours its drawing makes, translucent areas included, read
// from screenshots and compared with colours worked out from that drawing.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/game_process.h"
#include "real_game.h"
#include "support/colours.h"

namespace {

using testsupport::over;
using testsupport::Rgba;
using testsupport::Shot;

using testsupport::kBlack;
using testsupport::kWhite;
using testsupport::kCyan;
using testsupport::kBand;
using testsupport::kButtonFace;
using testsupport::kDialogBody;
using testsupport::kNameBox;
using testsupport::kValueBox;
using testsupport::Background;
using testsupport::WindowSteps;

struct Mode {
  const char* name;
  bool full;
};
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

// The same screens in both modes, each left the way a player leaves it, each
// shot once it shows.
void add_screens(WindowSteps& s, const Background& bg, int scale) {
  s.key("Escape").until_quit_question(scale).shot("quit");
  // Tab after the question has gone (a key is read on the tick it lands).
  s.key("Escape").wait("1").key("Tab").until_main_menu(bg, scale).shot("menu");
  s.key("Down").wait("0.5").key("Return").until_keyboard_menu(bg, scale).shot("keyboard");
  s.key("Escape").until_main_menu(bg, scale);
  s.key("Down").wait("0.5").key("Down").wait("0.5").key("Return").until_help(scale).shot("help");
  s.key("Return").until_main_menu(bg, scale).key("Escape");
}

class WipgameColours : public ::testing::TestWithParam<Mode> {
 protected:
  // A logical pixel of the picture in a shot taken at the given scale: the
  // middle of the block that shows it.
  static Rgba logical(const Shot& s, int scale, int x, int y) {
    return s.at(scale * x + (scale - 1) / 2, scale * y + (scale - 1) / 2);
  }

  // Where the glow is about: a spot that a passing particle lights shows
  // brighter in every channel than drawn, never darker.
  enum class Glow { kNone, kAbout };

  // The fewest spots that must tell an element from what lies under it: no
  // element is judged from a single spot.
  static constexpr int kFewestTellingSpots = 8;

  // Every listed pixel of one element must read its expected colour within
  // the tolerance; the first few readings are printed, as a record of what
  // the screen showed. With the glow about, a spot lit by a particle is no
  // fault, but at least three spots in four must read their colour: a wrong
  // colour shows at every spot, a particle at a few. For a translucent box
  // over the menus' background, bare gives that background: a spot where the
  // box changes what is under it and that reads the bare background shows a
  // box not drawn, and is wrong, never lit. At least kFewestTellingSpots
  // spots must be ones where the box changes what is under it.
  void expect_spots(const Shot& s, int scale, const char* what, const std::vector<std::pair<int, int>>& spots,
                    const std::function<Rgba(int, int)>& expected, int tolerance, Glow glow = Glow::kNone,
                    const std::function<Rgba(int, int)>& bare = nullptr) {
    int wrong = 0, lit = 0, shown = 0, telling = 0, bare_seen = 0;
    for (const auto& p : spots) {
      const Rgba seen = logical(s, scale, p.first, p.second);
      const Rgba want = expected(p.first, p.second);
      const bool tells = !bare || !testsupport::same_rgb(want, bare(p.first, p.second), 2 * tolerance);
      telling += tells;
      const bool ok = testsupport::same_rgb(seen, want, tolerance);
      const bool reads_bare = !ok && tells && bare && testsupport::same_rgb(seen, bare(p.first, p.second), tolerance);
      const bool lit_here = !ok && !reads_bare && glow == Glow::kAbout && seen.r >= want.r && seen.g >= want.g &&
                            seen.b >= want.b;
      if (lit_here) {
        lit++;
      } else if (!ok) {
        wrong++;
        bare_seen += reads_bare;
      }
      if (shown < 2 || (!ok && wrong + lit <= 3)) {
        std::ostringstream line;
        line << GetParam().name << ", " << what << " at (" << p.first << ", " << p.second << "): read ";
        testsupport::print_rgb(line, seen) << ", drawn ";
        testsupport::print_rgb(line, want);
        if (lit_here) line << " (lit by the glow)";
        if (reads_bare) line << " (the bare background: not drawn)";
        std::cout << line.str() << "\n";
        shown++;
      }
    }
    EXPECT_GE(telling, kFewestTellingSpots) << what << ": only " << telling << " of " << spots.size()
                                            << " spots tell the element from what lies under it";
    EXPECT_EQ(wrong, 0) << what << ": " << wrong << " of " << spots.size() << " pixels off by more than "
                        << tolerance << ", " << bare_seen << " of them the bare background";
    EXPECT_LE(4 * lit, static_cast<int>(spots.size())) << what << ": " << lit << " of " << spots.size()
                                                        << " pixels brighter than drawn";
  }

  // The colour most pixels of a box show (every third logical pixel), which
  // must be the expected one: for areas where thin text or a passing
  // particle covers a few pixels.
  void expect_most_common(const Shot& s, int scale, const char* what, int x0, int y0, int x1, int y1,
                          const Rgba& want) {
    std::map<std::tuple<int, int, int>, int> seen;
    for (const auto& p : grid(x0, y0, x1, y1, 3)) {
      const Rgba c = logical(s, scale, p.first, p.second);
      seen[std::make_tuple(c.r, c.g, c.b)]++;
    }
    auto most = std::max_element(seen.begin(), seen.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    const Rgba common{std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first), 255};
    std::ostringstream line;
    line << GetParam().name << ", " << what << " (most common colour, " << most->second << " of "
         << grid(x0, y0, x1, y1, 3).size() << " pixels): read ";
    testsupport::print_rgb(line, common) << ", drawn ";
    testsupport::print_rgb(line, want);
    std::cout << line.str() << "\n";
    EXPECT_TRUE(testsupport::same_rgb(common, want, 4)) << line.str();
  }

  static std::vector<std::pair<int, int>> grid(int x0, int y0, int x1, int y1, int step) {
    std::vector<std::pair<int, int>> spots;
    for (int y = y0; y <= y1; y += step)
      for (int x = x0; x <= x1; x += step) spots.emplace_back(x, y);
    return spots;
  }

  // The level band in play, away from the player (at the left) and from the
  // obstacles scrolling in from the right, and the sky above it.
  void expect_play(const Shot& s, int scale, const char* what) {
    // Obstacles scroll over the band as the game goes on: a spot may show one
    // (a colour far from the band's), but most of them show the band itself.
    const Rgba band = over(kBand, kCyan);
    int on_band = 0, covered = 0, off = 0;
    for (const auto& p : grid(120, 60, 480, 300, 40)) {
      const Rgba seen = logical(s, scale, p.first, p.second);
      if (testsupport::same_rgb(seen, band, 2)) {
        if (on_band++ == 0) {
          std::ostringstream line;
          line << GetParam().name << ", " << what << " at (" << p.first << ", " << p.second << "): read ";
          testsupport::print_rgb(line, seen) << ", drawn ";
          testsupport::print_rgb(line, band);
          std::cout << line.str() << "\n";
        }
      } else if (!testsupport::same_rgb(seen, band, 40)) {
        covered++;
      } else {
        off++;
        std::cout << GetParam().name << ", " << what << " at (" << p.first << ", " << p.second << ") off: "
                  << seen.r << " " << seen.g << " " << seen.b << "\n";
      }
    }
    EXPECT_EQ(off, 0) << what;
    EXPECT_GE(on_band, 3 * (on_band + covered + off) / 4) << what << ": " << covered << " spots covered";
    expect_spots(s, scale, "sky", grid(0, 10, 630, 40, 30), [](int, int) { return kCyan; }, 0);
  }
};

TEST_P(WipgameColours, TranslucentAreasShowTheColoursTheirDrawingMakes) {
  const Mode& mode = GetParam();
  const int scale = mode.full ? 3 : 1;
  Background bg;
  ASSERT_TRUE(bg.loaded());
  WindowSteps steps;
  if (mode.full) {
    steps.key("F4").size(1920, 1080).until_play(3).shot("play");
  } else {
    steps.shot("play").key("F4").size(1920, 1080).until_play(3).shot("play_full");
    steps.key("F3").size(640, 360).until_play(1).shot("play_again");
  }
  add_screens(steps, bg, scale);
  testsupport::Drive d;
  testsupport::drive(d, steps);
  // The shots next to the test's output if it fails, to be looked at.
  struct KeepShots {
    const testsupport::Drive& d;
    const char* mode;
    ~KeepShots() {
      if (!::testing::Test::HasFailure()) return;
      namespace fs = std::filesystem;
      for (const auto& f : fs::directory_iterator(d.out.path()))
        if (f.path().extension() == ".png")
          fs::copy_file(f.path(), fs::current_path() / (std::string("colours_") + mode + "_" + f.path().filename().string()),
                        fs::copy_options::overwrite_existing);
    }
  } keep{d, mode.name};
  EXPECT_EQ(d.rc, "0\n") << "stderr: " << d.stderr_text;
  EXPECT_EQ(d.stderr_text, "");

  auto load = [&](const char* name, int expected_scale) {
    auto shot = std::make_unique<Shot>(d.shot(name));
    EXPECT_TRUE(shot->loaded()) << name;
    if (shot->loaded()) {
      EXPECT_EQ(shot->width(), 640 * expected_scale) << name;
    }
    return shot;
  };

  {
    auto play = load("play", scale);
    if (play->loaded()) expect_play(*play, scale, "band");
  }
  if (!mode.full) {
    auto full = load("play_full", 3);
    if (full->loaded()) expect_play(*full, 3, "band after F4");
    auto again = load("play_again", 1);
    if (again->loaded()) expect_play(*again, 1, "band after F3");
  }

  // The quit dialog goes straight onto the screen, over the game. The glow
  // gathers round its OK button from all over the screen as it opens, and a
  // particle on its way may brighten any one spot of the body in the shot:
  // the body is the colour most of the strip between the question and the
  // buttons shows (from 176, 31 to 376, 211).
  auto quit = load("quit", scale);
  if (quit->loaded()) expect_most_common(*quit, scale, "quit dialog body", 186, 95, 366, 155, over(kDialogBody, kWhite));

  // The faces of every button but Continue Game, where the glow gathers:
  // the bottom of each right of its label, inside its frame; a particle on
  // its way to Continue Game may still cross one. The panel's corner is at
  // (130, 41); the buttons' places in it are the main menu's own.
  auto menu = load("menu", scale);
  if (menu->loaded()) {
    const struct {
      const char* what;
      int x, y, w;
    } faces[] = {{"Keyboard button face", 130, 141, 150},
                 {"Joystick button face", 300, 141, 150},
                 {"Help button face", 130, 191, 320},
                 {"Quit button face", 130, 241, 320},
                 {"Fullscreen button face", 470, 91, 150}};
    for (const auto& f : faces)
      expect_spots(*menu, scale, f.what, grid(f.x + f.w - 60, f.y + 24, f.x + f.w - 4, f.y + 32, 4),
                   [&](int x, int y) { return over(kButtonFace, bg.at(x, y)); }, 4, Glow::kAbout,
                   [&](int x, int y) { return bg.at(x, y); });
  }

  // The help dialog is centred on the screen, its lines of text thin on its
  // body: most pixels of its middle show the body.
  auto help = load("help", scale);
  if (help->loaded()) expect_most_common(*help, scale, "help dialog body", 140, 90, 497, 267, over(kDialogBody, kWhite));

  // The keyboard menu opens scrolled to Action 1, whose row is centred: the
  // rows' tops lie at 2 + 40 k. Strips along the bottom of the boxes of two
  // rows, right of their texts.
  auto keys = load("keyboard", scale);
  if (keys->loaded()) {
    for (int top : {42, 202}) {
      expect_spots(*keys, scale, "name box", grid(300, top + 26, 384, top + 32, 2),
                   [&](int x, int y) { return over(kNameBox, bg.at(x, y)); }, 4, Glow::kAbout,
                   [&](int x, int y) { return bg.at(x, y); });
      expect_spots(*keys, scale, "value box", grid(520, top + 26, 594, top + 32, 2),
                   [&](int x, int y) { return over(kValueBox, bg.at(x, y)); }, 4, Glow::kAbout,
                   [&](int x, int y) { return bg.at(x, y); });
    }
  }
}

// "Continue Game" wipes the new game in over the main menu, 16 ticks long.
// Every frame of the real binary's replay of the golden recording that goes
// through the menus (Continue Game taken at tick 1660) from the tick before
// to the end of the wipe is saved, so each step of the wipe is judged
// whatever the machine's pace. In each, two columns
// left of the menu's buttons must show, row by row, the mix of the wipe:
// f / 255 of the game over (255 - f) / 255 of the menu as last drawn, with
// f = alpha - 255 * y / 360 for the step's alpha. The columns lie right of
// the player, who stands by the left edge, and far from the right edge,
// where the new game's first blocks come in.
TEST(WipgameWipe, HalfWayTheScreenShowsTheWipesMixOfTheTwoPictures) {
  testsupport::Drive d;
  const std::string rec = std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/golden/pad_menus.rec";
  const gametest::Ended run = gametest::run_to_the_end(
      WIPGAME_SOURCE_DIR, d.out.path(),
      {"--replay", rec, "--fast", "--frames", d.out.path(), "--every", "1", "--from", "1659", "--to", "1690"});
  ASSERT_EQ(run.rc, 0) << run.err;

  // The game's picture where nothing but the sky and the band lies.
  auto game_at = [](int, int y) { return y >= 52 && y < 308 ? over(kBand, kCyan) : kCyan; };
  auto largest_difference = [](const Rgba& a, const Rgba& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  };
  auto frame = [&](int tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%06d", tick);
    return std::make_unique<Shot>(d.shot(name));
  };
  // The wipe starts from the picture drawn on the tick before Continue Game
  // was taken; the menu's glow moves on, so that picture is the one below.
  const auto menu = frame(1659);
  ASSERT_TRUE(menu->loaded()) << "no frame for tick 1659";
  std::vector<int> steps_seen;
  for (int tick = 1660; tick <= 1690; tick++) {
    const std::string name = "tick " + std::to_string(tick);
    const auto shot_ptr = frame(tick);
    const Shot& shot = *shot_ptr;
    // Every frame is judged: one missing could have been the one that shows
    // the wipe wrong.
    ASSERT_TRUE(shot.loaded()) << name << " missing";
    // How far the frame is from the menu alone, from the game alone, and
    // from the wipe's best-fitting step.
    int from_old = 0, from_new = 0, best = 1000, best_step = 0;
    // Step 0 stands for the menu alone, step 16 for the game alone.
    for (int step = 0; step <= 16; step++) {
      const int alpha = step * 255 / 16;
      int worst = 0;
      for (int y = 0; y < 360; y += 5)
        for (int x : {80, 100}) {
          const Rgba below = menu->at(x, y), now = game_at(x, y);
          const int f = step == 16 ? 255 : std::min(255, alpha - 255 * y / 360);
          const Rgba want = f <= 0 ? below : over(Rgba{now.r, now.g, now.b, f}, below);
          worst = std::max(worst, largest_difference(shot.at(x, y), want));
        }
      if (step == 0) from_old = worst;
      if (step == 16) from_new = worst;
      if (step > 0 && step < 16 && worst < best) {
        best = worst;
        best_step = step;
      }
    }
    if (from_old <= 4 || from_new <= 4) continue;  // before or after the wipe
    steps_seen.push_back(best_step);
    std::cout << name << ": closest to step " << best_step << ", off by " << best << " at most (from the menu "
              << from_old << ", from the game " << from_new << ")\n";
    EXPECT_LE(best, 4) << name;
  }
  // One frame a tick, the wipe's steps in turn: the frame of the tick after
  // the one that took Continue Game still shows the menu, those of ticks
  // 1662 to 1675 show steps 2 to 15, and the next one the game alone.
  std::vector<int> all_steps;
  for (int step = 2; step < 16; step++) all_steps.push_back(step);
  EXPECT_EQ(steps_seen, all_steps);
}

INSTANTIATE_TEST_SUITE_P(Wipgame, WipgameColours,
                         ::testing::Values(Mode{"Window", false}, Mode{"FullScreen", true}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
