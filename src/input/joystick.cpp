/*
 * Turns Allegro joystick events into the states of the bound controls and of one catch-all
 * control, any. on_event feeds the controls whose binding matches, on_timer publishes what they
 * gathered for the tick, and readers then ask through get_btn or get_any. Device queries go
 * through JoystickDevices::current(), which install can replace. One on-screen message, shared by
 * all joysticks, is started by start_msg, drawn by display_msg and run down by count_msg.
 */
#include "input/joystick.h"

namespace {

// Press and release points of an axis binding, as single-precision values so
// that an event reporting exactly 0.6f presses and exactly 0.4f releases.
const float axis_press = 0.6f;
// Between the two points a binding keeps its state, so a stick trembling around 0.5 causes no
// edges: 0.7, 0.5, 0.6 is a single press.
const float axis_release = 0.4f;
// Past this much on the opposite side a binding is left alone: a stick flicked
// straight across keeps the old direction held until it comes back to centre.
const double axis_opposite = 0.05;

// The starting values of one binding; axis and positive matter only when is_axis is true.
struct DefaultJoy {
  bool is_axis;
  int num;
  int axis;
  bool positive;
};

// Indexed by JOY_TYPE; num is the button, or the stick for an axis binding.
const DefaultJoy default_joy[JOY_COUNT] = {
    {false, 9, 0, false},  // JOY_START
    {false, 8, 0, false},  // JOY_SELECT
    {false, 0, 0, false},  // JOY_A
    {false, 1, 0, false},  // JOY_B
    {false, 2, 0, false},  // JOY_C
    {false, 3, 0, false},  // JOY_D
    {false, 4, 0, false},  // JOY_LT
    {false, 5, 0, false},  // JOY_RT
    {true, 0, 1, false},   // JOY_UP
    {true, 0, 1, true},    // JOY_DOWN
    {true, 0, 0, false},   // JOY_LEFT
    {true, 0, 0, true},    // JOY_RIGHT
};

// Positive on axis 1 means down, in step with the JOY_DOWN row of the table above.
const char* direction_word(int axis, bool positive) {
  switch (axis) {
    case 0:
      return positive ? "right" : "left";
    case 1:
      return positive ? "down" : "up";
    case 2:
      return positive ? "nearer" : "farther";
    default:
      return "right";
  }
}

JoystickDevices allegro_devices;
// Never null: install falls back to allegro_devices, so current can dereference it unchecked.
JoystickDevices* installed_devices = &allegro_devices;

}  // namespace

// Indexes passed to get may mean other devices after this call, while handles stay valid; that is
// why a Joystick is tied to a handle and not to an index.
void JoystickDevices::reconfigure() { al_reconfigure_joysticks(); }

int JoystickDevices::count() { return al_get_num_joysticks(); }

ALLEGRO_JOYSTICK* JoystickDevices::get(int index) { return al_get_joystick(index); }

bool JoystickDevices::active(ALLEGRO_JOYSTICK* joy) { return al_get_joystick_active(joy); }

const char* JoystickDevices::stick_name(ALLEGRO_JOYSTICK* joy, int stick) {
  return al_get_joystick_stick_name(joy, stick);
}

const char* JoystickDevices::button_name(ALLEGRO_JOYSTICK* joy, int button) {
  return al_get_joystick_button_name(joy, button);
}

const char* JoystickDevices::name(ALLEGRO_JOYSTICK* joy) { return al_get_joystick_name(joy); }

int JoystickDevices::num_sticks(ALLEGRO_JOYSTICK* joy) { return al_get_joystick_num_sticks(joy); }

int JoystickDevices::num_axes(ALLEGRO_JOYSTICK* joy, int stick) { return al_get_joystick_num_axes(joy, stick); }

int JoystickDevices::num_buttons(ALLEGRO_JOYSTICK* joy) { return al_get_joystick_num_buttons(joy); }

JoystickDevices& JoystickDevices::current() { return *installed_devices; }

// The object stays the caller's and must outlive its use here; null brings the Allegro devices
// back.
void JoystickDevices::install(JoystickDevices* devices) {
  installed_devices = devices ? devices : &allegro_devices;
}

