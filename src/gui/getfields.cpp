#include "gui/getfields.h"

#include <allegro5/allegro_primitives.h>

#include <string>

#include "gui/dots.h"
#include "input/action.h"
#include "input/joystick.h"
#include "input/key.h"

namespace {

ALLEGRO_COLOR red() { return al_map_rgb(255, 0, 0); }
ALLEGRO_COLOR green() { return al_map_rgb(0, 255, 0); }
// Drawn over a value text to darken it.
ALLEGRO_COLOR shade() { return al_map_rgba(0, 0, 0, 195); }

// The name box with its text and the empty value box beside it.
void draw_boxes(int bx, int by, int w, int h, ALLEGRO_FONT* font, const char* name) {
  al_draw_filled_rectangle(bx, by, bx + w, by + h, al_map_rgba(100, 159, 255, 100));
  al_draw_filled_rectangle(bx + w + 3, by, bx + 2 * w + 4, by + h, al_map_rgba(0, 0, 0, 100));
  const ALLEGRO_COLOR frame = al_map_rgba(155, 155, 55, 100);
  al_draw_rectangle(bx, by, bx + w, by + h, frame, 0);
  al_draw_rectangle(bx + w + 3, by, bx + 2 * w + 4, by + h, frame, 0);
  al_draw_text(font, al_map_rgb(0, 0, 0), bx + 4, by + 4, ALLEGRO_ALIGN_LEFT, name);
}

// Only the primary keys of the four direction slots cancel a capture, so that
// their alternative keys can be captured.
bool cancel_pressed(ActionManager& am, Keyboard& kb) {
  return kb.get_key1(KEY_UP)->pressed() || kb.get_key1(KEY_LEFT)->pressed() || kb.get_key1(KEY_RIGHT)->pressed() ||
         kb.get_key1(KEY_DOWN)->pressed() || am.quit();
}

}  // namespace

IGetKey::IGetKey(Interactive* panel, IPartSystem* ps, int x, int y, int w, int h, int key1, int key2,
                 const char* name, int id)
    : IButton(panel, ps, x, y, w, h, "", id),
      submit(0),
      cancel(0),
      capturing(false),
      value1(key1),
      value2(key2),
      conflict1(false),
      conflict2(false),
      name(name) {}

int IGetKey::get_value1() { return value1; }
int IGetKey::get_value2() { return value2; }
bool IGetKey::is_capturing() { return capturing; }

void IGetKey::set_values(int first, int second) {
  value1 = first;
  value2 = second;
}

void IGetKey::set_submitCancel(int s, int c) {
  submit = s;
  cancel = c;
}

int IGetKey::use(ActionManager& am, Keyboard& kb) {
  if (!focused) return 0;
  if (capturing) {
    if (cancel_pressed(am, kb)) {
      capturing = false;
      return 0;
    }
    if (!kb.get_any()->pressed()) return 0;
    const int code = kb.get_anycode();
    // Keep the two most recent distinct keys; a disabled field's first key is fixed.
    if (disabled) {
      value2 = code;
    } else {
      if (code != value1) value1 = value2;
      value2 = code;
    }
    capturing = false;
    return id;
  }
  if (field_navigation(am)) return 0;
  // The press that starts capturing is not captured itself: pressed() holds
  // on its first tick only, and the panel's lock covers the ticks after.
  if (am.ANY()) capturing = true;
  return 0;
}

void IGetKey::update() { pull_standing_ring(capturing ? w + 3 : 0); }

int IGetKey::test(Keyboard& kb) {
  conflict1 = false;
  conflict2 = false;
  const int a = kb.conflict(value1);
  const int b = kb.conflict(value2);
  conflict1 = a != 0;
  conflict2 = b != 0;
  return a != 0 ? a : b;
}

void IGetKey::draw(int ox, int oy, ALLEGRO_FONT* font, int) {
  const int bx = ox + x, by = oy + y;
  draw_boxes(bx, by, w, h, font, name);
  const int tx = bx + w + 15, ty = by + 4;
  const char* name1 = al_keycode_to_name(value1);
  const char* name2 = al_keycode_to_name(value2);
  const bool any_conflict = conflict1 || conflict2;
  // Each key shows the colour of its own conflict: the whole text is drawn
  // in one colour, then the first name (with its comma) again in the other.
  if (capturing) {
    al_draw_text(font, any_conflict ? red() : green(), tx, ty, ALLEGRO_ALIGN_LEFT, "<Press any key>");
  } else if (value1 == value2) {
    al_draw_text(font, any_conflict ? red() : green(), tx, ty, ALLEGRO_ALIGN_LEFT, name1);
  } else if (conflict1 && conflict2) {
    al_draw_textf(font, red(), tx, ty, ALLEGRO_ALIGN_LEFT, "%s, %s", name1, name2);
  } else if (conflict1) {
    al_draw_textf(font, green(), tx, ty, ALLEGRO_ALIGN_LEFT, "%s, %s", name1, name2);
    al_draw_text(font, red(), tx, ty, ALLEGRO_ALIGN_LEFT, name1);
  } else if (conflict2) {
    al_draw_textf(font, red(), tx, ty, ALLEGRO_ALIGN_LEFT, "%s, %s", name1, name2);
    al_draw_textf(font, green(), tx, ty, ALLEGRO_ALIGN_LEFT, "%s,", name1);
  } else {
    al_draw_textf(font, green(), tx, ty, ALLEGRO_ALIGN_LEFT, "%s, %s", name1, name2);
  }
  if (!capturing && disabled) al_draw_text(font, shade(), tx, ty, ALLEGRO_ALIGN_LEFT, name1);
  if (owns_particles()) draw_green_dots(psys, ox, oy);
}

