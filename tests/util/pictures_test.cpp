// The whole-picture comparison the drawing tests and the reference frames
// judge with: the two figures, the box round the differences, and no verdict
// at all on a picture that could not be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/pictures.h"

namespace {

using testsupport::compare_pictures;
using testsupport::PictureDiff;

// Packed as all_pixels packs them: red lowest, alpha highest.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) { return a << 24 | b << 16 | g << 8 | r; }

TEST(ComparePictures, GivesTheLargestDifferenceTheDifferingPixelsAndTheBoxHoldingThem) {
  // 4 x 3, grey.
  const std::vector<uint32_t> grey(12, rgba(100, 100, 100));
  std::vector<uint32_t> two = grey;
  two[1 * 4 + 1] = rgba(100, 103, 100);  // (1, 1): green up by 3
  two[2 * 4 + 3] = rgba(100, 100, 40);   // (3, 2): blue down by 60
  std::vector<uint32_t> alpha = grey;
  alpha[0] = rgba(100, 100, 100, 200);   // only the alpha differs
  const struct {
    const char* what;
    const std::vector<uint32_t>& other;
    int pixels, largest, x0, y0, x1, y1;
  } cases[] = {
      {"the same", grey, 0, 0, 0, 0, 0, 0},
      {"two pixels", two, 2, 60, 1, 1, 4, 3},
      {"the alpha alone", alpha, 1, 55, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    const PictureDiff d = compare_pictures(grey, c.other, 4);
    EXPECT_FALSE(d.refused) << c.what;
    EXPECT_EQ(d.pixels, c.pixels) << c.what;
    EXPECT_EQ(d.largest, c.largest) << c.what;
    EXPECT_EQ(d.x0, c.x0) << c.what;
    EXPECT_EQ(d.y0, c.y0) << c.what;
    EXPECT_EQ(d.x1, c.x1) << c.what;
    EXPECT_EQ(d.y1, c.y1) << c.what;
  }
  // Pictures of other sizes differ everywhere.
  const PictureDiff sizes = compare_pictures(grey, std::vector<uint32_t>(6, rgba(100, 100, 100)));
  EXPECT_EQ(sizes.pixels, 12);
  EXPECT_EQ(sizes.largest, 255);
}

// A back buffer or file that could not be read gives an empty picture; two
// of them must not compare equal, nor as different by any amount.
TEST(ComparePictures, RefusesAnEmptyPictureOnEitherSide) {
  const std::vector<uint32_t> some(12, rgba(1, 2, 3)), none;
  for (const auto& [a, b] : {std::pair{&none, &none}, std::pair{&some, &none}, std::pair{&none, &some}}) {
    const PictureDiff d = compare_pictures(*a, *b, 4);
    EXPECT_TRUE(d.refused);
    EXPECT_NE(d.pixels, 0);
    EXPECT_LT(d.pixels, 1) << "as different by many pixels";
    EXPECT_LT(d.largest, 1);
  }
}

TEST(DifferencePicture, DimsWhatIsAlikeAndMarksWhatDiffers) {
  const std::vector<uint32_t> a = {rgba(200, 100, 0), rgba(10, 10, 10), rgba(0, 0, 0)};
  const std::vector<uint32_t> b = {rgba(200, 100, 0), rgba(10, 10, 250), rgba(0, 0, 2)};
  const std::vector<uint32_t> d = testsupport::difference_picture(a, b);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0], rgba(25, 25, 25)) << "alike: a quarter of its grey";
  EXPECT_EQ(d[1], rgba(248, 0, 248)) << "off by 240: bright magenta";
  EXPECT_EQ(d[2], rgba(129, 0, 129)) << "off by 2: still marked";
}

}  // namespace
