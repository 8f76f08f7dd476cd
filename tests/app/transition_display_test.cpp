#include "app/transition.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/allegro_env.h"
#include "support/pictures.h"

namespace {

using testsupport::pixel;

constexpr int kW = 640;
constexpr int kH = 360;

ALLEGRO_BITMAP* solid(int v) {
  ALLEGRO_BITMAP* bmp = al_create_bitmap(kW, kH);
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgb(v, v, v));
  al_set_target_bitmap(target);
  return bmp;
}

// Every pixel different from its neighbours, so that a row drawn one line off
// or with the wrong opacity shows.
ALLEGRO_BITMAP* pattern(int seed, bool translucent = false) {
  ALLEGRO_BITMAP* bmp = al_create_bitmap(kW, kH);
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY);
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++)
      al_put_pixel(x, y, al_map_rgba((x * 7 + seed) % 256, (y * 5 + seed * 3) % 256, (x * y + seed) % 256,
                                     translucent ? (x + 3 * y + seed) % 256 : 255));
  al_unlock_bitmap(bmp);
  al_set_target_bitmap(target);
  return bmp;
}

struct Bitmaps {
  ~Bitmaps() {
    for (ALLEGRO_BITMAP* b : list) al_destroy_bitmap(b);
  }
  ALLEGRO_BITMAP* keep(ALLEGRO_BITMAP* b) {
    list.push_back(b);
    return b;
  }
  std::vector<ALLEGRO_BITMAP*> list;
};

// How many pixels of a and b differ; when any do, both are saved
// (transition_<name>.png) to look at.
int differing_pixels(ALLEGRO_BITMAP* a, const char* name_a, ALLEGRO_BITMAP* b, const char* name_b) {
  const testsupport::PictureDiff d = testsupport::compare_pictures(testsupport::all_pixels(a), testsupport::all_pixels(b));
  if (d.refused) ADD_FAILURE() << name_a << " or " << name_b << " could not be read back";
  const int n = d.pixels;
  if (n) {
    testsupport::save_picture(a, std::string("transition_") + name_a);
    testsupport::save_picture(b, std::string("transition_") + name_b);
  }
  return n;
}

// The opacity of row y on a step with the given top-row alpha.
int row_opacity(int alpha, int y) {
  int f = alpha - 255 * y / kH;
  return f < 0 ? 0 : (f > 255 ? 255 : f);
}

// Both ways of composing; the picture stays opaque where its rows blend (a
// saved frame of a wipe must not be see-through there).
TEST(Transition, WipesTheNewPictureInRowByRowWithAFallingOpacity) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* black = bmps.keep(solid(0));
  ALLEGRO_BITMAP* white = bmps.keep(solid(255));
  for (bool whole : {false, true}) {
    Transition t(kW, kH);
    t.set_full_compose(whole);
    t.setup(black, 16, TRANS_WIPE);
    const int rows[] = {0, 1, 21, 22, 100, 180, 270, 337, 338, 359};
    for (int step = 1; step <= 15; step++) {
      t.transfer(white);
      ASSERT_TRUE(t.isTransfering()) << "step " << step;
      ALLEGRO_BITMAP* out = t.get();
      al_lock_bitmap(out, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
      const int alpha = step * 255 / 16;
      for (int y : rows) {
        for (int x : {0, 333, kW - 1}) {
          const testsupport::Rgba c = pixel(out, x, y);
          EXPECT_NEAR(c.r, row_opacity(alpha, y), 1) << (whole ? "whole" : "reached rows") << ", step " << step
                                                     << " row " << y;
          EXPECT_EQ(c.a, 255) << (whole ? "whole" : "reached rows") << ", step " << step << " row " << y;
        }
      }
      al_unlock_bitmap(out);
      if (HasFailure()) {
        testsupport::save_picture(out, "transition_step_" + std::to_string(step));
        return;
      }
    }
    t.transfer(white);
    EXPECT_FALSE(t.isTransfering());
  }
}

TEST(Transition, FirstStepTouchesOnlyTheTopRowsAndLastStepKeepsTheBottomOld) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* black = bmps.keep(solid(0));
  ALLEGRO_BITMAP* white = bmps.keep(solid(255));
  Transition t(kW, kH);
  t.setup(black, 16, TRANS_WIPE);
  t.transfer(white);
  EXPECT_GT(pixel(t.get(), 10, 21).r, 0);
  EXPECT_EQ(pixel(t.get(), 10, 22).r, 0);
  for (int step = 2; step <= 15; step++) t.transfer(white);
  EXPECT_EQ(pixel(t.get(), 10, 0).r, 239);
  EXPECT_GT(pixel(t.get(), 10, 336).r, 0);
  EXPECT_EQ(pixel(t.get(), 10, 338).r, 0);
  EXPECT_EQ(pixel(t.get(), 10, kH - 1).r, 0);
}