IGetJoy::IGetJoy(Interactive* panel, IPartSystem* ps, int x, int y, int w, int h, int num, int axis,
                 bool positive, bool is_axis, int joy_index, const char* label, int id)
    : IButton(panel, ps, x, y, w, h, label, id),
      submit(0),
      cancel(0),
      joy_index(joy_index),
      is_axis(is_axis),
      capturing(false),
      num(num),
      axis(axis),
      positive(positive),
      conflict(false) {}

void IGetJoy::get_value(int& n, int& a, bool& p, bool& ia, int& ji) {
  n = num;
  a = axis;
  p = positive;
  ia = is_axis;
  ji = joy_index;
}

void IGetJoy::set_values(int n, int a, bool p, bool ia, int ji) {
  num = n;
  axis = a;
  positive = p;
  is_axis = ia;
  joy_index = ji;
}

void IGetJoy::set_submitCancel(int s, int c) {
  submit = s;
  cancel = c;
}

bool IGetJoy::is_capturing() { return capturing; }

int IGetJoy::use(ActionManager& am, Keyboard& kb) {
  if (!focused) return 0;
  const bool plugged = joy_index >= 0 && joy_index < am.get_num_joys();
  if (capturing) {
    // A joystick pulled out while waiting can give no input: stop waiting.
    if (cancel_pressed(am, kb) || !plugged) {
      capturing = false;
      return 0;
    }
    Joystick* joy = am.get_joy(joy_index);
    if (!joy->get_any()->pressed()) return 0;
    joy->get_anynum(num, axis, is_axis, positive);
    capturing = false;
    return id;
  }
  if (field_navigation(am)) return 0;
  if (am.ANY() && plugged) capturing = true;
  return 0;
}

void IGetJoy::update() { pull_standing_ring(capturing ? w + 3 : 0); }

int IGetJoy::test(Joystick* j) {
  conflict = false;
  const int r = j->conflict(is_axis, num, axis, positive);
  conflict = r >= 0;
  return r;
}

// The input's name and its direction word, as the field shows them when
// not capturing.
std::string IGetJoy::shown_input() const {
  // Names come from the device numbering, which may differ from the
  // ActionManager's list used for capture.
  JoystickDevices& devices = JoystickDevices::current();
  ALLEGRO_JOYSTICK* joy = joy_index >= 0 && joy_index < devices.count() ? devices.get(joy_index) : nullptr;
  return joy_input_name(joy, is_axis, num, axis, positive);
}

void IGetJoy::draw(int ox, int oy, ALLEGRO_FONT* font, int) {
  const int bx = ox + x, by = oy + y;
  draw_boxes(bx, by, w, h, font, label);
  const int tx = bx + w + 15, ty = by + 4;
  const ALLEGRO_COLOR colour = conflict ? red() : green();
  if (capturing) {
    al_draw_text(font, colour, tx, ty, ALLEGRO_ALIGN_LEFT, "<Press a button>");
  } else {
    const std::string input = shown_input();
    al_draw_text(font, colour, tx, ty, ALLEGRO_ALIGN_LEFT, input.c_str());
    if (disabled) al_draw_text(font, shade(), tx, ty, ALLEGRO_ALIGN_LEFT, input.c_str());
  }
  if (owns_particles()) draw_green_dots(psys, ox, oy);
}

void IGetKey::add_particle_box(int ox, int oy, DrawBox& box) {
  if (owns_particles()) add_green_dots_box(psys, ox, oy, box);
}

void IGetJoy::add_particle_box(int ox, int oy, DrawBox& box) {
  if (owns_particles()) add_green_dots_box(psys, ox, oy, box);
}

void IGetJoy::digest_look(Digest& d) const {
  digest(d);
  d.add(shown_input().c_str());
}

void IGetKey::digest(Digest& d) const {
  IButton::digest(d);
  d.add(capturing);
  d.add(value1);
  d.add(value2);
  d.add(conflict1);
  d.add(conflict2);
}

void IGetJoy::digest(Digest& d) const {
  IButton::digest(d);
  d.add(capturing);
  d.add(joy_index);
  d.add(is_axis);
  d.add(num);
  d.add(axis);
  d.add(positive);
  d.add(conflict);
}
