#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gui/getfields.h"
#include "gui/getval.h"
#include "gui_fixture.h"

using testsupport::pixel;
using PanelTest = GuiTest;

TEST_F(PanelTest, NewPanelIsTopmostUntilItIsDestroyed) {
  ASSERT_EQ(IPartSystem::topInteract, nullptr);
  auto* a = new Interactive(psys.get(), 0, 0, 640, 360, "A");
  EXPECT_EQ(IPartSystem::topInteract, a);
  auto* b = new Interactive(psys.get(), 10, 10, 200, 100, "B");
  EXPECT_EQ(IPartSystem::topInteract, b);
  // Every kind of widget goes with its panel; the sanitizer build checks
  // that nothing of them is left behind.
  b->add_button(psys.get(), 0, 0, 60, 35, "ok", 1);
  b->add_getkey(psys.get(), 0, 40, 100, 35, ALLEGRO_KEY_A, ALLEGRO_KEY_B, "key", 2);
  b->add_getjoy(psys.get(), 0, 80, 100, 35, 1, 0, false, false, 0, "joy", 3);
  b->add_getval(psys.get(), 0, 120, 100, 35, 5, 0, 10, 4);
  delete b;
  EXPECT_EQ(IPartSystem::topInteract, a);
  delete a;
  EXPECT_EQ(IPartSystem::topInteract, nullptr);
}

TEST_F(PanelTest, LastAddedWidgetHasTheFocusUntilMovedExplicitly) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  EXPECT_EQ(panel.get_used_but(), nullptr);
  IButton* one = panel.add_button(psys.get(), 0, 0, 60, 35, "one", 1);
  IButton* two = panel.add_button(psys.get(), 0, 40, 60, 35, "two", 2);
  IButton* three = panel.add_button(psys.get(), 0, 80, 60, 35, "three", 3);
  EXPECT_EQ(panel.get_used_but(), three);
  EXPECT_FALSE(one->is_focused());
  EXPECT_FALSE(two->is_focused());
  EXPECT_TRUE(three->is_focused());

  panel.set_used_but(nullptr);
  panel.set_initial_button(one);
  EXPECT_EQ(panel.get_used_but(), three);
  EXPECT_TRUE(three->is_focused());

  panel.set_used_but(one);
  EXPECT_EQ(panel.get_used_but(), one);
  EXPECT_TRUE(one->is_focused());
  EXPECT_FALSE(three->is_focused());
}

TEST_F(PanelTest, NewPanelIgnoresInputFor21TicksThenRepeatsAHeldInputEvery22) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  panel.add_button(psys.get(), 10, 10, 100, 35, "go", 7);
  // The key went down on the screen before and stays down.
  key_down(ALLEGRO_KEY_S);
  std::vector<int> reported;  // ticks counted from 1
  for (int i = 1; i <= 70; ++i) {
    if (run_tick(panel) != 0) reported.push_back(i);
  }
  EXPECT_EQ(reported, (std::vector<int>{22, 44, 66}));
}

TEST_F(PanelTest, ReleasedKeyLiftsTheInputLockAtOnce) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "menu");
  panel.add_button(psys.get(), 10, 10, 100, 35, "go", 7);
  // A tap inside the starting lock falls into it ...
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run_tick(panel), 0);
  key_down(ALLEGRO_KEY_S);
  EXPECT_EQ(run_tick(panel), 0);
  key_up(ALLEGRO_KEY_S);
  EXPECT_EQ(run_tick(panel), 0);
  // ... but its release lifted the lock: the next press acts at once.
  key_down(ALLEGRO_KEY_X);
  EXPECT_EQ(run_tick(panel), 7);
  // Held on, it is locked out again for 21 ticks.
  for (int i = 0; i < 21; ++i) EXPECT_EQ(run_tick(panel), 0) << "tick " << i;
  EXPECT_EQ(run_tick(panel), 7);
  key_up(ALLEGRO_KEY_X);
  EXPECT_EQ(run_tick(panel), 0);
  EXPECT_EQ(press_key_for_one_tick(panel, ALLEGRO_KEY_X), 7);
}

TEST_F(PanelTest, PanelWithoutWidgetsOnlyCountsItsLock) {
  Interactive panel(psys.get(), 0, 0, 640, 360, "empty");
  key_down(ALLEGRO_KEY_S);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(run_tick(panel), 0);
  panel.draw(0);
}