// Reference: the same rows drawn one call at a time, without holding.
void compose_one_by_one(ALLEGRO_BITMAP* dst, ALLEGRO_BITMAP* old, ALLEGRO_BITMAP* src, int alpha) {
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  al_set_target_bitmap(dst);
  ALLEGRO_STATE blending;
  al_store_state(&blending, ALLEGRO_STATE_BLENDER);
  set_wipe_blender();
  al_draw_bitmap(old, 0, 0, 0);
  draw_wipe_rows(src, alpha, kW, kH);
  al_restore_state(&blending);
  al_set_target_bitmap(target);
}

TEST(Transition, HeldRowDrawingGivesTheSamePixelsAsDrawingOneByOne) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* old = bmps.keep(pattern(1));
  ALLEGRO_BITMAP* src = bmps.keep(pattern(90));
  ALLEGRO_BITMAP* ref = bmps.keep(al_create_bitmap(kW, kH));
  Transition t(kW, kH);
  // A long wipe reaches full opacity at the top while the bottom is untouched,
  // so copied, blended and kept rows all occur.
  t.setup(old, 4, TRANS_WIPE);
  for (int step = 1; step <= 3; step++) {
    t.transfer(src);
    compose_one_by_one(ref, old, src, step * 255 / 4);
    const int differing = differing_pixels(t.get(), "held", ref, "one_by_one");
    EXPECT_EQ(differing, 0) << "step " << step;
    if (differing) return;
  }
}

// A step after the first draws only the rows the wipe has reached, in strips
// of one opacity: the same pixels as composing every step whole, also while
// the new picture changes from step to step as a running game's does.
TEST(Transition, KeptRowsGiveTheSamePixelsAsComposingEveryStepWhole) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* old = bmps.keep(pattern(1));
  ALLEGRO_BITMAP* news[] = {bmps.keep(pattern(90)), bmps.keep(pattern(97)), bmps.keep(pattern(130))};
  for (int duration : {4, 16}) {
    Transition kept(kW, kH), whole(kW, kH);
    whole.set_full_compose(true);
    kept.setup(old, duration, TRANS_WIPE);
    whole.setup(old, duration, TRANS_WIPE);
    for (int step = 1; step < duration; step++) {
      ALLEGRO_BITMAP* src = news[step % 3];
      kept.transfer(src);
      whole.transfer(src);
      ASSERT_TRUE(kept.isTransfering() && whole.isTransfering());
      const int differing = differing_pixels(kept.get(), "kept", whole.get(), "whole");
      EXPECT_EQ(differing, 0) << duration << "-step wipe, step " << step;
      if (differing) return;
    }
  }
}

// A step is composed only when its picture is wanted: steps that no frame
// showed, skipped in any pattern, leave the same pixels as composing every
// step, with the new picture changing from step to step.
TEST(Transition, StepsComposedOnlyWhenWantedGiveTheSamePixelsAsEveryStepComposed) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* old = bmps.keep(pattern(1));
  ALLEGRO_BITMAP* news[] = {bmps.keep(pattern(90)), bmps.keep(pattern(97)), bmps.keep(pattern(130))};
  struct Case {
    const char* name;
    int every;      // the picture wanted every this many steps
    bool whole;     // every composition draws the whole picture
  } cases[] = {{"every second step", 2, false}, {"every fifth step", 5, false}, {"every third, whole", 3, true}};
  for (const Case& c : cases) {
    Transition lazy(kW, kH), eager(kW, kH);
    lazy.set_full_compose(c.whole);
    lazy.setup(old, 16, TRANS_WIPE);
    eager.setup(old, 16, TRANS_WIPE);
    for (int step = 1; step < 16; step++) {
      ALLEGRO_BITMAP* src = news[step % 3];
      lazy.transfer(src);
      eager.transfer(src);
      eager.compose();
      if (step % c.every != 0) continue;
      const int differing = differing_pixels(lazy.get(), "lazy", eager.get(), "eager");
      EXPECT_EQ(differing, 0) << c.name << ", step " << step;
      if (differing) return;
    }
  }
}

// The quick way keeps each row's transparency in the old picture between
// steps; composing whole from the middle of a wipe on (a full redraw asked
// for) must not see it.
TEST(Transition, SwitchingToWholeCompositionMidWipeGivesTheSamePixels) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* old = bmps.keep(pattern(1));
  ALLEGRO_BITMAP* src = bmps.keep(pattern(90));
  Transition switched(kW, kH), whole(kW, kH);
  whole.set_full_compose(true);
  switched.setup(old, 16, TRANS_WIPE);
  whole.setup(old, 16, TRANS_WIPE);
  for (int step = 1; step < 16; step++) {
    switched.set_full_compose(step > 7);
    switched.transfer(src);
    whole.transfer(src);
    const int differing = differing_pixels(switched.get(), "switched", whole.get(), "whole");
    EXPECT_EQ(differing, 0) << "step " << step;
    if (differing) return;
  }
}

