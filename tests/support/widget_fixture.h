#pragma once
// What the toolkit and menu tests stand on, below the Application: the
// shipped data through a resource manager, a keyboard and an action manager
// fed with real events, a particle pool, and an off-screen picture of the
// logical screen to draw into. The widget or menu under test is run tick by
// tick by the test, not by an Application.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "gui/particles.h"
#include "input/action.h"
#include "input/key.h"
#include "media/resources.h"
#include "support/allegro_env.h"
#include "support/events.h"

namespace testsupport {

class WidgetFixture : public ::testing::Test {
 protected:
  WidgetFixture() : mount(shipped_data_dir()) {
    ResourceManager::resMan = new ResourceManager();
    am.add_keyboard(&kb);
    psys = std::make_unique<IPartSystem>();
    picture = al_create_bitmap(640, 360);
    al_set_target_bitmap(picture);
    al_clear_to_color(al_map_rgb(0, 0, 0));
  }

  ~WidgetFixture() override {
    al_set_target_backbuffer(test_display());
    al_destroy_bitmap(picture);
    psys.reset();
    // Fonts loaded from files must go before the file system closes.
    delete ResourceManager::resMan;
    ResourceManager::resMan = nullptr;
  }

  void key_down(int keycode) {
    ALLEGRO_EVENT ev = testsupport::key_down(keycode);
    kb.on_event(&ev);
  }
  void key_up(int keycode) {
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
  // One whole tick of a panel or menu: input published, pool updated, the
  // panel run. Returns what the panel reported (a menu reports nothing).
  template <class Panel>
  int run_tick(Panel& panel) {
    tick();
    psys->update();
    if constexpr (std::is_void_v<decltype(panel.update(am, kb))>) {
      panel.update(am, kb);
      return 0;
    } else {
      return panel.update(am, kb);
    }
  }
  // Idle ticks until a new panel's input lock (20 ticks) has passed.
  template <class Panel>
  void settle(Panel& panel) {
    for (int i = 0; i < 21; ++i) ASSERT_EQ(run_tick(panel), 0);
  }
  // Down on one tick and up on the next; returns what the panel reported on
  // the tick the key went down.
  template <class Panel>
  int press_key_for_one_tick(Panel& panel, int keycode) {
    key_down(keycode);
    const int result = run_tick(panel);
    key_up(keycode);
    run_tick(panel);
    return result;
  }

  Mount mount;
  Keyboard kb;
  ActionManager am;
  std::unique_ptr<IPartSystem> psys;
  ALLEGRO_BITMAP* picture = nullptr;
};

}  // namespace testsupport