std::string joy_input_name(ALLEGRO_JOYSTICK* joy, bool is_axis, int num, int axis, bool positive) {
  JoystickDevices& devices = JoystickDevices::current();
  const char* input = nullptr;
  // A null joy or a null name ends as "(none)"; a null joy with axis 1 and positive false gives
  // "(none) up".
  if (joy) input = is_axis ? devices.stick_name(joy, num) : devices.button_name(joy, num);
  std::string name = input ? input : "(none)";
  if (is_axis) name += std::string(" ") + direction_word(axis, positive);
  return name;
}

const char* Joystick::msg_text = "";
int Joystick::msg_delay = 180;
int Joystick::msg_count = 0;
bool Joystick::msg_fresh = false;

Joystick::Joystick(ALLEGRO_JOYSTICK* joy)
    : identity(joy), any_num(0), any_axis(0), any_is_axis(false), any_positive(false) {
  for (int i = 0; i < JOY_COUNT; i++) {
    // conflict returns this number, so it has to equal the index.
    binds[i].type = i;
    binds[i].is_axis = default_joy[i].is_axis;
    binds[i].num = default_joy[i].num;
    binds[i].axis = default_joy[i].axis;
    binds[i].positive = default_joy[i].positive;
  }
}

ALLEGRO_JOYSTICK* Joystick::get_identity() { return identity; }

void Joystick::on_event(ALLEGRO_EVENT* ev) {
  // The type is tested before the id because ALLEGRO_EVENT is a union: the joystick fields hold
  // meaning only for joystick events.
  if (ev->type != ALLEGRO_EVENT_JOYSTICK_AXIS && ev->type != ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN &&
      ev->type != ALLEGRO_EVENT_JOYSTICK_BUTTON_UP) {
    return;
  }
  if (ev->joystick.id != identity) return;

  if (ev->type == ALLEGRO_EVENT_JOYSTICK_AXIS) {
    float p = ev->joystick.pos;
    int stick = ev->joystick.stick;
    int axis = ev->joystick.axis;
    any_is_axis = true;
    if (p >= axis_press || p <= -axis_press) {
      any_num = stick;
      any_axis = axis;
      // With the update(false) below, this leaves a release pending and nothing held, so after the
      // next sync Interactive::update sees a release and lifts its input lock at once.
      any.update(true);
    }
    // A stick has no clean release to wait for, so a deflection counts as a
    // press and release at once: the capture widget sees one edge per push.
    any.update(false);
    any_positive = p > axis_release;
    for (int i = 0; i < JOY_COUNT; i++) {
      JoyBinding& b = binds[i];
      if (!b.is_axis || b.num != stick || b.axis != axis) continue;
      if (b.positive) {
        // Going from 0.9 straight to -0.9 on axis 0 skips JOY_RIGHT here, so it stays down while
        // JOY_LEFT is pressed; a following 0 releases both.
        if (p < -axis_opposite) continue;
        if (p >= axis_press) b.control.update(true);
        if (p <= axis_release) b.control.update(false);
      } else {
        if (p > axis_opposite) continue;
        if (p <= -axis_press) b.control.update(true);
        if (p >= -axis_release) b.control.update(false);
      }
    }
    return;
  }

  bool down = ev->type == ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN;
  int button = ev->joystick.button;
  any.update(down);
  // Taken on the press only, so the number still names the last button pressed when a release is
  // published.
  if (down) any_num = button;
  any_is_axis = false;
  // No early exit: several bindings may share one button, and each of them must follow it.
  for (int i = 0; i < JOY_COUNT; i++) {
    if (!binds[i].is_axis && binds[i].num == button) binds[i].control.update(down);
  }
}

// Must run once per tick, before the tick's queries: edges gathered by on_event stay invisible
// until sync, and a second sync would wipe them.
void Joystick::on_timer() {
  any.sync();
  for (int i = 0; i < JOY_COUNT; i++) binds[i].control.sync();
}

// Only controls that were down gain a release edge, and it shows after the next on_timer.
void Joystick::on_blur() {
  any.update(false);
  for (int i = 0; i < JOY_COUNT; i++) binds[i].control.update(false);
}

