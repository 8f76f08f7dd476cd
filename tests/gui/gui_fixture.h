#pragma once
// What the toolkit tests stand on: the shipped font through a resource
// manager, a keyboard and an action manager fed with real events, a particle
// pool, and an off-screen picture of the logical screen to draw into.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/interactive.h"
#include "gui/particles.h"
#include "input/action.h"
#include "input/key.h"
#include "media/resources.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/pictures.h"
#include "support/pixel_count.h"

using testsupport::all_pixels;
using testsupport::compare_pictures;
using testsupport::PictureDiff;
using testsupport::count_pixels;

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() : mount(testsupport::shipped_data_dir()) {
    ResourceManager::resMan = new ResourceManager();
    am.add_keyboard(&kb);
    psys = std::make_unique<IPartSystem>();
    picture = al_create_bitmap(640, 360);
    al_set_target_bitmap(picture);
    al_clear_to_color(al_map_rgb(0, 0, 0));
  }

  ~GuiTest() override {
    al_set_target_backbuffer(testsupport::test_display());
    al_destroy_bitmap(picture);
    psys.reset();
    // Fonts loaded from files must go before the file system closes.
    delete ResourceManager::resMan;
    ResourceManager::resMan = nullptr;
  }

  void press(int keycode) {
    ALLEGRO_EVENT ev = testsupport::key_down(keycode);
    kb.on_event(&ev);
  }
  void release(int keycode) {
    ALLEGRO_EVENT ev = testsupport::key_up(keycode);
    kb.on_event(&ev);
  }
  // A joystick event goes to every joystick, as the application hands it on.
  void joy_event(ALLEGRO_EVENT ev) {
    for (int i = 0; i < am.get_num_joys(); ++i) am.get_joy(i)->on_event(&ev);
  }
  // Publishes the events since the last tick, as the timer event does.
  void tick() {
    for (int i = 0; i < am.get_num_joys(); ++i) am.get_joy(i)->on_timer();
    kb.on_timer();
  }
  // One whole tick of a menu: input published, pool updated, panel run.
  int run_tick(Interactive& panel) {
    tick();
    psys->update();
    return panel.update(am, kb);
  }
  // Runs idle ticks until a new panel's input lock has passed.
  void settle(Interactive& panel) {
    for (int i = 0; i < 21; ++i) ASSERT_EQ(run_tick(panel), 0);
  }
  // A fresh press of keycode on one tick, released on the next; returns what
  // the panel reported on the press tick.
  int tap(Interactive& panel, int keycode) {
    press(keycode);
    int result = run_tick(panel);
    release(keycode);
    run_tick(panel);
    return result;
  }
  void fill_pool() {
    for (int i = 0; i < 14; ++i) psys->update();
  }

  testsupport::Mount mount;
  Keyboard kb;
  ActionManager am;
  std::unique_ptr<IPartSystem> psys;
  ALLEGRO_BITMAP* picture = nullptr;
};

// The largest distance of particle i from its resting point, the fraction i/n
// of b's outline shifted right by shift pixels, in panel coordinates.
inline double standing_ring_error(IPartSystem* ps, IButton* b, int shift) {
  const int n = ps->get_part_count();
  double worst = 0;
  for (int i = 0; i < n; ++i) {
    double ox, oy;
    IButton::ol_to_coords(b, double(i) / n, ox, oy);
    const double d = std::hypot(ps->get_part_x(i) - (b->get_x() + ox + shift), ps->get_part_y(i) - (b->get_y() + oy));
    if (d > worst) worst = d;
  }
  return worst;
}