TEST_F(PanelTest, WidgetsAreDrawnAtThePanelOriginInTheOrderAdded) {
  Interactive panel(psys.get(), 100, 50, 400, 200, "menu");
  // A push button (red face) partly under a value selector (blue face).
  IButton* button = panel.add_button(psys.get(), 10, 20, 100, 40, "", 1);
  panel.add_getval(psys.get(), 60, 20, 100, 40, 0, 0, 9, 2);
  panel.set_used_but(button);
  // Out of the topmost panel's way, so that no particles are drawn.
  Interactive top(psys.get(), 0, 0, 10, 10, "top");
  panel.draw(0);

  auto face = pixel(picture, 130, 95);  // button only
  EXPECT_EQ(face.r, 94);                 // 200 at alpha 120 over black
  EXPECT_EQ(face.b, 26);
  EXPECT_EQ(pixel(picture, 108, 95).r, 0) << "nothing left of the button's x 110";
  auto overlap = pixel(picture, 190, 95);  // selector drawn over the button
  EXPECT_GT(overlap.b, overlap.r);
  EXPECT_GT(overlap.b, 100);
  panel.set_x(0);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  panel.draw(0);
  EXPECT_EQ(pixel(picture, 30, 95).r, 94) << "moving the panel moves its widgets";
}

// Whatever the particles draw stays inside the box the panel reports for
// them: the glow of a push button and the dots of the fields, with the pool
// scattered as it starts, gathering, and gathered. The panel is drawn with
// its particles and again under a new panel (which takes them away); every
// pixel that differs must lie inside the box.
TEST_F(PanelTest, ParticleBoxHoldsEveryPixelTheParticlesDraw) {
  struct Case {
    const char* widget;
    std::function<IButton*(Interactive&, IPartSystem*)> add;
  };
  const Case cases[] = {
      {"push button", [](Interactive& p, IPartSystem* ps) { return p.add_button(ps, 40, 90, 140, 35, "button", 1); }},
      {"capture field",
       [](Interactive& p, IPartSystem* ps) {
         return p.add_getkey(ps, 40, 90, 100, 35, ALLEGRO_KEY_A, ALLEGRO_KEY_B, "key", 1);
       }},
      {"value selector", [](Interactive& p, IPartSystem* ps) { return p.add_getval(ps, 40, 90, 100, 35, 5, 0, 10, 1); }},
  };
  const int w = al_get_bitmap_width(picture);
  for (const Case& c : cases) {
    IPartSystem pool;
    Interactive panel(&pool, 150, 60, 300, 200, "panel");
    IButton* widget = c.add(panel, &pool);
    for (int i = 0; i < 14; ++i) pool.update();
    int gathered = 0;
    for (int ticks : {0, 3, 40}) {
      for (; gathered < ticks; ++gathered) {
        pool.update();
        widget->update();
      }
      DrawBox box;
      panel.add_particle_box(box);
      al_clear_to_color(al_map_rgb(90, 90, 90));
      panel.draw(0);
      const std::vector<uint32_t> with = all_pixels(picture);
      {
        Interactive over(&pool, 0, 0, 10, 10, "over");
        DrawBox none;
        panel.add_particle_box(none);
        EXPECT_TRUE(none.empty) << c.widget << ": a lower panel's widget owns no particles";
        al_clear_to_color(al_map_rgb(90, 90, 90));
        panel.draw(0);
      }
      const std::vector<uint32_t> without = all_pixels(picture);
      int drawn = 0, outside = 0;
      for (size_t at = 0; at < with.size(); ++at) {
        if (with[at] == without[at]) continue;
        ++drawn;
        const int x = int(at) % w, y = int(at) / w;
        if (box.empty || x < box.x0 || x >= box.x1 || y < box.y0 || y >= box.y1) ++outside;
      }
      EXPECT_GT(drawn, 100) << c.widget << " after " << ticks << " ticks: the particles were drawn";
      EXPECT_EQ(outside, 0) << c.widget << " after " << ticks << " ticks: of " << drawn << " pixels drawn, box ("
                            << box.x0 << ", " << box.y0 << ") to (" << box.x1 << ", " << box.y1 << ")";
    }
  }
}
