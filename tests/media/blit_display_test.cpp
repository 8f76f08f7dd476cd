/*
 * Checks that blit_to_backbuffer leaves the same pixels as al_draw_bitmap, and that it returns
 * false where a plain copy would not. The first test sends each placement through copied() twice,
 * once drawn and once blitted, and compares the two back buffers. The second spoils one condition
 * at a time and expects a refusal. Blender, transform and target are Allegro state that outlasts a
 * call, so a step has to put back what the next one relies on.
 */
#include "media/blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/game_display.h"
#include "support/pictures.h"

namespace {

// A picture of random colours and alphas, so that any pixel taken from the
// wrong place, any row turned over and any alpha blended shows.
testsupport::Bitmap noise_picture(int w, int h) {
  // The fixed seed repeats the same picture on each run, so a failure can be reproduced.
  std::srand(7);
  std::vector<uint32_t> pixels(size_t(w) * h);
  // rand() promises no more than 15 bits, so a second value shifted up by 16 fills the half the
  // first may leave empty.
  for (uint32_t& p : pixels) p = uint32_t(std::rand()) ^ uint32_t(std::rand()) << 16;
  testsupport::Bitmap memory = testsupport::bitmap_of(w, h, pixels);
  // A video bitmap of the current display, as the game's picture is.
  return testsupport::Bitmap(al_clone_bitmap(memory.get()));
}

// The scale goes into the transform, which also moves x and y: scale 3 at 13, 7 puts the picture's
// corner on pixel 39, 21.
struct Placement {
  const char* what;
  float scale, x, y;
  bool clipped;
};

// The back buffer after a clear and the copy: blitted, saying in blitted
// whether it was, or with blitted null drawn.
std::vector<uint32_t> copied(ALLEGRO_DISPLAY* display, ALLEGRO_BITMAP* picture, const Placement& p,
                             bool* blitted) {
  ALLEGRO_TRANSFORM t;
  al_identity_transform(&t);
  al_scale_transform(&t, p.scale, p.scale);
  al_use_transform(&t);
  if (p.clipped)
    al_set_clipping_rectangle(101, 53, 333, 222);
  else
    al_reset_clipping_rectangle();
  // Clearing keeps to the clipping rectangle, so in a clipped case the pixels outside it remain
  // from the run before.
  al_clear_to_color(al_map_rgba(9, 8, 7, 6));
  // One and zero replace the target by the source, alpha included, so drawing is a plain copy too.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
  if (blitted)
    *blitted = blit_to_backbuffer(picture, p.x, p.y);
  else
    al_draw_bitmap(picture, p.x, p.y, 0);
  std::vector<uint32_t> pixels = testsupport::all_pixels(al_get_backbuffer(display));
  al_identity_transform(&t);
  al_use_transform(&t);
  al_reset_clipping_rectangle();
  return pixels;
}

TEST(Blit, CopiesThePictureAsDrawingItWouldPixelForPixel) {
  testsupport::GameDisplay window(0);
  ASSERT_NE(window.get(), nullptr);
  ASSERT_EQ(window.samples(), 0);
  testsupport::Bitmap picture = noise_picture(200, 120);
  const Placement placements[] = {
      {"at the corner", 1, 0, 0, false},
      {"moved", 1, 37, 11, false},
      {"enlarged 3x and moved, as in full screen", 3, 13, 7, false},
      {"clipped", 2, 5, 0, true},
      {"partly off the screen", 1, 600, 300, false},
  };
  for (const Placement& p : placements) {
    bool blitted = false;
    const std::vector<uint32_t> drawn = copied(window.get(), picture.get(), p, nullptr);
    const std::vector<uint32_t> blit = copied(window.get(), picture.get(), p, &blitted);
    EXPECT_TRUE(blitted) << p.what;
    const testsupport::PictureDiff d = testsupport::compare_pictures(blit, drawn);
    EXPECT_EQ(d.pixels, 0) << p.what << ": differ by up to " << d.largest;
  }
}

TEST(Blit, LeavesToDrawingWhatABlitWouldNotCopyTheSame) {
  testsupport::GameDisplay window(0);
  ASSERT_NE(window.get(), nullptr);
  testsupport::Bitmap picture = noise_picture(64, 32);
  testsupport::Bitmap other(al_create_bitmap(100, 100));
  ALLEGRO_BITMAP* back = al_get_backbuffer(window.get());
  const std::vector<uint32_t> before = testsupport::all_pixels(back);
  ALLEGRO_TRANSFORM t;

  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
  EXPECT_FALSE(blit_to_backbuffer(picture.get(), 0, 0)) << "a blending blender";
  // Back to plain copying, so that the refusals below have their own cause and not the blender.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
  EXPECT_FALSE(blit_to_backbuffer(picture.get(), 0.5f, 0)) << "between pixels";
  al_identity_transform(&t);
  al_scale_transform(&t, 1.5f, 1.5f);
  al_use_transform(&t);
  EXPECT_FALSE(blit_to_backbuffer(picture.get(), 0, 0)) << "enlarged by 1.5";
  al_identity_transform(&t);
  al_rotate_transform(&t, 0.1f);
  al_use_transform(&t);
  EXPECT_FALSE(blit_to_backbuffer(picture.get(), 0, 0)) << "turned";
  al_identity_transform(&t);
  al_use_transform(&t);
  testsupport::Bitmap part(al_create_sub_bitmap(picture.get(), 0, 0, 10, 10));
  EXPECT_FALSE(blit_to_backbuffer(part.get(), 0, 0)) << "a sub-bitmap";
  // These flags apply to later bitmaps too, so they are put back once the memory bitmap exists.
  const int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  testsupport::Bitmap memory(al_create_bitmap(8, 8));
  al_set_new_bitmap_flags(flags);
  EXPECT_FALSE(blit_to_backbuffer(memory.get(), 0, 0)) << "a memory bitmap";
  // Compared before the target changes, so this covers the refusals above it.
  EXPECT_EQ(testsupport::compare_pictures(testsupport::all_pixels(back), before).pixels, 0)
      << "a refused blit drew something";
  al_set_target_bitmap(other.get());
  EXPECT_FALSE(blit_to_backbuffer(picture.get(), 0, 0)) << "a bitmap as the target";
  al_set_target_backbuffer(window.get());

  testsupport::GameDisplay multisampled(kDefaultSamples);
  ASSERT_NE(multisampled.get(), nullptr);
  ASSERT_GT(multisampled.samples(), 0);
  // Made after the second display, so that the clone belongs to that one and only the
  // multisampling stands in the way.
  testsupport::Bitmap its_picture = noise_picture(64, 32);
  EXPECT_FALSE(blit_to_backbuffer(its_picture.get(), 0, 0)) << "a multisampled display";
}

}  // namespace
