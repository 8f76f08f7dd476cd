#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/glow.h"
#include "gui_fixture.h"
#include "support/fake_joysticks.h"
#include "support/game_display.h"
#include "util/misc.h"

using testsupport::pixel;
using PushButtonTest = GuiTest;

namespace {

// Distance of (px, py) from the outline of a w x h rounded rectangle with
// corner radius 16 and its top-left corner at the origin.
double distance_to_outline(double w, double h, double px, double py) {
  const double cx = std::clamp(px, 16.0, w - 16), cy = std::clamp(py, 16.0, h - 16);
  if (cx == px || cy == py) {
    // Beside a straight edge: the nearest of the four edges.
    const double dx = std::min(std::abs(px), std::abs(px - w)), dy = std::min(std::abs(py), std::abs(py - h));
    if (cx == px && cy == py) return std::min(dx, dy);
    return cx == px ? dy : dx;
  }
  return std::abs(std::hypot(px - cx, py - cy) - 16);
}

// The fraction of the outline nearest to (px, py), found by sampling.
double nearest_fraction(IButton* b, double px, double py) {
  double best = 0, best_d = 1e9;
  for (int k = 0; k < 2000; ++k) {
    double ox, oy;
    IButton::ol_to_coords(b, k / 2000.0, ox, oy);
    const double d = std::hypot(ox - px, oy - py);
    if (d < best_d) {
      best_d = d;
      best = k / 2000.0;
    }
  }
  return best;
}

}  // namespace

TEST_F(PushButtonTest, OutlinePathMapsFractionsToTheRoundedRectangle) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  IButton* wide = panel.add_button(psys.get(), 0, 0, 140, 35, "", 1);
  IButton* square = panel.add_button(psys.get(), 0, 0, 64, 64, "", 2);
  const double p_wide = 222 + 32 * M_PI;
  const struct {
    IButton* b;
    double f, x, y;
  } cases[] = {
      {wide, 0, 16, 0},
      {wide, 1, 16, 0},
      {wide, 0.25, 16 + p_wide / 4, 0},
      {wide, 0.5, 124, 35},
      {wide, 0.75, 124 - (p_wide * 0.75 - 108 - 8 * M_PI - 3 - 8 * M_PI), 35},
      // Half-way round the top-right corner: 45 degrees about (124, 16).
      {wide, (108 + 4 * M_PI) / p_wide, 124 + 16 * M_SQRT1_2, 16 - 16 * M_SQRT1_2},
      {square, 0.25, 64, 16},
      {square, 0.5, 48, 64},
      {square, 0.75, 0, 48},
      {square, 1, 16, 0},
  };
  EXPECT_NEAR(cases[2].x, 96.63, 0.01);
  EXPECT_NEAR(cases[4].x, 43.37, 0.01);
  for (const auto& c : cases) {
    double ox = -1, oy = -1;
    IButton::ol_to_coords(c.b, c.f, ox, oy);
    EXPECT_NEAR(ox, c.x, 1e-9) << c.b->get_w() << "x" << c.b->get_h() << " at f = " << c.f;
    EXPECT_NEAR(oy, c.y, 1e-9) << c.b->get_w() << "x" << c.b->get_h() << " at f = " << c.f;
  }
}

TEST_F(PushButtonTest, OutlinePathRunsClockwiseWithoutGaps) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  for (IButton* b : {panel.add_button(psys.get(), 0, 0, 140, 35, "", 1),
                     panel.add_button(psys.get(), 0, 0, 207, 35, "", 2),
                     panel.add_button(psys.get(), 0, 0, 64, 64, "", 3)}) {
    const double perimeter = 2 * (b->get_w() - 32) + 2 * (b->get_h() - 32) + 32 * M_PI;
    double px, py;
    IButton::ol_to_coords(b, 0, px, py);
    for (int k = 1; k <= 1000; ++k) {
      double ox, oy;
      IButton::ol_to_coords(b, k / 1000.0, ox, oy);
      EXPECT_LT(distance_to_outline(b->get_w(), b->get_h(), ox, oy), 1e-9) << "f = " << k / 1000.0;
      // Equal fractions cover equal lengths: a chord is at most the arc.
      const double step = std::hypot(ox - px, oy - py);
      EXPECT_LE(step, perimeter / 1000 + 1e-9);
      EXPECT_GT(step, perimeter / 1000 * 0.99);
      px = ox;
      py = oy;
    }
    // Clockwise on screen: from the start it runs right along the top edge,
    // and just before half-way it is on the bottom half.
    double ox, oy;
    IButton::ol_to_coords(b, 0.01, ox, oy);
    EXPECT_GT(ox, 16);
    EXPECT_EQ(oy, 0);
    IButton::ol_to_coords(b, 0.49, ox, oy);
    EXPECT_GT(oy, b->get_h() / 2.0);
  }
}

