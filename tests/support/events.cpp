/*
 * Each builder starts from a zeroed event of the wanted type, fills in the fields for its
 * arguments and returns the event by value. Whatever a builder leaves alone, such as the timestamp
 * and source, reads as zero or null.
 */
#include "support/events.h"

#include <cstring>

namespace testsupport {

static ALLEGRO_EVENT blank(ALLEGRO_EVENT_TYPE type) {
  ALLEGRO_EVENT ev;
  // The whole union is cleared before the type goes in, since clearing it afterwards would wipe
  // the type.
  std::memset(&ev, 0, sizeof ev);
  ev.type = type;
  return ev;
}

ALLEGRO_EVENT timer_event() {
  ALLEGRO_EVENT ev = blank(ALLEGRO_EVENT_TIMER);
  ev.timer.count = 1;
  return ev;
}

ALLEGRO_EVENT key_event(ALLEGRO_EVENT_TYPE type, int keycode) {
  ALLEGRO_EVENT ev = blank(type);
  ev.keyboard.keycode = keycode;
  return ev;
}

ALLEGRO_EVENT mouse_axes(int x, int y) {
  ALLEGRO_EVENT ev = blank(ALLEGRO_EVENT_MOUSE_AXES);
  ev.mouse.x = x;
  ev.mouse.y = y;
  return ev;
}

ALLEGRO_EVENT mouse_button(ALLEGRO_EVENT_TYPE type, int button, int x, int y) {
  ALLEGRO_EVENT ev = blank(type);
  ev.mouse.button = button;
  ev.mouse.x = x;
  ev.mouse.y = y;
  return ev;
}

ALLEGRO_EVENT joy_axis(ALLEGRO_JOYSTICK* id, int stick, int axis, float pos) {
  ALLEGRO_EVENT ev = blank(ALLEGRO_EVENT_JOYSTICK_AXIS);
  ev.joystick.id = id;
  ev.joystick.stick = stick;
  ev.joystick.axis = axis;
  ev.joystick.pos = pos;
  return ev;
}

ALLEGRO_EVENT joy_button(ALLEGRO_EVENT_TYPE type, ALLEGRO_JOYSTICK* id, int button) {
  ALLEGRO_EVENT ev = blank(type);
  ev.joystick.id = id;
  ev.joystick.button = button;
  return ev;
}

// The display source stays null, so the event names no particular display.
ALLEGRO_EVENT display_event(ALLEGRO_EVENT_TYPE type) { return blank(type); }

}  // namespace testsupport
