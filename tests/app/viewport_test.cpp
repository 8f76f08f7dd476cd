#include <gtest/gtest.h>

#include <ostream>

#include "app/viewport.h"

namespace {

TEST(FitPicture, LargestWholeScaleCentredInLogicalPixels) {
  struct Case {
    int w, h, scale, off_x, off_y;
  } cases[] = {
      {1920, 1080, 3, 0, 0},
      {1366, 768, 2, 21, 12},
      {1280, 1024, 2, 0, 76},
      {640, 360, 1, 0, 0},
      {1279, 2000, 1, 319, 820},  // one pixel short of twice as wide
      {3840, 2160, 6, 0, 0},
      // Smaller than the logical screen: never below 1; the margins go negative.
      {600, 300, 1, -20, -30},
  };
  for (const Case& c : cases) {
    PictureFit fit = fit_picture(c.w, c.h, 640, 360);
    EXPECT_EQ(fit.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(fit.offset_x, c.off_x) << c.w << "x" << c.h;
    EXPECT_EQ(fit.offset_y, c.off_y) << c.w << "x" << c.h;
  }
}

TEST(FitPicture, EmptyLogicalScreenStaysAtScaleOne) {
  EXPECT_EQ(fit_picture(1920, 1080, 0, 0).scale, 1);
  EXPECT_EQ(fit_picture(1920, 1080, 0, 360).scale, 1);
}

struct MappingCase {
  int display_w, display_h;
  bool full;
  int screen_x, screen_y;
  int expect_x, expect_y;
  // On the picture of 640x360 logical pixels, not in the margins.
  bool on_picture;
};

void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << c.display_w << "x" << c.display_h << (c.full ? " full screen" : " window") << ", display pixel ("
      << c.screen_x << ", " << c.screen_y << ")";
}

class ViewportMapping : public ::testing::TestWithParam<MappingCase> {};

// Where a display pixel lands on the picture, and back: the middle of the
// block that shows a picture pixel lands on that pixel.
TEST_P(ViewportMapping, DisplayPixelsLandOnThePixelsDrawnThere) {
  const MappingCase& c = GetParam();
  Viewport v(640, 360);
  v.fit(c.display_w, c.display_h, c.full);
  const Viewport::Point p = v.to_picture(c.screen_x, c.screen_y);
  EXPECT_EQ(p.x, c.expect_x);
  EXPECT_EQ(p.y, c.expect_y);
  EXPECT_EQ(v.on_picture(p), c.on_picture);
  const Viewport::Point s = v.to_screen(p.x, p.y);
  const Viewport::Point back = v.to_picture(s.x, s.y);
  EXPECT_EQ(back.x, p.x);
  EXPECT_EQ(back.y, p.y);
  // The middle of the block: as far from its first display pixel as from its last.
  if (s.x >= 0) {
    EXPECT_EQ(s.x % v.scale(), (v.scale() - 1) / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Viewport, ViewportMapping,
    ::testing::Values(MappingCase{640, 360, false, 100, 50, 100, 50, true},
                      // Scale 2 with 10 logical pixels of margin left and right: 101 / 2 = 50, less 10.
                      MappingCase{1320, 720, true, 101, 57, 40, 28, true},
                      // Above the picture, in the top margin (scale 3, margins 25 and 30).
                      MappingCase{2070, 1260, true, 200, 65, 41, -9, false},
                      // Division truncates toward zero.
                      MappingCase{1280, 720, true, -3, -5, -1, -2, false},
                      // The first and last pixels of the picture at scale 3 with 13 logical pixels of
                      // margin at each side, and the margin's pixels next to them.
                      MappingCase{1998, 1080, true, 39, 0, 0, 0, true},
                      MappingCase{1998, 1080, true, 38, 0, -1, 0, false},
                      MappingCase{1998, 1080, true, 1958, 1079, 639, 359, true},
                      MappingCase{1998, 1080, true, 1959, 500, 640, 166, false},
                      MappingCase{1920, 1080, true, 300, 1080, 100, 360, false},
                      // A window shows the picture at its top left corner, margins or not.
                      MappingCase{1998, 1080, false, 39, 0, 13, 0, true},
                      MappingCase{1998, 1080, false, 1958, 1079, 652, 359, false}));

TEST(Viewport, ANewPictureSizeIsScaledAtTheNextFit) {
  Viewport v(640, 360);
  v.fit(1920, 1080, true);
  ASSERT_EQ(v.scale(), 3);
  v.set_picture_size(320, 180);
  EXPECT_EQ(v.scale(), 3);
  EXPECT_TRUE(v.on_picture({300, 170}));
  EXPECT_FALSE(v.on_picture({320, 170}));
  v.fit(1920, 1080, true);
  EXPECT_EQ(v.scale(), 6);
}

}  // namespace
