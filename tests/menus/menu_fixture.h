#pragma once
// The menu tests: the widget fixture, with the real Application frame that
// the menus place their requests with and simulated joystick devices.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/application.h"
#include "gui/interactive.h"
#include "gui/particles.h"
#include "input/action.h"
#include "input/key.h"
#include "media/resources.h"
#include "menus/menu.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/fake_joysticks.h"
#include "support/widget_fixture.h"
#include "util/configure.h"

// Where the keyboard and joystick menus keep the focused row: the vertical
// centre of the 360-pixel screen for a 35-pixel widget, (360 - 35) * 0.5,
// truncated.
constexpr int kFocusedRowY = 162;

class MenuTest : public testsupport::WidgetFixture {
 protected:
  MenuTest() {
    JoystickDevices::install(&joysticks);
    al_set_target_backbuffer(testsupport::test_display());
    app = std::make_unique<Application>(testsupport::test_display(), &settings);
    RootMenu::app = app.get();
    al_set_target_bitmap(picture);
  }

  ~MenuTest() override {
    al_set_target_backbuffer(testsupport::test_display());
    RootMenu::app = nullptr;
    app.reset();
    JoystickDevices::install(nullptr);
  }

  // Draws the menu into the picture as the Application draws it.
  void draw(RootMenu& menu) {
    al_set_target_bitmap(picture);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    menu.draw(app->get_ticks());
  }

  testsupport::FakeJoysticks joysticks;
  Settings settings;
  std::unique_ptr<Application> app;
};