// axis and positive are reset although a button ignores them, because digest_bindings adds them:
// the same button then gives the same digest whatever was bound before.
void Joystick::set_joy(JOY_TYPE t, int button) {
  binds[t].num = button;
  binds[t].axis = 0;
  binds[t].positive = false;
  binds[t].is_axis = false;
}

void Joystick::set_axis(JOY_TYPE t, int stick, int axis, bool positive) {
  binds[t].num = stick;
  binds[t].axis = axis;
  binds[t].positive = positive;
  binds[t].is_axis = true;
}

// t is not checked. ACTION_ANY maps to -1 in ActionManager, so its query asks get_any instead.
Control* Joystick::get_btn(JOY_TYPE t) { return &binds[t].control; }

int Joystick::get_bntnum(JOY_TYPE t, int& num, int& axis, bool& is_axis, bool& positive) {
  num = binds[t].num;
  axis = binds[t].axis;
  is_axis = binds[t].is_axis;
  positive = binds[t].positive;
  return num;
}

Control* Joystick::get_any() { return &any; }

void Joystick::get_anynum(int& num, int& axis, bool& is_axis, bool& positive) {
  num = any_num;
  axis = any_axis;
  is_axis = any_is_axis;
  positive = any_positive;
}

const char* Joystick::get_btnname(JOY_TYPE t) {
  return JoystickDevices::current().button_name(identity, binds[t].num);
}

// Reports an input only when two bindings share it, so the new binding must be stored first. With
// button 9 on both JOY_START and JOY_A, the outer loop stops at JOY_START and the inner one
// returns JOY_A; a single match gives -1.
int Joystick::conflict(bool is_axis, int num, int axis, bool positive) {
  auto matches = [&](const JoyBinding& b) {
    if (b.is_axis != is_axis || b.num != num) return false;
    // Buttons carry no axis or direction worth comparing.
    return !is_axis || (b.axis == axis && b.positive == positive);
  };
  for (int i = 0; i < JOY_COUNT; i++) {
    if (!matches(binds[i])) continue;
    for (int j = 0; j < JOY_COUNT; j++) {
      if (j != i && matches(binds[j])) return binds[j].type;
    }
  }
  return -1;
}

// Only the pointer is kept, so the text must live as long as the message may be drawn. A new
// message replaces a running one and restarts the count.
void Joystick::start_msg(const char* text) {
  msg_text = text;
  msg_count = msg_delay;
  msg_fresh = true;
}

void Joystick::display_msg(ALLEGRO_FONT* font) {
  if (msg_count < 1) return;
  int n = JoystickDevices::current().count();
  const ALLEGRO_COLOR black = al_map_rgb(0, 0, 0);
  // Four black copies, each one pixel from (4, 4), form an outline; the green text has to come
  // last to lie on top.
  static const int outline[4][2] = {{3, 4}, {4, 5}, {4, 3}, {5, 4}};
  for (const auto& o : outline) {
    al_draw_textf(font, black, o[0], o[1], 0, "%s Num joysticks: %d", msg_text, n);
  }
  al_draw_textf(font, al_map_rgb(0, 255, 0), 4, 4, 0, "%s Num joysticks: %d", msg_text, n);
}

// Counted by ticks, not by drawn frames: how long the message shows must not
// depend on how many frames the machine managed to draw.
void Joystick::count_msg() {
  // The first call after start_msg only clears the flag, so the message gets its full time: from
  // 180, the count reaches 0 on the 181st call.
  if (msg_fresh) {
    msg_fresh = false;
    return;
  }
  if (msg_count > 0) msg_count--;
}

void Joystick::digest_bindings(Digest& d) const {
  for (const JoyBinding& b : binds) {
    d.add(b.is_axis);
    d.add(b.num);
    d.add(b.axis);
    d.add(b.positive);
  }
}

// The any fields belong here too, since events change them just as they change the controls.
void Joystick::digest_input(Digest& d) const {
  for (const JoyBinding& b : binds) b.control.digest(d);
  any.digest(d);
  d.add(any_num);
  d.add(any_axis);
  d.add(any_is_axis);
  d.add(any_positive);
}