TEST_F(PushButtonTest, NavigationTriesUpLeftRightDownAndStopsAtAMissingNeighbour) {
  const struct {
    std::vector<int> keys;
    bool without_up;
    const char* focus;
  } cases[] = {
      {{ALLEGRO_KEY_DOWN, ALLEGRO_KEY_UP, ALLEGRO_KEY_LEFT}, false, "up"},
      {{ALLEGRO_KEY_DOWN, ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_LEFT}, false, "left"},
      {{ALLEGRO_KEY_DOWN, ALLEGRO_KEY_RIGHT}, false, "right"},
      {{ALLEGRO_KEY_DOWN}, false, "down"},
      {{ALLEGRO_KEY_PAD_8}, false, "up"},  // the alternative Up key
      {{ALLEGRO_KEY_UP, ALLEGRO_KEY_DOWN}, true, "centre"},
      {{ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_LEFT}, false, "centre"},
  };
  for (const auto& c : cases) {
    Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
    IButton* up = panel.add_button(psys.get(), 100, 0, 60, 35, "up", 1);
    IButton* left = panel.add_button(psys.get(), 0, 50, 60, 35, "left", 2);
    IButton* right = panel.add_button(psys.get(), 200, 50, 60, 35, "right", 3);
    IButton* down = panel.add_button(psys.get(), 100, 100, 60, 35, "down", 4);
    IButton* centre = panel.add_button(psys.get(), 100, 50, 60, 35, "centre", 5);
    panel.set_adjacent_buttons(centre, c.without_up ? nullptr : up, left, right, down);
    settle(panel);
    for (int k : c.keys) key_down(k);
    EXPECT_EQ(run_tick(panel), 0) << c.focus;
    EXPECT_STREQ(panel.get_used_but()->get_label(), c.focus);
    EXPECT_EQ(panel.get_used_but()->is_focused(), true);
    EXPECT_EQ(centre->is_focused(), panel.get_used_but() == centre);
    for (int k : c.keys) key_up(k);
  }
}

TEST_F(PushButtonTest, AnyFreshInputActivatesEvenADisabledButton) {
  testsupport::FakeJoysticks fake;
  JoystickDevices::install(&fake);
  ALLEGRO_JOYSTICK* pad = fake.plug();
  am.manage_joysticks();
  ASSERT_EQ(am.get_num_joys(), 1);

  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  IButton* b = panel.add_button(psys.get(), 10, 10, 100, 35, "go", 9);
  b->disable();
  settle(panel);
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_ENTER), 9);
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_SPACE), 9) << "an unbound key";
  joy_event(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, pad, 11));
  EXPECT_EQ(run_tick(panel), 9) << "an unbound joystick button";
  joy_event(testsupport::joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, pad, 11));
  EXPECT_EQ(run_tick(panel), 0);
  EXPECT_EQ(run_tick(panel), 0) << "nothing held";
}

TEST_F(PushButtonTest, HeldDirectionMovesOnceThenActivatesTheNewButton) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  IButton* lower = panel.add_button(psys.get(), 0, 50, 60, 35, "lower", 2);
  IButton* upper = panel.add_button(psys.get(), 0, 0, 60, 35, "upper", 1);
  panel.set_adjacent_buttons(upper, nullptr, nullptr, nullptr, lower);
  panel.set_adjacent_buttons(lower, upper, nullptr, nullptr, nullptr);
  settle(panel);
  key_down(ALLEGRO_KEY_DOWN);
  EXPECT_EQ(run_tick(panel), 0);
  EXPECT_EQ(panel.get_used_but(), lower);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(run_tick(panel), 0);
  EXPECT_EQ(run_tick(panel), 2) << "a held input that is no fresh direction activates";
  EXPECT_EQ(panel.get_used_but(), lower);
}

