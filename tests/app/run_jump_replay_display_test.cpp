// Running, jumping and going full screen at scale three, checked on the real
// binary's replay of a run recorded once from real X keys
// (tests/replay/record_run_jump_fullscreen.sh made it): what the keys did
// no longer depends on when they land on the machine running the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ostream>

#include "app/game_process.h"
#include "support/allegro_env.h"

using testsupport::Bitmap;
using testsupport::load_picture_file;
using testsupport::read_file;
using testsupport::shell_quoted;
using testsupport::TempDir;

namespace {

const std::string kRecording = std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/golden/run_jump_fullscreen.rec";

// The bounding box of the player's green outline; left is -1 when there is
// none. Green blocks are lighter (127, 255, 127) and do not count.
struct Outline {
  int left = -1, right = -1, top = -1, bottom = -1;
};
Outline outline_in(ALLEGRO_BITMAP* shot) {
  Outline o;
  const int w = al_get_bitmap_width(shot), h = al_get_bitmap_height(shot);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      testsupport::Rgba c = testsupport::pixel(shot, x, y);
      if (c.g < 200 || c.r > 60 || c.b > 60) continue;
      if (o.left < 0 || x < o.left) o.left = x;
      o.right = std::max(o.right, x);
      if (o.top < 0) o.top = y;
      o.bottom = y;
    }
  return o;
}
std::ostream& operator<<(std::ostream& os, const Outline& o) {
  return os << "columns " << o.left << " to " << o.right << ", rows " << o.top << " to " << o.bottom;
}

using gametest::Ended;

// `wipgame --replay FILE --fast ARGS` on a display of its own.
Ended replay_game(const std::string& file, const std::vector<std::string>& args = {}) {
  TempDir work, out;
  std::vector<std::string> all = {"--replay", file, "--fast"};
  all.insert(all.end(), args.begin(), args.end());
  return gametest::run_to_the_end(work.path(), out.path(), all);
}

std::string tick_name(int tick) {
  char name[32];
  std::snprintf(name, sizeof name, "/tick-%06d.png", tick);
  return name;
}

}  // namespace

TEST(RunJumpReplay, RunsRightJumpsAndGoesFullScreenAtScaleThree) {
  const std::string text = read_file(kRecording);
  // F4 landed: the picture was fitted to the whole 1920x1080 screen, three
  // times its size.
  const std::size_t f4 = text.find(" kd 50 ");
  ASSERT_NE(f4, std::string::npos) << "no F4 in the recording";
  ASSERT_NE(text.find(" size 1920 1080\n", f4), std::string::npos);
  const std::string end = text.substr(text.rfind("\nend ") + 5);
  const int last = std::atoi(end.c_str());

  TempDir frames;
  const Ended same = replay_game(kRecording, {"--frames", frames.path(), "--every", "2"});
  EXPECT_EQ(same.rc, 0) << same.err;
  EXPECT_EQ(same.out, "replay: " + std::to_string(last) + " ticks matched\n") << same.err;
  EXPECT_EQ(same.err, "");

  // Left alone until Right lands, the player stands at level x 0, by the
  // window's left edge; running brings it well into view, the jumps lift it
  // off the level's floor (the bottom of the level band, y 308), and it lands.
  const int right_down = std::atoi(text.substr(text.rfind("\ntick ", text.find(" kd 83")) + 6).c_str());
  Outline idle, furthest, highest;
  int standing = 0, seen = 0;
  for (int t = 2; t <= last; t += 2) {
    Bitmap shot = load_picture_file(frames.path() + tick_name(t));
    ASSERT_TRUE(shot) << "no frame for tick " << t;
    ASSERT_EQ(al_get_bitmap_width(shot.get()), 640);
    const Outline o = outline_in(shot.get());
    if (o.left < 0) continue;
    seen++;
    if (t < right_down) idle = o;
    if (o.left > furthest.left) furthest = o;
    if (highest.left < 0 || o.bottom < highest.bottom) highest = o;
    if (std::abs(o.bottom - 308) <= 1) standing++;
  }
  ASSERT_GT(seen, 0) << "no frame shows the player";
  ASSERT_GE(idle.left, 0) << "no frame before Right landed shows the player";
  EXPECT_LE(idle.right, 50) << idle;
  EXPECT_GE(furthest.left, idle.left + 60) << "furthest right: " << furthest;
  EXPECT_GT(standing, 0) << "no frame shows the player on the floor";
  EXPECT_LT(highest.bottom, 308 - 8) << "in the air: " << highest;

  // The scale is in the state the digests hash: the same run fitted to a
  // 1280x720 screen (scale two) is another game from the switch on.
  std::string other = text;
  other.replace(other.find(" size 1920 1080\n", f4), 16, " size 1280 720\n");
  TempDir work;
  work.write_file("scale2.rec", other);
  const Ended two = replay_game(work.path() + "/scale2.rec");
  EXPECT_EQ(two.rc, 3) << two.out << two.err;
  // Found out at the first digest after the switch; the one before matched.
  const std::size_t size_at = other.find(" size 1280 720\n");
  const int switched = std::atoi(other.substr(other.rfind("\ntick ", size_at) + 6).c_str());
  const int found = std::min((switched + 59) / 60 * 60, last);
  const int matched = (found - 1) / 60 * 60;
  const std::string diverged = "diverged by tick " + std::to_string(found) + " (";
  EXPECT_EQ(two.err.rfind(matched > 0 ? "replay: matched to tick " + std::to_string(matched) + ", " + diverged
                                      : "replay: " + diverged,
                          0),
            0u)
      << two.err;
  EXPECT_NE(two.err.find("app"), std::string::npos) << two.err;
}
