#include "input/mouse.h"

Mouse::Mouse() : x(320), y(240), inside(true) {}

void Mouse::move_to(int px, int py, bool on_picture) {
  x = px;
  y = py;
  inside = on_picture;
}

void Mouse::on_event(ALLEGRO_EVENT* ev) {
  switch (ev->type) {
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