TEST(Transition, PicturesExistExactlyWhileItRuns) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* src = bmps.keep(solid(128));
  struct Case {
    int duration;
    int transfers_while_running;
  } cases[] = {{1, 0}, {2, 1}, {16, 15}};
  for (const Case& c : cases) {
    Transition t(kW, kH);
    EXPECT_FALSE(t.isTransfering());
    EXPECT_EQ(t.get(), nullptr);
    t.setup(src, c.duration, TRANS_WIPE);
    for (int i = 0; i < c.transfers_while_running; i++) {
      EXPECT_TRUE(t.isTransfering()) << "duration " << c.duration << ", transfer " << i;
      t.transfer(src);
    }
    EXPECT_TRUE(t.isTransfering()) << "duration " << c.duration;
    EXPECT_NE(t.get(), nullptr);
    t.transfer(src);
    EXPECT_FALSE(t.isTransfering()) << "duration " << c.duration;
    EXPECT_EQ(t.get(), nullptr);
  }
}

TEST(Transition, DurationZeroOrLessStopsARunningTransitionAndIsIgnoredWhenIdle) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* src = bmps.keep(solid(128));
  for (int stop : {0, -5}) {
    Transition t(kW, kH);
    t.setup(src, stop, TRANS_WIPE);
    EXPECT_FALSE(t.isTransfering());
    EXPECT_EQ(t.get(), nullptr);
    t.setup(src, 16, TRANS_WIPE);
    t.transfer(src);
    t.setup(src, stop, TRANS_WIPE);
    EXPECT_FALSE(t.isTransfering());
    EXPECT_EQ(t.get(), nullptr);
  }
}

// Counts the blocks Allegro holds through its memory interface; a bitmap is a
// handful of them.
long live_blocks = 0;
void* count_malloc(size_t n, int, const char*, const char*) {
  live_blocks++;
  return std::malloc(n);
}
void count_free(void* p, int, const char*, const char*) {
  if (p) live_blocks--;
  std::free(p);
}
void* count_realloc(void* p, size_t n, int, const char*, const char*) {
  if (!p) live_blocks++;
  return std::realloc(p, n);
}
void* count_calloc(size_t count, size_t n, int, const char*, const char*) {
  live_blocks++;
  return std::calloc(count, n);
}

TEST(Transition, RestartingWhileRunningStartsOverFromTheNewPictureAndKeepsTwoPictures) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* first = bmps.keep(solid(50));
  ALLEGRO_BITMAP* second = bmps.keep(solid(100));
  ALLEGRO_BITMAP* incoming = bmps.keep(solid(200));
  Transition t(kW, kH);
  ALLEGRO_MEMORY_INTERFACE counting = {count_malloc, count_free, count_realloc, count_calloc};
  al_set_memory_interface(&counting);
  const long before = live_blocks;
  long after_start = 0, after_first_restart = 0;
  for (int restart = 0; restart < 6; restart++) {
    t.setup(first, 16, TRANS_WIPE);
    if (restart == 0) after_start = live_blocks;
    for (int i = 0; i < 5; i++) t.transfer(incoming);
    t.setup(second, 16, TRANS_WIPE);
    if (restart == 1) after_first_restart = live_blocks;
  }
  long after_last_restart = live_blocks;
  al_set_memory_interface(nullptr);
  // Equal counts prove nothing unless the count saw the pictures being made.
  EXPECT_GT(after_start, before) << "starting the transition allocated nothing through the counted interface";
  EXPECT_EQ(after_last_restart, after_first_restart) << "pictures pile up on restart";

  // The count starts again and the old picture is the second source.
  for (int i = 0; i < 15; i++) {
    ASSERT_TRUE(t.isTransfering()) << i;
    t.transfer(incoming);
  }
  EXPECT_EQ(pixel(t.get(), 5, kH - 1).r, 100);
  EXPECT_EQ(pixel(t.get(), 5, 0).r, 100 + (200 - 100) * 239 / 255);
  t.transfer(incoming);
  EXPECT_FALSE(t.isTransfering());
}

// A restart keeps the running wipe's pictures: what it shows must be what a
// wipe started afresh shows, also where the pictures are not opaque.
TEST(Transition, ARestartShowsWhatAFreshStartShows) {
  Bitmaps bmps;
  ALLEGRO_BITMAP* first = bmps.keep(pattern(1, true));
  ALLEGRO_BITMAP* second = bmps.keep(pattern(50, true));
  ALLEGRO_BITMAP* incoming = bmps.keep(pattern(90, true));
  Transition restarted(kW, kH), fresh(kW, kH);
  restarted.setup(first, 16, TRANS_WIPE);
  for (int i = 0; i < 5; i++) restarted.transfer(incoming);
  ASSERT_NE(restarted.get(), nullptr);
  restarted.setup(second, 16, TRANS_WIPE);
  fresh.setup(second, 16, TRANS_WIPE);
  for (int step = 1; step < 16; step++) {
    restarted.transfer(incoming);
    fresh.transfer(incoming);
    const int differing = differing_pixels(restarted.get(), "restarted", fresh.get(), "fresh");
    EXPECT_EQ(differing, 0) << "step " << step;
    if (differing) return;
  }
}

}  // namespace
