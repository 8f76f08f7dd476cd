/*
 * Draws sprites, animations, tilesets and strips into a small black canvas and checks which
 * picture pixel landed where. The fixture writes its own bitmaps to a temporary folder, mounts it
 * and publishes a resource manager, through which the sprites under test get their pictures. The
 * colour of a source pixel encodes its position, so shows() can name the exact pixel expected at a
 * canvas point, while blank() checks the points just outside the drawn area.
 */
#include "media/anim.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "media/resources.h"
#include "support/allegro_env.h"
#include "support/media_files.h"

using testsupport::Rgb;

namespace {

const char* const kSheet = "gfx/sheet.bmp";  // 64x16: four 16x16 frames
const char* const kTiles = "gfx/tiles.bmp";  // 64x32: 4 columns, 2 rows of 16x16

// Every pixel of the test pictures tells where it came from.
Rgb source(int x, int y) { return Rgb{x * 3, y * 3, 60}; }

// Sprites drawn into a black 200x100 picture through the game's resource
// manager, with pictures from a data folder of the test's own.
class SpriteTest : public ::testing::Test {
 protected:
  SpriteTest() {
    // The pictures must exist before a sprite asks for them. With red at 3x and green at 3y, the
    // largest values are 189 and 93, so no colour overflows and no two pixels of a picture look
    // alike.
    dir.write_file(kSheet, testsupport::bmp_file(64, 16, source));
    dir.write_file(kTiles, testsupport::bmp_file(64, 32, source));
    mount = std::make_unique<testsupport::Mount>(dir.path());
    res = std::make_unique<ResourceManager>();
    // Set before the test body runs, because the sprites built there look for the manager through
    // this static pointer.
    ResourceManager::resMan = res.get();
    canvas = al_create_bitmap(200, 100);
    clear();
  }
  // Sprites are locals of the test body and are gone by now, so they could still unregister with a
  // live manager. The rest goes in reverse order of setup, with the manager before the mount its
  // files came from.
  ~SpriteTest() override {
    al_set_target_backbuffer(testsupport::test_display());
    al_destroy_bitmap(canvas);
    ResourceManager::resMan = nullptr;
    res.reset();
    mount.reset();
  }

  void clear() {
    al_set_target_bitmap(canvas);
    al_clear_to_color(al_map_rgb(0, 0, 0));
  }

  ::testing::AssertionResult colour_at(int x, int y, Rgb want) {
    testsupport::Rgba got = testsupport::pixel(canvas, x, y);
    // Neighbouring source pixels differ by 3 in red or green, so a tolerance of 1 absorbs rounding
    // but still catches a shift of one pixel.
    if (std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 &&
        std::abs(got.b - want.b) <= 1 && got.a == 255)
      return ::testing::AssertionSuccess();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string saved = testsupport::save_picture(canvas, info->name());
    return ::testing::AssertionFailure()
           << "pixel (" << x << "," << y << ") is " << got.r << "," << got.g << "," << got.b
           << "," << got.a << ", want " << want.r << "," << want.g << "," << want.b
           << "; picture saved to " << saved;
  }
  // The canvas pixel (x, y) shows the picture's pixel (sx, sy).
  ::testing::AssertionResult shows(int x, int y, int sx, int sy) {
    return colour_at(x, y, source(sx, sy));
  }
  ::testing::AssertionResult blank(int x, int y) { return colour_at(x, y, Rgb{0, 0, 0}); }

