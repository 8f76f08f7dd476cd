// Every screen a player meets, drawn by the real game from the golden
// recordings and compared whole with the pictures kept in
// tests/replay/references: a box, an outline, a line of text, the particles
// or a colour drawn wrong on any screen changes pixels there. The frames,
// their ticks and their bounds are listed in references/frames.txt;
// scripts/make-references.sh makes the pictures anew after a change that is
// meant to change them.
//
// Both builds' games are judged: this one's and the optimised one the
// sanitizer build's tests run too (GoldenOptimised.* replays with it).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/allegro_env.h"
#include "support/pictures.h"
#include "support/traits.h"

namespace {

using testsupport::PictureDiff;

// One row of frames.txt.
struct ReferenceFrame {
  std::string name, recording, saved;
  int tick = 0, largest = 0, pixels = 0;
};

const std::string kReferences = std::string(WIPGAME_SOURCE_DIR) + "/tests/replay/references";

// The rows of frames.txt; a row that cannot be read fails the test, naming it.
std::vector<ReferenceFrame> reference_frames() {
  std::vector<ReferenceFrame> frames;
  std::ifstream in(kReferences + "/frames.txt");
  EXPECT_TRUE(in.good()) << kReferences << "/frames.txt is missing";
  std::string line;
  for (int n = 1; std::getline(in, line); n++) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    ReferenceFrame f;
    std::string size;
    words >> f.name >> f.recording >> f.tick >> f.saved;
    if (f.saved == "window") words >> size;
    words >> f.largest >> f.pixels;
    bool plain_name = !f.name.empty();
    for (char c : f.name) plain_name = plain_name && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!words || f.tick < 1 || !plain_name || (f.saved != "picture" && f.saved != "window")) {
      ADD_FAILURE() << "frames.txt:" << n << ": not a frame: " << line;
      continue;
    }
    if (f.saved == "window") f.saved += " " + size;
    frames.push_back(f);
  }
  EXPECT_FALSE(frames.empty()) << "frames.txt lists no frame";
  return frames;
}

std::string box_of(const PictureDiff& d) {
  return "(" + std::to_string(d.x0) + ", " + std::to_string(d.y0) + ") to (" + std::to_string(d.x1) + ", " +
         std::to_string(d.y1) + ")";
}

// Saves pixels as a PNG in the test's working folder and returns its full path.
std::string keep(int width, int height, const std::vector<uint32_t>& pixels, const std::string& name) {
  const std::string path = (std::filesystem::current_path() / (name + ".png")).string();
  testsupport::Bitmap bmp = testsupport::bitmap_of(width, height, pixels);
  const ALLEGRO_FILE_INTERFACE* files = al_get_new_file_interface();
  al_set_standard_file_interface();
  const bool saved = bmp && al_save_bitmap(path.c_str(), bmp.get());
  al_set_new_file_interface(files);
  return saved ? path : "(" + path + " could not be saved)";
}

// One frame as the game made it against its reference.
void judge(const ReferenceFrame& f, const std::string& made_dir, const std::string& build) {
  const std::string what = f.name + " (" + f.recording + " at tick " + std::to_string(f.tick) + ", " + f.saved +
                           ", " + build + ")";
  const std::string log = testsupport::read_file(made_dir + "/" + f.name + ".log");
  EXPECT_TRUE(testsupport::matches_whole(log, "replay: [0-9]+ ticks matched\nexit 0\n"))
      << what << ": the replay did not end matched:\n" << log;
  testsupport::Bitmap made = testsupport::load_picture_file(made_dir + "/" + f.name + ".png");
  testsupport::Bitmap kept = testsupport::load_picture_file(kReferences + "/" + f.name + ".png");
  if (!made || !kept) {
    ADD_FAILURE() << what << ": " << (made ? "" : "the game saved no frame; ")
                  << (kept ? "" : "there is no reference " + kReferences + "/" + f.name + ".png");
    return;
  }
  const int w = al_get_bitmap_width(kept.get()), h = al_get_bitmap_height(kept.get());
  const int mw = al_get_bitmap_width(made.get()), mh = al_get_bitmap_height(made.get());
  if (mw != w || mh != h) {
    ADD_FAILURE() << what << ": the frame is " << mw << "x" << mh << ", its reference " << w << "x" << h
                  << "; saw: " << keep(mw, mh, testsupport::all_pixels(made.get()), "reference_" + f.name + "_seen");
    return;
  }
  const std::vector<uint32_t> seen = testsupport::all_pixels(made.get());
  const std::vector<uint32_t> want = testsupport::all_pixels(kept.get());
  const PictureDiff d = testsupport::compare_pictures(want, seen, w);
  std::cout << what << ": largest difference " << d.largest << " (bound " << f.largest << "), " << d.pixels
            << " pixels differ (bound " << f.pixels << ")" << (d.pixels > 0 ? ", within " + box_of(d) : "")
            << "\n";
  if (d.refused) {
    ADD_FAILURE() << what << ": a picture could not be read back";
    return;
  }
  if (d.largest <= f.largest && d.pixels <= f.pixels) return;
  ADD_FAILURE() << what << ": differs from its reference: largest difference " << d.largest << " (bound "
                << f.largest << "), " << d.pixels << " pixels differ (bound " << f.pixels << "), all within "
                << box_of(d) << "\n  saw: " << keep(w, h, seen, "reference_" + f.name + "_seen")
                << "\n  difference: " << keep(w, h, testsupport::difference_picture(want, seen),
                                              "reference_" + f.name + "_difference");
}

// Makes every frame with game, in one go, and judges each.
void every_frame_as_kept(const std::string& game, const std::string& build) {
  const std::vector<ReferenceFrame> frames = reference_frames();
  testsupport::TempDir made;
  const std::string cmd = testsupport::shell_quoted(std::string(WIPGAME_SOURCE_DIR) +
                                                    "/tests/replay/reference_frames.sh") +
                          " " + testsupport::shell_quoted(game) + " " + testsupport::shell_quoted(made.path());
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const ReferenceFrame& f : frames) judge(f, made.path(), build);
}

class ReferenceFramesOf : public ::testing::Test {
 public:
  ReferenceFramesOf(std::string game, std::string build) : game(std::move(game)), build(std::move(build)) {}
  void TestBody() override {
    ASSERT_TRUE(std::ifstream(game).good()) << "no game at " << game << ": build it first";
    every_frame_as_kept(game, build);
  }

 private:
  std::string game, build;
};

// ReferenceFrames: this build's game; ReferenceFramesOptimised, in the
// sanitizer build: the optimised game (scripts/test.sh builds it first).
[[maybe_unused]] const bool reference_frames_registered = [] {
  // A replay of a golden recording per frame: a minute's work in all.
  auto add = [](const char* suite, const std::string& game, const char* build) {
    testsupport::declare_traits(suite, "EveryScreenIsAsKept", testsupport::kSlow);
    ::testing::RegisterTest(suite, "EveryScreenIsAsKept", nullptr, nullptr, __FILE__, __LINE__,
                            [game, build]() -> ::testing::Test* { return new ReferenceFramesOf(game, build); });
  };
  add("ReferenceFrames", WIPGAME_BINARY, "this build");
  if (std::string(WIPGAME_OPTIMISED_BINARY) != WIPGAME_BINARY)
    add("ReferenceFramesOptimised", WIPGAME_OPTIMISED_BINARY, "the optimised build");
  return true;
}();

}  // namespace