TEST_F(PushButtonTest, ParticlesRingTheFocusedButtonAndTurnClockwise) {
  Interactive panel(psys.get(), 20, 30, 600, 300, "menu");
  IButton* b = panel.add_button(psys.get(), 100, 100, 140, 35, "go", 1);
  srand(3);
  for (int i = 0; i < 300; ++i) run_tick(panel);
  const int n = psys->get_part_count();
  ASSERT_EQ(n, 200);
  std::vector<double> before(n);
  int near_outline = 0;
  for (int i = 0; i < n; ++i) {
    // Targets are in panel coordinates, like the particles.
    const double px = psys->get_part_x(i) - 100, py = psys->get_part_y(i) - 100;
    if (distance_to_outline(140, 35, px, py) < 8) ++near_outline;
    before[i] = nearest_fraction(b, px, py);
  }
  EXPECT_GE(near_outline, 190) << "of " << n;
  // 50 ticks turn the targets by 50 of 200 slots.
  for (int i = 0; i < 50; ++i) run_tick(panel);
  std::vector<double> advance(n);
  for (int i = 0; i < n; ++i) {
    const double after = nearest_fraction(b, psys->get_part_x(i) - 100, psys->get_part_y(i) - 100);
    advance[i] = std::fmod(after - before[i] + 1.5, 1.0) - 0.5;
  }
  std::nth_element(advance.begin(), advance.begin() + n / 2, advance.end());
  EXPECT_NEAR(advance[n / 2], 0.25, 0.03);
}

TEST_F(PushButtonTest, ButtonOfALowerPanelLeavesTheParticlesAlone) {
  Interactive lower(psys.get(), 0, 0, 640, 360, "lower");
  lower.add_button(psys.get(), 100, 100, 140, 35, "go", 1);
  fill_pool();
  Interactive top(psys.get(), 0, 0, 640, 360, "dialog");
  std::vector<double> xs;
  for (int i = 0; i < 200; ++i) xs.push_back(psys->get_part_x(i));
  for (int i = 0; i < 30; ++i) run_tick(lower);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(psys->get_part_x(i), xs[i]) << "particle " << i;
}

// The pool gathered around a focused 140x35 button at (200, 150).
class GlowTest : public GuiTest {
 protected:
  GlowTest() : panel(psys.get(), 0, 0, 640, 360, "menu") {
    button = panel.add_button(psys.get(), 200, 150, 140, 35, "", 1);
    srand(9);
    for (int i = 0; i < 200; ++i) run_tick(panel);
  }
  // Grey pixels (the glow adds white) on black around the button, outside
  // its face and its white frame.
  int glow_pixels() {
    auto grey = [](const testsupport::Rgba& p) { return p.r > 0 && p.r == p.g && p.g == p.b; };
    return count_pixels(picture, 150, 100, 390, 235, grey) - count_pixels(picture, 198, 148, 342, 188, grey);
  }
  // target cleared, then draw's glow over it under the additive blender.
  std::vector<uint32_t> glow_pixels_of(ALLEGRO_BITMAP* target, IPartSystem* ps, void (*draw)(IPartSystem*, int, int)) {
    al_set_target_bitmap(target);
    al_clear_to_color(al_map_rgb(30, 60, 90));
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_ONE);
    draw(ps, 0, 0);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
    return all_pixels(target);
  }
  Interactive panel;
  IButton* button;
};

TEST_F(GlowTest, FocusedButtonOfTheTopPanelGlowsAroundItsParticles) {
  panel.draw(0);
  // The first stamp of particle i: size 6, its corner 20 pixels out in
  // direction 1440 i / n; its middle pixel gets about 20 of white.
  int lit = 0, probed = 0;
  for (int i = 0; i < 200; i += 10) {
    const int phi = 1440 * i / 200;
    const int sx = int(psys->get_part_x(i) + lengthdir_x(20, phi)) + 3;
    const int sy = int(psys->get_part_y(i) + lengthdir_y(20, phi)) + 3;
    if (sx >= 196 && sx < 344 && sy >= 146 && sy < 189) continue;  // on the face
    ++probed;
    const testsupport::Rgba p = pixel(picture, sx, sy);
    if (p.r >= 10 && p.r == p.g && p.g == p.b) ++lit;
  }
  EXPECT_GT(probed, 5);
  EXPECT_EQ(lit, probed);
  EXPECT_GT(glow_pixels(), 500);
  if (HasFailure()) testsupport::save_picture(picture, "glow_top_panel");
}

