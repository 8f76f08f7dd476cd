/*
 * Converts input events between Allegro's form and a small record of up to eight integers and one
 * float, and writes such a record as a line of text. One table drives it all: a row gives a kind's
 * word, its Allegro type, the range of its values and the two functions that copy them. Recording
 * goes through from_allegro, which drops or clamps values out of range; playback goes through
 * to_allegro, which is handed the display and pad to put into the event. A new kind needs a row
 * here before the other functions can handle it.
 */
#include "replay/events.h"

#include <algorithm>
#include <cstdio>

namespace replay {

namespace {

// The functions ending in _from just copy; the ranges are checked afterwards in from_allegro. Each
// _to must read the slots in the order its partner filled them.
void key_from(const ALLEGRO_EVENT& ev, Event& e) { e.v[0] = ev.keyboard.keycode; }
void key_to(const Event& e, ALLEGRO_DISPLAY* display, ALLEGRO_JOYSTICK*, ALLEGRO_EVENT& ev) {
  ev.keyboard.keycode = e.v[0];
  ev.keyboard.display = display;
}

void char_from(const ALLEGRO_EVENT& ev, Event& e) {
  e.v[0] = ev.keyboard.keycode;
  e.v[1] = ev.keyboard.unichar;
  // The mask keeps the low 16 bits, which is exactly the range the modifiers field allows.
  e.v[2] = static_cast<int>(ev.keyboard.modifiers & 0xffff);
  e.v[3] = ev.keyboard.repeat ? 1 : 0;
}
void char_to(const Event& e, ALLEGRO_DISPLAY* display, ALLEGRO_JOYSTICK*, ALLEGRO_EVENT& ev) {
  ev.keyboard.keycode = e.v[0];
  ev.keyboard.unichar = e.v[1];
  ev.keyboard.modifiers = static_cast<unsigned>(e.v[2]);
  ev.keyboard.repeat = e.v[3] != 0;
  ev.keyboard.display = display;
}

void axes_from(const ALLEGRO_EVENT& ev, Event& e) {
  const ALLEGRO_MOUSE_EVENT& m = ev.mouse;
  // Positions first, then the changes, in the order axes_to reads them back.
  const int v[8] = {m.x, m.y, m.z, m.w, m.dx, m.dy, m.dz, m.dw};
  std::copy(v, v + 8, e.v);
}
void axes_to(const Event& e, ALLEGRO_DISPLAY* display, ALLEGRO_JOYSTICK*, ALLEGRO_EVENT& ev) {
  ALLEGRO_MOUSE_EVENT& m = ev.mouse;
  m.x = e.v[0];
  m.y = e.v[1];
  m.z = e.v[2];
  m.w = e.v[3];
  m.dx = e.v[4];
  m.dy = e.v[5];
  m.dz = e.v[6];
  m.dw = e.v[7];
  m.display = display;
}

void click_from(const ALLEGRO_EVENT& ev, Event& e) {
  // The button comes first because the table lists its fields as button, x, y, and the range check
  // goes by slot.
  e.v[0] = static_cast<int>(ev.mouse.button);
  e.v[1] = ev.mouse.x;
  e.v[2] = ev.mouse.y;
}
void click_to(const Event& e, ALLEGRO_DISPLAY* display, ALLEGRO_JOYSTICK*, ALLEGRO_EVENT& ev) {
  ev.mouse.button = static_cast<unsigned>(e.v[0]);
  ev.mouse.x = e.v[1];
  ev.mouse.y = e.v[2];
  ev.mouse.display = display;
}

void axis_from(const ALLEGRO_EVENT& ev, Event& e) {
  // Slot 0 is left for the device number, which from_allegro fills in. The position is a fraction
  // and goes to pos, so slot 3 stays unused although the kind counts four values.
  e.v[1] = ev.joystick.stick;
  e.v[2] = ev.joystick.axis;
  e.pos = ev.joystick.pos;
}
void axis_to(const Event& e, ALLEGRO_DISPLAY*, ALLEGRO_JOYSTICK* pad, ALLEGRO_EVENT& ev) {
  // The handle comes from the caller; the recorded device number in slot 0 is not looked up here.
  ev.joystick.id = pad;
  ev.joystick.stick = e.v[1];
  ev.joystick.axis = e.v[2];
  ev.joystick.pos = e.pos;
}

void button_from(const ALLEGRO_EVENT& ev, Event& e) { e.v[1] = ev.joystick.button; }
void button_to(const Event& e, ALLEGRO_DISPLAY*, ALLEGRO_JOYSTICK* pad, ALLEGRO_EVENT& ev) {
  ev.joystick.id = pad;
  ev.joystick.button = e.v[1];
}

void window_to(const Event&, ALLEGRO_DISPLAY* display, ALLEGRO_JOYSTICK*, ALLEGRO_EVENT& ev) {
  ev.display.source = display;
}

// What happens to a value out of range. Clamping suits a coordinate, but it would turn mouse
// button 40 into button 32, a different input, so such an event is dropped whole.
constexpr bool kDrop = true;
constexpr bool kClamp = false;
constexpr int kCoord = kMaxCoordinate;

// A field gives its name, lowest and highest value, whether an event beyond them is dropped, and
// whether the value is kept in pos instead of a slot.
const Field kKeyCode = {"key code", 1, ALLEGRO_KEY_MAX - 1, kDrop, false};
const Field kDevice = {"device", 0, kMaxDevices - 1, kDrop, false};
const Field kMouseButton = {"mouse button", 1, 32, kDrop, false};
const Field kMouseX = {"mouse x", -kCoord, kCoord, kClamp, false};
const Field kMouseY = {"mouse y", -kCoord, kCoord, kClamp, false};
const Field kCoordinate = {"mouse coordinate", -kCoord, kCoord, kClamp, false};
// Joystick buttons count from 0, so the highest is one below the maximum; mouse buttons above
// count from 1.
const Field kJoyButton = {"joystick button", 0, kMaxButtons - 1, kDrop, false};

// The number after the Allegro type is how many fields are read, so it must match the list behind
// it. Type 0 marks kinds with no Allegro event of their own: plug, unplug and size. The flag after
// the device use tells whether from_allegro records the kind. Words and nonzero types must stay
// unique, as the lookups rely on them.
const EventForm kForms[] = {
    {"kd", EventKind::KeyDown, ALLEGRO_EVENT_KEY_DOWN, 1, {kKeyCode}, DeviceUse::None, true, key_from, key_to},
    {"ku", EventKind::KeyUp, ALLEGRO_EVENT_KEY_UP, 1, {kKeyCode}, DeviceUse::None, true, key_from, key_to},
    // The game reads keys going down and up, never the characters they type.
    {"kc",
     EventKind::KeyChar,
     ALLEGRO_EVENT_KEY_CHAR,
     4,
     {{"key code", 0, ALLEGRO_KEY_MAX - 1, kDrop, false},
      {"character", -1, 0x10ffff, kClamp, false},
      {"modifiers", 0, 0xffff, kClamp, false},
      {"repeat flag", 0, 1, kClamp, false}},
     DeviceUse::None,
     false,
     char_from,
     char_to},
    {"ma",
     EventKind::MouseAxes,
     ALLEGRO_EVENT_MOUSE_AXES,
     8,
     {kCoordinate, kCoordinate, kCoordinate, kCoordinate, kCoordinate, kCoordinate, kCoordinate, kCoordinate},
     DeviceUse::None,
     true,
     axes_from,
     axes_to},
    {"md", EventKind::MouseDown, ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 3, {kMouseButton, kMouseX, kMouseY},
     DeviceUse::None, true, click_from, click_to},
    {"mu", EventKind::MouseUp, ALLEGRO_EVENT_MOUSE_BUTTON_UP, 3, {kMouseButton, kMouseX, kMouseY}, DeviceUse::None,
     true, click_from, click_to},
    // Any stick, axis and button a pad can report, not only those it
    // describes: a driver may report more, and the game saw them when it
    // was recorded.
    {"ja",
     EventKind::JoyAxis,
     ALLEGRO_EVENT_JOYSTICK_AXIS,
     4,
     {kDevice,
      {"stick", 0, kMaxSticks - 1, kDrop, false},
      {"axis", 0, kMaxAxes - 1, kDrop, false},
      {"axis position", -1, 1, kClamp, true}},
     DeviceUse::Input,
     true,
     axis_from,
     axis_to},
    {"jd", EventKind::JoyDown, ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, 2, {kDevice, kJoyButton}, DeviceUse::Input, true,
     button_from, button_to},
    {"ju", EventKind::JoyUp, ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, 2, {kDevice, kJoyButton}, DeviceUse::Input, true,
     button_from, button_to},
    {"plug", EventKind::Plug, 0, 1, {kDevice}, DeviceUse::Plug, true, nullptr, nullptr},
    {"unplug", EventKind::Unplug, 0, 1, {kDevice}, DeviceUse::Unplug, true, nullptr, nullptr},
    {"jc", EventKind::JoyConfig, ALLEGRO_EVENT_JOYSTICK_CONFIGURATION, 0, {}, DeviceUse::None, true, nullptr,
     nullptr},
    {"so", EventKind::SwitchOut, ALLEGRO_EVENT_DISPLAY_SWITCH_OUT, 0, {}, DeviceUse::None, true, nullptr, window_to},
    // The game lets go of every key when the window loses the focus; getting
    // it back changes nothing.
    {"si", EventKind::SwitchIn, ALLEGRO_EVENT_DISPLAY_SWITCH_IN, 0, {}, DeviceUse::None, false, nullptr, window_to},
    {"close", EventKind::Close, ALLEGRO_EVENT_DISPLAY_CLOSE, 0, {}, DeviceUse::None, true, nullptr, window_to},
    {"size",
     EventKind::Size,
     0,
     2,
     {{"display width", 1, kMaxDisplay, kDrop, false}, {"display height", 1, kMaxDisplay, kDrop, false}},
     DeviceUse::None,
     true,
     nullptr,
     nullptr},
};

}  // namespace

const EventForm& form_of(EventKind kind) {
  for (const EventForm& f : kForms)
    if (f.kind == kind) return f;
  // Every kind has its row.
  return kForms[0];
}

// The match is exact, case included; an unknown word gives null, which the caller has to test.
const EventForm* form_named(const std::string& word) {
  for (const EventForm& f : kForms)
    if (word == f.word) return &f;
  return nullptr;
}

// The values fill the slots from the left and the rest stay 0, so there must be no more than
// eight. JoyDown with {1, 3} means button 3 on device 1.
Event make_event(EventKind kind, std::initializer_list<int> values) {
  Event e{kind, {0, 0, 0, 0, 0, 0, 0, 0}, 0.0f};
  int k = 0;
  for (int v : values) e.v[k++] = v;
  return e;
}

bool from_allegro(const ALLEGRO_EVENT& ev, const std::function<int(ALLEGRO_JOYSTICK*)>& pad_id, Event& out) {
  const EventForm* form = nullptr;
  // Passes over kinds not marked as recorded, such as typed characters, and rows without an
  // Allegro type.
  for (const EventForm& f : kForms)
    if (f.recorded && f.type != 0 && f.type == ev.type) form = &f;
  if (!form) return false;
  Event e = make_event(form->kind, {});
  if (form->from) form->from(ev, e);
  // Done after the copy and before the range check, so a negative number from pad_id drops the
  // event. The joystick part of the event is read only for rows that use a device.
  if (form->device != DeviceUse::None) e.v[0] = pad_id(ev.joystick.id);
  for (int k = 0; k < form->args; k++) {
    const Field& f = form->fields[k];
    if (f.position) {
      // A position is never a reason to drop: 1.2 becomes 1. The order of the arguments matters
      // for NaN, which fails the comparison in min and so comes out as 1.
      e.pos = std::max(-1.0f, std::min(1.0f, e.pos));
      continue;
    }
    if (e.v[k] >= f.lo && e.v[k] <= f.hi) continue;
    // One bad value of this sort rejects the event, and out keeps what it held before.
    if (f.drop_beyond) return false;
    e.v[k] = std::max(f.lo, std::min(f.hi, e.v[k]));
  }
  // By now every value lies in its range, so within_bounds holds for the result.
  out = e;
  return true;
}

// Applies the same ranges as from_allegro but changes nothing: a mouse x one past the limit fails
// here instead of being clamped. Kinds without values always pass.
bool within_bounds(const Event& e) {
  const EventForm& form = form_of(e.kind);
  for (int k = 0; k < form.args; k++) {
    const Field& f = form.fields[k];
    const bool in = f.position ? e.pos >= -1.0f && e.pos <= 1.0f : e.v[k] >= f.lo && e.v[k] <= f.hi;
    if (!in) return false;
  }
  return true;
}

// Returns false for plug, unplug and size, which the caller has to carry out itself; out is
// overwritten even then. The values are taken as they are, without a range check.
bool to_allegro(const Event& e, ALLEGRO_DISPLAY* display, ALLEGRO_JOYSTICK* pad, ALLEGRO_EVENT& out) {
  const EventForm& form = form_of(e.kind);
  out = ALLEGRO_EVENT{};
  if (form.type == 0) return false;
  out.type = form.type;
  if (form.to) form.to(e, display, pad, out);
  return true;
}

// The word, then the values in table order, separated by spaces: stick 1, axis 0 of device 0 at
// -0.5 gives "ja 0 1 0 -0.5".
std::string event_text(const Event& e) {
  const EventForm& form = form_of(e.kind);
  std::string s = form.word;
  for (int k = 0; k < form.args; k++) {
    if (form.fields[k].position) {
      // Nine significant digits give back every float exactly.
      char b[32];
      // The longest result, such as " -1.17549435e-38", takes 17 bytes with its end mark, so the
      // buffer cannot cut it short.
      std::snprintf(b, sizeof b, " %.9g", static_cast<double>(e.pos));
      s += b;
    } else {
      s += " " + std::to_string(e.v[k]);
    }
  }
  return s;
}

}  // namespace replay
