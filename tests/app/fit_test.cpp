#include <gtest/gtest.h>

#include "app/application.h"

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

}  // namespace
