#pragma once

#include "util/digest.h"

// The state of one button-like input. Events feed it with update(); the timer
// tick publishes with sync(); readers see pressed/released/down, which stay
// constant for a whole tick.
class Control {
 public:
  Control();
  void update(bool state);
  void sync();
  bool pressed();
  bool released();
  bool down();
  // Every field, pending and published.
  void digest(Digest& d) const;

 private:
  bool pend_pressed;
  bool pend_released;
  bool pend_down;
  bool tick_pressed;
  bool tick_released;
  bool tick_down;
  bool last_raw;
  bool raw;
};
