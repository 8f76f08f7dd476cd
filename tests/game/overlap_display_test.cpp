/*
 * Checks overlaps(), which tells whether two sprites touch in at least one pixel that is not fully
 * transparent in both. Each sprite is given as a bitmap, its box on screen and the offset of its
 * frame within the bitmap. The fixture paints small bitmaps on the test display, owns them until
 * the test ends, and can check that none was left locked.
 */
#include "game/overlap.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/allegro_env.h"

namespace {

// Sprite pictures drawn by the test: filled, empty, single dots and a sheet
// of two 32x32 frames.
class OverlapTest : public ::testing::Test {
 protected:
  // The last bitmap painted is still the drawing target, so the target moves back to the display
  // before the bitmaps are destroyed.
  ~OverlapTest() override {
    al_set_target_backbuffer(testsupport::test_display());
    for (ALLEGRO_BITMAP* bmp : made) al_destroy_bitmap(bmp);
  }

  // Leaves the new bitmap as the drawing target; dot() and sheet() rely on that to paint further
  // into it.
  ALLEGRO_BITMAP* filled(int w, int h, ALLEGRO_COLOR c) {
    ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
    made.push_back(bmp);
    al_set_target_bitmap(bmp);
    al_clear_to_color(c);
    return bmp;
  }
  ALLEGRO_BITMAP* opaque(int w, int h) { return filled(w, h, al_map_rgb(200, 40, 40)); }
  ALLEGRO_BITMAP* empty(int w, int h) { return filled(w, h, al_map_rgba(200, 40, 40, 0)); }
  // Transparent except for one opaque pixel.
  ALLEGRO_BITMAP* dot(int w, int h, int x, int y) {
    ALLEGRO_BITMAP* bmp = empty(w, h);
    al_put_pixel(x, y, al_map_rgb(255, 255, 255));
    return bmp;
  }
  // 64x32: an empty first frame, an opaque second one.
  ALLEGRO_BITMAP* sheet() {
    ALLEGRO_BITMAP* bmp = empty(64, 32);
    // Clearing respects the clipping rectangle, so only the right half turns opaque.
    al_set_clipping_rectangle(32, 0, 32, 32);
    al_clear_to_color(al_map_rgb(40, 200, 40));
    al_reset_clipping_rectangle();
    return bmp;
  }

  void expect_unlocked() {
    for (ALLEGRO_BITMAP* bmp : made) EXPECT_FALSE(al_is_bitmap_locked(bmp));
  }

