/*
 * Turns Allegro mouse events into a pointer position in logical pixels and two button Controls.
 * Events change the state as they arrive, on_timer then syncs both buttons, and on_blur reports
 * them released but leaves the position alone.
 */
#include "input/mouse.h"

Mouse::Mouse() : x(320), y(240), inside(true), picture_w(640), picture_h(360) {}

void Mouse::set_picture_size(int w, int h) {
  picture_w = w;
  picture_h = h;
}

void Mouse::on_event(ALLEGRO_EVENT* ev, int off_x, int off_y, int scale) {
  switch (ev->type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
      // With off_x -10 and scale 2, a display x of 100 gives -10 + 50 = 40.
      x = off_x + ev->mouse.x / scale;
      y = off_y + ev->mouse.y / scale;
      // The far edges are outside: at width 640, x 639 counts and 640 does not.
      inside = x >= 0 && y >= 0 && x < picture_w && y < picture_h;
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP: {
      bool down = ev->type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN;
      if (ev->mouse.button == 1) {
        left.update(down);
      } else if (ev->mouse.button == 2) {
        right.update(down);
      }
      break;
    }
    default:
      break;
  }
}

void Mouse::on_timer() {
  left.sync();
  right.sync();
}

void Mouse::on_blur() {
  left.update(false);
  right.update(false);
}

int Mouse::get_x() { return x; }

int Mouse::get_y() { return y; }

Control* Mouse::get_left() { return &left; }

Control* Mouse::get_right() { return &right; }

void Mouse::digest(Digest& d) const {
  d.add(x);
  d.add(y);
  left.digest(d);
  right.digest(d);
}