  testsupport::TempDir dir;
  std::unique_ptr<testsupport::Mount> mount;
  std::unique_ptr<ResourceManager> res;
  ALLEGRO_BITMAP* canvas = nullptr;
};

TEST_F(SpriteTest, AnimStepsAFrameEveryTwelveCallsAndWraps) {
  Anim anim(kSheet, 4);
  // The frame is calls / 12, modulo 4: 47 calls give 3, and 48 wrap round to 0. The call counts
  // must ascend, since the loop below only adds the missing calls.
  const struct {
    int calls;
    int frame;
  } checkpoints[] = {{0, 0}, {11, 0}, {12, 1}, {23, 1}, {24, 2}, {36, 3}, {47, 3}, {48, 0}};
  int calls = 0;
  for (const auto& c : checkpoints) {
    while (calls < c.calls) {
      anim.animate();
      calls++;
    }
    clear();
    anim.draw(100, 50, 255);
    // A 16x16 frame centred on (100, 50) starts at (92, 42), and frame n starts at x = 16n in the
    // sheet.
    EXPECT_TRUE(shows(92, 42, c.frame * 16, 0)) << "after " << calls << " calls";
  }
}

TEST_F(SpriteTest, AnimDrawsTheFrameCentredOnThePoint) {
  Anim anim(kSheet, 4);
  EXPECT_EQ(anim.get_w(), 16);
  EXPECT_EQ(anim.get_h(), 16);
  anim.draw(100, 50, 255);
  EXPECT_TRUE(shows(92, 42, 0, 0));
  EXPECT_TRUE(shows(107, 57, 15, 15));
  EXPECT_TRUE(blank(91, 42));
  EXPECT_TRUE(blank(92, 41));
  // The frame covers x 92 to 107 and y 42 to 57, so this is the first column past it.
  EXPECT_TRUE(blank(108, 57));
  EXPECT_TRUE(blank(107, 58));
}

TEST_F(SpriteTest, AnimAlphaUsesTheLowEightBits) {
  Anim anim(kSheet, 4);
  // Both values have zero in their low eight bits and draw nothing; 511 below has 255 there and
  // draws opaque.
  for (int alpha : {0, 256}) {
    clear();
    anim.draw(100, 50, alpha);
    EXPECT_TRUE(blank(100, 50)) << "alpha " << alpha;
  }
  clear();
  anim.draw(100, 50, 511);
  EXPECT_TRUE(shows(100, 50, 8, 8));
}

TEST_F(SpriteTest, AnimDrawExtPivotsOnTheFirstFrameCentreAndDrawsEveryFrame) {
  Anim anim(kSheet, 4);
  anim.draw_ext(100, 50, 0, 1, 1, 1);
  // The pivot is the centre of one frame, (8, 8), but the whole 64-pixel sheet is drawn from
  // there, so it reaches to x = 155.
  EXPECT_TRUE(shows(92, 42, 0, 0));
  EXPECT_TRUE(shows(92 + 63, 42 + 15, 63, 15));

  clear();
  // Scaled by two, the pivot lies 16 pixels in, which puts the corner at (84, 34). Source pixel
  // (20, 5) then lands 40 right and 10 down of it.
  anim.draw_ext(100, 50, 0, 1, 2, 2);
  EXPECT_TRUE(shows(84, 34, 0, 0));
  EXPECT_TRUE(shows(84 + 40, 34 + 10, 20, 5));
  EXPECT_TRUE(blank(83, 34));
}

TEST_F(SpriteTest, TilesetCutsTilesWithAndWithoutSettings) {
  Tileset tiles(kTiles, 4, 2);
  EXPECT_EQ(tiles.get_w(), 16);
  EXPECT_EQ(tiles.get_h(), 16);
  // Column first, then row: 1 + 1 * 4 = 5.
  EXPECT_EQ(tiles.get_index(1, 1), 5);
  EXPECT_EQ(tiles.get_index(3, 0), 3);

  tiles.draw(5, 10, 20);
  EXPECT_TRUE(shows(10, 20, 16, 16));
  EXPECT_TRUE(shows(25, 35, 31, 31));
  EXPECT_TRUE(blank(26, 35));
  EXPECT_TRUE(blank(25, 36));

  // Tiles now start 1 pixel in and are 2 apart, so the step is 18. Tile 5 (column 1, row 1) starts
  // at (1 + 18, 1 + 18) = (19, 19), and tile 2 at x = 1 + 36 = 37.
  tiles.settings(16, 16, 1, 1, 2, 2);
  const struct {
    int index, sx, sy;
  } cases[] = {{5, 19, 19}, {0, 1, 1}, {2, 37, 1}, {4, 1, 19}};
  for (const auto& c : cases) {
    clear();
    tiles.draw(c.index, 10, 20);
    EXPECT_TRUE(shows(10, 20, c.sx, c.sy)) << "tile " << c.index;
    // Tiles of the second row reach past the 32-pixel-high picture here.
    EXPECT_TRUE(shows(22, 32, c.sx + 12, c.sy + 12)) << "tile " << c.index;
  }

  clear();
  // Copies the 5x7 region at (40, 3) to (60, 70) without using the tile grid; its last pixel lands
  // on (64, 76).
  tiles.draw_ext(40, 3, 5, 7, 60, 70);
  EXPECT_TRUE(shows(60, 70, 40, 3));
  EXPECT_TRUE(shows(64, 76, 44, 9));
  EXPECT_TRUE(blank(65, 76));
}

TEST_F(SpriteTest, StripFlipFlagsMirrorTheFrame) {
  Strip strip(kSheet, 4);
  EXPECT_EQ(strip.get_w(), 16);
  const struct {
    bool hflip, vflip;
    int sx, sy;  // source of the frame's top-left pixel as drawn
  } cases[] = {{false, false, 16, 0}, {true, false, 31, 0}, {false, true, 16, 15}, {true, true, 31, 15}};
  for (const auto& c : cases) {
    clear();
    strip.draw(1, 10, 20, c.hflip, c.vflip);
    EXPECT_TRUE(shows(10, 20, c.sx, c.sy)) << "hflip " << c.hflip << " vflip " << c.vflip;
    // The opposite corner comes from the mirrored source. Frame 1 spans x 16 to 31, so 47 - sx
    // swaps 16 with 31, and 15 - sy swaps 0 with 15.
    EXPECT_TRUE(shows(25, 35, 47 - c.sx, 15 - c.sy)) << "hflip " << c.hflip << " vflip " << c.vflip;
    EXPECT_TRUE(blank(26, 20));
  }
}

TEST_F(SpriteTest, SubclassesDrawnAsSpriteShowTheWholeBitmap) {
  Tileset tiles(kTiles, 4, 2);
  Anim anim(kSheet, 4);
  for (Sprite* s : {static_cast<Sprite*>(&tiles), static_cast<Sprite*>(&anim)}) {
    clear();
    // Called through the base type, draw takes just a position and ignores frames and tiles.
    s->draw(10, 20);
    EXPECT_TRUE(shows(10, 20, 0, 0));
    EXPECT_TRUE(shows(10 + 63, 20 + 15, 63, 15));
  }
  EXPECT_TRUE(shows(10 + 40, 20 + 3, 40, 3));
}

TEST_F(SpriteTest, MissingPictureGivesTheYellowPlaceholderCutIntoFrames) {
  testing::internal::CaptureStdout();
  {
    Anim anim("gfx/absent.bmp", 4);
    // A 32x32 placeholder cut into four frames gives 8x32, so the frame centred on (100, 50)
    // covers x 96 to 103 and y 34 to 65.
    EXPECT_EQ(anim.get_w(), 8);
    EXPECT_EQ(anim.get_h(), 32);
    anim.draw(100, 50, 255);
  }
  // Read after the inner scope has closed, so output from destroying the Anim would be caught as
  // well. Building one Anim reports the failure twice.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed loading bitmap\nfailed loading bitmap\n");
  EXPECT_TRUE(colour_at(96, 34, Rgb{255, 255, 0}));
  EXPECT_TRUE(colour_at(103, 65, Rgb{255, 255, 0}));
  EXPECT_TRUE(blank(104, 50));
}

TEST_F(SpriteTest, DestroyingASpriteGivesItsRegistrationBack) {
  {
    Sprite sprite(kSheet);
    EXPECT_EQ(sprite.get_w(), 64);
    EXPECT_EQ(sprite.get_h(), 16);
    EXPECT_EQ(res->get_bmp(kSheet), sprite.get());
  }
  // The manager no longer knows the name once its sprite is gone, so the next Sprite has to get a
  // usable picture afresh.
  EXPECT_EQ(res->get_bmp(kSheet), nullptr);
  Sprite again(kSheet);
  ASSERT_NE(again.get(), nullptr);
  again.draw(0, 0);
  EXPECT_TRUE(shows(5, 5, 5, 5));
}

}  // namespace
