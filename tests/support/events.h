/*
 * Declares functions that return filled-in events by value; nothing is queued, so a test hands the
 * address of its copy to whatever handles events.
 */
#pragma once
// Builders for real ALLEGRO_EVENT values, as the event queue would deliver them.
#include <allegro5/allegro.h>

namespace testsupport {

ALLEGRO_EVENT timer_event();
ALLEGRO_EVENT key_event(ALLEGRO_EVENT_TYPE type, int keycode);
inline ALLEGRO_EVENT key_down(int keycode) { return key_event(ALLEGRO_EVENT_KEY_DOWN, keycode); }
inline ALLEGRO_EVENT key_up(int keycode) { return key_event(ALLEGRO_EVENT_KEY_UP, keycode); }
ALLEGRO_EVENT mouse_axes(int x, int y);
// Without x and y the button event happens at (0, 0).
ALLEGRO_EVENT mouse_button(ALLEGRO_EVENT_TYPE type, int button, int x = 0, int y = 0);
ALLEGRO_EVENT joy_axis(ALLEGRO_JOYSTICK* id, int stick, int axis, float pos);
ALLEGRO_EVENT joy_button(ALLEGRO_EVENT_TYPE type, ALLEGRO_JOYSTICK* id, int button);
ALLEGRO_EVENT display_event(ALLEGRO_EVENT_TYPE type);

}  // namespace testsupport