TEST_F(GlowTest, SameButtonUnderANewPanelDrawsNoGlow) {
  Interactive dialog(psys.get(), 0, 0, 100, 100, "dialog");
  panel.draw(0);
  EXPECT_EQ(glow_pixels(), 0);
  // The face and its hairline frame are still drawn: 200/0/55 at alpha 120,
  // and the frame's white at alpha 100 over it, on one of the rows by the top.
  const testsupport::Rgba face = pixel(picture, 270, 170);
  EXPECT_EQ(face.r, 94);
  EXPECT_EQ(face.g, 0);
  EXPECT_EQ(face.b, 26);
  EXPECT_EQ(count_pixels(picture, 270, 148, 271, 153,
                         [](const testsupport::Rgba& p) {
                           return std::abs(p.r - 157) <= 2 && std::abs(p.g - 100) <= 2 && std::abs(p.b - 116) <= 2;
                         }),
            1);
  if (HasFailure()) testsupport::save_picture(picture, "glow_lower_panel");
}

TEST_F(GlowTest, GlowLeavesTheBlenderItFoundBehind) {
  struct Blender {
    int op, src, dst, aop, asrc, adst;
  };
  const Blender cases[] = {
      // The game's blender, and the one the Application draws its picture with.
      {ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA, ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA},
      {ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA, ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA},
      {ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO, ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO},
  };
  for (const Blender& before : cases) {
    for (bool empty_pool : {false, true}) {
      IPartSystem empty;
      Interactive top(empty_pool ? &empty : psys.get(), 0, 0, 640, 360, "top");
      top.add_button(empty_pool ? &empty : psys.get(), 10, 10, 140, 35, "x", 1);
      al_set_separate_blender(before.op, before.src, before.dst, before.aop, before.asrc, before.adst);
      top.draw(0);
      Blender after;
      al_get_separate_blender(&after.op, &after.src, &after.dst, &after.aop, &after.asrc, &after.adst);
      EXPECT_EQ(after.op, before.op) << "empty pool " << empty_pool << ", alpha source " << before.asrc;
      EXPECT_EQ(after.src, before.src);
      EXPECT_EQ(after.dst, before.dst);
      EXPECT_EQ(after.aop, before.aop);
      EXPECT_EQ(after.asrc, before.asrc);
      EXPECT_EQ(after.adst, before.adst);
    }
  }
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
}

// The glow added up as one layer against one scaled draw per stamp, frame
// after frame of the ring turning: where the main menu draws it (the
// picture), scaled and moved, clipped as a kept picture is, and on the
// game's 4-sample display, where the quit dialog draws it. A pixel centre
// that falls on a texel's or a stamp's edge may round the other way, by a
// level or two; on the multisampled display a stamp's edge pixel also gets
// the whole stamp or none of it, where drawn the stamp would cover some of
// its samples.
class GlowLayerTest : public GlowTest {
 protected:
  struct Case {
    const char* where;
    float scale, dx, dy;
    int clip_x, clip_y, clip_w, clip_h;  // clip_w 0: no clipping
    double most_differing;               // of the pixels the glow changes
    int largest;
    // Every particle pulled onto one spot: some 28 stamps overlap, and in
    // some fifty pixels a channel's sum passes full (without the stop at
    // full those pixels come out wrong by up to 225).
    bool crowded;
  };

