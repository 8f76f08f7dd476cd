#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "menu_fixture.h"
#include "support/pictures.h"

using BackgroundTest = MenuTest;

namespace {

// A menu that draws nothing but the shared background.
class BareMenu : public RootMenu {
 public:
  explicit BareMenu(IPartSystem* ps) : RootMenu(ps, 0, 0, 10, 10, "bare") {}
  void draw(long) override { draw_background(); }
};

struct Rgb {
  int r, g, b;
};

// Every pixel of bmp as it looks drawn over black.
std::vector<Rgb> over_black(ALLEGRO_BITMAP* bmp) {
  const int w = al_get_bitmap_width(bmp), h = al_get_bitmap_height(bmp);
  std::vector<Rgb> out;
  al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      testsupport::Rgba c = testsupport::pixel(bmp, x, y);
      out.push_back(Rgb{c.r * c.a / 255, c.g * c.a / 255, c.b * c.a / 255});
    }
  al_unlock_bitmap(bmp);
  return out;
}

}  // namespace

// A screen size that is no multiple of twice the tile (96 x 96) in either direction.
TEST_F(BackgroundTest, MirroredTilesCoverAScreenOfAnySize) {
  for (const auto& size : {std::pair<int, int>{640, 360}, std::pair<int, int>{701, 457}}) {
    const int sw = size.first, sh = size.second;
    SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh));
    settings.set_screensize(sw, sh);
    BareMenu menu(psys.get());
    ALLEGRO_BITMAP* tile = ResourceManager::resMan->get_bmp("gfx/menu/web.bmp");
    const int tw = al_get_bitmap_width(tile), th = al_get_bitmap_height(tile);
    ASSERT_EQ(tw, 96);
    ASSERT_EQ(th, 96);
    const std::vector<Rgb> tile_px = over_black(tile);
    // The shipped tile is mostly see-through: its magenta turned transparent.
    al_lock_bitmap(tile, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
    int clear = 0;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) clear += testsupport::pixel(tile, x, y).a == 0;
    al_unlock_bitmap(tile);
    ASSERT_GT(clear, tw * th / 4);

    // Whatever the picture held before shows nowhere, not even through the
    // see-through parts of the tile.
    ALLEGRO_BITMAP* screen = al_create_bitmap(sw, sh);
    al_set_target_bitmap(screen);
    al_clear_to_color(al_map_rgb(255, 255, 255));
    menu.draw(0);
    const std::vector<Rgb> shown = over_black(screen);

    int wrong = 0;
    for (int y = 0; y < sh; ++y) {
      int ty = y % (2 * th);
      if (ty >= th) ty = 2 * th - 1 - ty;
      for (int x = 0; x < sw; ++x) {
        int tx = x % (2 * tw);
        if (tx >= tw) tx = 2 * tw - 1 - tx;
        const Rgb& want = tile_px[size_t(ty) * tw + tx];
        const Rgb& got = shown[size_t(y) * sw + x];
        if (std::abs(want.r - got.r) > 2 || std::abs(want.g - got.g) > 2 || std::abs(want.b - got.b) > 2) ++wrong;
      }
    }
    if (wrong) testsupport::save_picture(screen, "background_" + std::to_string(sw));
    EXPECT_EQ(wrong, 0);
    al_set_target_bitmap(picture);
    al_destroy_bitmap(screen);
  }
}

TEST_F(BackgroundTest, HeldTilesGiveTheSamePixelsAsOneDrawPerTile) {
  BareMenu menu(psys.get());  // registers the tile
  ALLEGRO_BITMAP* tile = ResourceManager::resMan->get_bmp("gfx/menu/web.bmp");
  ASSERT_NE(tile, nullptr);
  // Over a coloured picture, so that the tile's see-through parts count too.
  const ALLEGRO_COLOR under = al_map_rgb(70, 20, 120);
  al_clear_to_color(under);
  const std::vector<uint32_t> background = testsupport::all_pixels(picture);
  al_hold_bitmap_drawing(true);
  draw_mirrored_tiles(tile, 640, 360);
  al_hold_bitmap_drawing(false);
  const std::vector<uint32_t> held = testsupport::all_pixels(picture);
  al_clear_to_color(under);
  draw_mirrored_tiles(tile, 640, 360);
  const std::vector<uint32_t> single = testsupport::all_pixels(picture);

  const testsupport::PictureDiff diff = testsupport::compare_pictures(held, single);
  EXPECT_EQ(diff.pixels, 0) << "largest difference " << diff.largest;
  EXPECT_GT(testsupport::compare_pictures(background, single).pixels, 10000) << "the tiles were drawn";
  if (HasFailure()) testsupport::save_picture(picture, "background_one_by_one");
}

// The background is painted once and copied from then on: the copy must give
// the pixels painting gives, with the blender the Application draws menus
// with, within a clip as the kept picture repaints, and after the blender
// changed.
TEST_F(BackgroundTest, KeptBackgroundGivesThePixelsOfPaintingIt) {
  BareMenu menu(psys.get());
  ALLEGRO_BITMAP* tile = ResourceManager::resMan->get_bmp("gfx/menu/web.bmp");
  ASSERT_NE(tile, nullptr);
  struct Case {
    const char* what;
    int op, src, dst;  // the colour blender; alpha is combined as "over"
    bool clipped;
  };
  const Case cases[] = {
      {"the game's blender", ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA, false},
      {"clipped", ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA, true},
      {"a blender that leaves the tiles out", ALLEGRO_ADD, ALLEGRO_ZERO, ALLEGRO_ONE, false},
      {"the game's blender again", ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA, true},
  };
  for (const Case& c : cases) {
    al_set_separate_blender(c.op, c.src, c.dst, ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    // What lies under shows outside the clip only.
    al_clear_to_color(al_map_rgb(70, 20, 120));
    if (c.clipped) al_set_clipping_rectangle(101, 37, 250, 180);
    menu.draw(0);
    const std::vector<uint32_t> kept = testsupport::all_pixels(picture);
    al_reset_clipping_rectangle();
    al_clear_to_color(al_map_rgb(70, 20, 120));
    if (c.clipped) al_set_clipping_rectangle(101, 37, 250, 180);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    draw_mirrored_tiles(tile, 640, 360);
    const std::vector<uint32_t> painted = testsupport::all_pixels(picture);
    al_reset_clipping_rectangle();
    const testsupport::PictureDiff d = testsupport::compare_pictures(kept, painted);
    EXPECT_EQ(d.pixels, 0) << c.what << ": differ by up to " << d.largest;
    // The blender is the caller's again.
    int op, src, dst, aop, asrc, adst;
    al_get_separate_blender(&op, &src, &dst, &aop, &asrc, &adst);
    EXPECT_TRUE(op == c.op && src == c.src && dst == c.dst && asrc == ALLEGRO_ONE && adst == ALLEGRO_INVERSE_ALPHA)
        << c.what;
  }
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
}
