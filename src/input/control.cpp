#include "input/control.h"

Control::Control()
    : pend_pressed(false),
      pend_released(false),
      pend_down(false),
      tick_pressed(false),
      tick_released(false),
      tick_down(false),
      last_raw(false),
      raw(false) {}

void Control::update(bool state) {
  last_raw = raw;
  raw = state;
  // Edges are judged against this Control's previous raw observation, so a
  // press and release between two ticks still publish both edges.
  if (state) {
    if (!last_raw) pend_pressed = true;
    pend_down = true;
  } else {
    if (last_raw) pend_released = true;
    pend_down = false;
  }
}

void Control::sync() {
  tick_pressed = pend_pressed;
  tick_released = pend_released;
  tick_down = pend_down;
  pend_pressed = false;
  pend_released = false;
}

bool Control::pressed() { return tick_pressed; }

bool Control::released() { return tick_released; }

bool Control::down() { return tick_down; }

void Control::digest(Digest& d) const {
  d.add(pend_pressed);
  d.add(pend_released);
  d.add(pend_down);
  d.add(tick_pressed);
  d.add(tick_released);
  d.add(tick_down);
  d.add(last_raw);
  d.add(raw);
}