  // Compares the two over ten frames on target, with the particles of ps:
  // the fixture's pool, or one made for another display that then follows
  // the fixture's pool particle for particle.
  void check_layer_against_stamps(const Case& c, ALLEGRO_BITMAP* target, IPartSystem* ps) {
    SCOPED_TRACE(c.where);
    al_set_target_bitmap(target);
    ALLEGRO_TRANSFORM t;
    al_identity_transform(&t);
    al_scale_transform(&t, c.scale, c.scale);
    al_translate_transform(&t, c.dx, c.dy);
    al_use_transform(&t);
    if (c.clip_w) al_set_clipping_rectangle(c.clip_x, c.clip_y, c.clip_w, c.clip_h);
    int glowing = 0, differing = 0, largest = 0;
    for (int frame = 0; frame < 10; frame++) {
      run_tick(panel);
      if (ps != psys.get()) {
        while (ps->get_part_count() < psys->get_part_count()) ps->update();
        for (int i = 0; i < psys->get_part_count(); ++i) ps->set_part(i, psys->get_part_x(i), psys->get_part_y(i), 0, 0);
      }
      if (c.crowded) {
        for (int step = 0; step < 60; step++)
          for (int i = 0; i < ps->get_part_count(); ++i) ps->set_part(i, 150, 120, 0, 0);
      }
      const std::vector<uint32_t> layer = glow_pixels_of(target, ps, draw_glow);
      const std::vector<uint32_t> stamps = glow_pixels_of(target, ps, draw_glow_one_by_one);
      al_clear_to_color(al_map_rgb(30, 60, 90));
      const std::vector<uint32_t> bare = all_pixels(target);
      const PictureDiff glow = compare_pictures(stamps, bare);
      const PictureDiff diff = compare_pictures(layer, stamps);
      if (glow.refused || diff.refused) {
        ADD_FAILURE() << "frame " << frame << ": a picture of the glow could not be read back";
        continue;
      }
      glowing += glow.pixels;
      differing += diff.pixels;
      largest = std::max(largest, diff.largest);
      if (c.clip_w) {
        int outside = 0;
        const int w = al_get_bitmap_width(target);
        for (size_t i = 0; i < layer.size(); i++) {
          const int x = int(i % w), y = int(i / w);
          const bool in = x >= c.clip_x && x < c.clip_x + c.clip_w && y >= c.clip_y && y < c.clip_y + c.clip_h;
          if (!in && layer[i] != bare[i]) outside++;
        }
        EXPECT_EQ(outside, 0) << "frame " << frame << ": pixels outside the clipping rectangle changed";
      }
    }
    std::printf("%s: %d of %d pixels differ, by up to %d\n", c.where, differing, glowing, largest);
    EXPECT_GT(glowing, 10 * 200) << "the glow was drawn";
    EXPECT_LE(differing, c.most_differing * glowing);
    EXPECT_LE(largest, c.largest);
    const ALLEGRO_TRANSFORM* after = al_get_current_transform();
    EXPECT_EQ(std::memcmp(after, &t, sizeof t), 0) << "the transform was not left as found";
    al_set_clipping_rectangle(0, 0, al_get_bitmap_width(target), al_get_bitmap_height(target));
    al_identity_transform(&t);
    al_use_transform(&t);
    al_set_target_bitmap(picture);
  }
};

TEST_F(GlowLayerTest, OnThePictureMatchesStampsDrawnOneByOne) {
  const Case cases[] = {
      {"the picture", 1, 0, 0, 0, 0, 0, 0, 0.01, 2, false},
      {"the picture, scaled and moved", 2, -250, -200, 0, 0, 0, 0, 0.01, 2, false},
      {"the picture, clipped", 1, 0, 0, 250, 120, 60, 50, 0.01, 2, false},
      // Some of its pixels lie on the edges of all the piled stamps at once:
      // over thirteen phases of the ring they differed by up to 2, at this
      // one by 3.
      {"the particles crowded", 1, 0, 0, 0, 0, 0, 0, 0.01, 3, true},
  };
  for (const Case& c : cases) check_layer_against_stamps(c, picture, psys.get());
}

// Apart from the cases above, so that a machine without multisampling skips
// this one alone.
TEST_F(GlowLayerTest, OnTheFourSampleDisplayMatchesStampsDrawnOneByOne) {
  testsupport::GameDisplay display(4);
  ASSERT_NE(display.get(), nullptr);
  if (display.samples() < 2) GTEST_SKIP() << "no multisampled display here";
  // A pool whose disc was made while that display is current.
  IPartSystem own;
  check_layer_against_stamps({"the 4-sample display", 1, 0, 0, 0, 0, 0, 0, 0.02, 4, false},
                             al_get_backbuffer(display.get()), &own);
}

TEST_F(PushButtonTest, DisabledButtonDrawsItsLabelInGrey) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  IButton* on = panel.add_button(psys.get(), 10, 10, 140, 35, "Joystick", 1);
  IButton* off = panel.add_button(psys.get(), 10, 60, 140, 35, "Joystick", 2);
  off->disable();
  panel.set_used_but(on);
  Interactive top(psys.get(), 0, 0, 10, 10, "no glow");
  panel.draw(0);
  auto exactly = [](int r, int g, int b) {
    return [=](const testsupport::Rgba& p) { return p.r == r && p.g == g && p.b == b; };
  };
  EXPECT_GT(count_pixels(picture, 10, 10, 150, 45, exactly(0, 0, 0)), 10);
  EXPECT_EQ(count_pixels(picture, 10, 10, 150, 45, exactly(180, 180, 180)), 0);
  EXPECT_GT(count_pixels(picture, 10, 60, 150, 95, exactly(180, 180, 180)), 10);
  EXPECT_EQ(count_pixels(picture, 10, 60, 150, 95, exactly(0, 0, 0)), 0);
}

