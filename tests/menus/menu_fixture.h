#pragma once
// What the menu tests stand on: the shipped data through a resource manager,
// the real Application frame that the menus place their requests with, a
// keyboard and an action manager fed with real events, simulated joystick
// devices, a particle pool, and an off-screen picture of the logical screen.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/application.h"
#include "app/configure.h"
#include "gui/interactive.h"
#include "gui/particles.h"
#include "input/action.h"
#include "input/key.h"
#include "media/resources.h"
#include "menus/menu.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/fake_joysticks.h"

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() : mount(testsupport::shipped_data_dir()) {
    JoystickDevices::install(&joysticks);
    ResourceManager::resMan = new ResourceManager();
    al_set_target_backbuffer(testsupport::test_display());
    app = std::make_unique<Application>(testsupport::test_display(), &settings);
    RootMenu::app = app.get();
    am.add_keyboard(&kb);
    psys = std::make_unique<IPartSystem>();
    picture = al_create_bitmap(640, 360);
    al_set_target_bitmap(picture);
    al_clear_to_color(al_map_rgb(0, 0, 0));
  }

  ~MenuTest() override {
    al_set_target_backbuffer(testsupport::test_display());
    al_destroy_bitmap(picture);
    psys.reset();
    RootMenu::app = nullptr;
    app.reset();
    // Fonts loaded from files must go before the file system closes.
    delete ResourceManager::resMan;
    ResourceManager::resMan = nullptr;
    JoystickDevices::install(nullptr);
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
  // One whole tick of a menu: input published, pool updated, menu run.
  void run_tick(RootMenu& menu) {
    for (int i = 0; i < am.get_num_joys(); ++i) am.get_joy(i)->on_timer();
    kb.on_timer();
    psys->update();
    menu.update(am, kb);
  }
  // Idle ticks until a new panel's input lock has passed.
  void settle(RootMenu& menu) {
    for (int i = 0; i < 21; ++i) run_tick(menu);
  }
  // A fresh press of keycode on one tick, released on the next.
  void tap(RootMenu& menu, int keycode) {
    press(keycode);
    run_tick(menu);
    release(keycode);
    run_tick(menu);
  }
  // Draws the menu into the picture as the Application draws it.
  void draw(RootMenu& menu) {
    al_set_target_bitmap(picture);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    menu.draw(app->get_ticks());
  }

  testsupport::Mount mount;
  testsupport::FakeJoysticks joysticks;
  Settings settings;
  std::unique_ptr<Application> app;
  Keyboard kb;
  ActionManager am;
  std::unique_ptr<IPartSystem> psys;
  ALLEGRO_BITMAP* picture = nullptr;
};
