#pragma once
// The names the long soak still uses for the Application fixture's input;
// they go once it moves to support/app_fixture.h.
#include <initializer_list>

#include "support/app_fixture.h"

class AppSession : public testsupport::AppFixture {
 protected:
  void tick() { tick_and_draw(); }
  void ticks(int n) { tick_and_draw(n); }
  void tap(int keycode) { press_key_for_one_tick(keycode); }
  void taps(std::initializer_list<int> keycodes) { press_keys_for_one_tick_each(keycodes); }
  void frame() { show_frame(); }
  void step() { AppFixture::tick(); }
  void steps(int n) { AppFixture::tick(n); }
  void quick_tap(int keycode) { press_key_for_one_tick_undrawn(keycode); }
};
