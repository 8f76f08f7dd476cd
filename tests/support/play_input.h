#pragma once
// The input objects as the application holds them, fed with real events:
// events between ticks, then publish() as the tick's first step.
#include "input/action.h"
#include "input/key.h"
#include "input/mouse.h"
#include "support/events.h"

namespace testsupport {

struct PlayInput {
  Keyboard keyboard;
  Mouse mouse;
  ActionManager actions;

  PlayInput() { actions.add_keyboard(&keyboard); }

  void key_down(int code) { feed(testsupport::key_down(code)); }
  void key_up(int code) { feed(testsupport::key_up(code)); }
  // Down and up again between two ticks: pressed on the next tick only, and
  // no longer held on it.
  void press_and_release_before_tick(int code) {
    key_down(code);
    key_up(code);
  }
  // The window is unscaled, so screen and logical positions coincide.
  void mouse_at(int x, int y) {
    ALLEGRO_EVENT ev = mouse_axes(x, y);
    mouse.on_event(&ev, 0, 0, 1);
  }
  // A button down and up at where the mouse is, before the next tick.
  void click(int button) {
    ALLEGRO_EVENT down = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, button, mouse.get_x(), mouse.get_y());
    ALLEGRO_EVENT up = mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, button, mouse.get_x(), mouse.get_y());
    mouse.on_event(&down, 0, 0, 1);
    mouse.on_event(&up, 0, 0, 1);
  }
  // A click at (x, y) of the logical screen, before the next tick.
  void click_at(int x, int y, int button) {
    mouse_at(x, y);
    click(button);
  }
  void publish() {
    keyboard.on_timer();
    mouse.on_timer();
  }

 private:
  void feed(ALLEGRO_EVENT ev) { keyboard.on_event(&ev); }
};

}  // namespace testsupport