  std::vector<ALLEGRO_BITMAP*> made;
};

// The right and bottom edges are exclusive: a box from 0 to 10 covers pixels 0 to 9, so one
// starting at 10 shares none with it.
TEST_F(OverlapTest, RectanglesThatOnlyShareAnEdgeAreRejectedBeforeTouchingTheBitmaps) {
  // No bitmaps at all: any lock or pixel read would crash.
  const struct {
    int x1, y1, x2, y2;
  } others[] = {{10, 0, 20, 10}, {-10, 0, 0, 10}, {0, 10, 10, 20}, {0, -10, 10, 0},
                {10, 10, 20, 20}, {50, 50, 60, 60}};
  for (const auto& b : others) {
    EXPECT_FALSE(overlaps(nullptr, 0, 0, 10, 10, 0, 0, nullptr, b.x1, b.y1, b.x2, b.y2, 0, 0))
        << b.x1 << "," << b.y1;
  }
}

TEST_F(OverlapTest, OpaqueSpritesTouchingInOneColumnOrRowOrPixelOverlap) {
  ALLEGRO_BITMAP* a = opaque(10, 10);
  ALLEGRO_BITMAP* b = opaque(10, 10);
  EXPECT_TRUE(overlaps(a, 0, 0, 10, 10, 0, 0, b, 9, 0, 19, 10, 0, 0));
  EXPECT_TRUE(overlaps(a, 0, 0, 10, 10, 0, 0, b, 0, 9, 10, 19, 0, 0));
  // Only screen pixel (0, 0) is shared, which is pixel (9, 9) of b.
  EXPECT_TRUE(overlaps(a, 0, 0, 10, 10, 0, 0, b, -9, -9, 1, 1, 0, 0));
  expect_unlocked();
}

TEST_F(OverlapTest, TransparentOverlapIsNoContact) {
  ALLEGRO_BITMAP* solid = opaque(40, 40);
  ALLEGRO_BITMAP* clear = empty(40, 40);
  EXPECT_FALSE(overlaps(solid, 0, 0, 40, 40, 0, 0, clear, 5, 5, 45, 45, 0, 0));
  EXPECT_FALSE(overlaps(clear, 0, 0, 40, 40, 0, 0, solid, 5, 5, 45, 45, 0, 0));
  expect_unlocked();

  // Only alpha 0 is transparent.
  ALLEGRO_BITMAP* faint = filled(40, 40, al_map_rgba(200, 40, 40, 1));
  // The boxes share just pixel (39, 39), so a single pixel of alpha 1 is enough for contact.
  EXPECT_TRUE(overlaps(solid, 0, 0, 40, 40, 0, 0, faint, 39, 39, 79, 79, 0, 0));
}

TEST_F(OverlapTest, SolidPixelsMustMeetAtTheSamePoint) {
  ALLEGRO_BITMAP* a = dot(10, 10, 5, 5);
  // b's dot at (2, 3) lands on (5, 5) when b is placed at (3, 2).
  ALLEGRO_BITMAP* hit = dot(10, 10, 2, 3);
  // This dot lands on (5, 6), one pixel below a's.
  ALLEGRO_BITMAP* miss = dot(10, 10, 2, 4);
  EXPECT_TRUE(overlaps(a, 0, 0, 10, 10, 0, 0, hit, 3, 2, 13, 12, 0, 0));
  EXPECT_FALSE(overlaps(a, 0, 0, 10, 10, 0, 0, miss, 3, 2, 13, 12, 0, 0));
  // The hit from above with both boxes moved by (100, 50): only their relative position counts.
  EXPECT_TRUE(overlaps(a, 100, 50, 110, 60, 0, 0, hit, 103, 52, 113, 62, 0, 0));
}

TEST_F(OverlapTest, SheetOffsetSelectsTheFrame) {
  ALLEGRO_BITMAP* frames = sheet();
  ALLEGRO_BITMAP* player = opaque(32, 32);
  EXPECT_FALSE(overlaps(frames, 0, 0, 32, 32, 0, 0, player, 16, 16, 48, 48, 0, 0));
  EXPECT_TRUE(overlaps(frames, 0, 0, 32, 32, 32, 0, player, 16, 16, 48, 48, 0, 0));
  // The same pair with the arguments swapped, so the offset must be applied to the second sprite
  // as well.
  EXPECT_FALSE(overlaps(player, 16, 16, 48, 48, 0, 0, frames, 0, 0, 32, 32, 0, 0));
  EXPECT_TRUE(overlaps(player, 16, 16, 48, 48, 0, 0, frames, 0, 0, 32, 32, 32, 0));
  expect_unlocked();
}

// Allegro can't lock a bitmap that is already locked, so passing one sheet for both sprites needs
// its own handling.
TEST_F(OverlapTest, TwoFramesOfOneSheetCanTouch) {
  ALLEGRO_BITMAP* frames = sheet();
  // The boxes share screen columns 16 to 31. With offset 32 the first sprite reads sheet columns
  // 48 to 63 and the second 32 to 47, all opaque.
  EXPECT_TRUE(overlaps(frames, 0, 0, 32, 32, 32, 0, frames, 16, 0, 48, 32, 32, 0));
  EXPECT_FALSE(overlaps(frames, 0, 0, 32, 32, 0, 0, frames, 16, 0, 48, 32, 32, 0));
  EXPECT_FALSE(al_is_bitmap_locked(frames));
}

}  // namespace
