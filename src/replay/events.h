#pragma once
// The events a recording holds: one row per kind, read by the reader, the
// writer, the recorder and the player alike.
#include <allegro5/allegro.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

namespace replay {

// Recordings come from strangers: every number and text in one is bounded.
// The reader refuses what lies beyond these, the recorder keeps within them,
// so every recording the game makes reads back.
constexpr int kMaxDevices = 16;
constexpr int kMaxSticks = 16;
constexpr int kMaxAxes = 3;
constexpr int kMaxButtons = 32;
constexpr std::size_t kMaxText = 255;
constexpr int kMaxCoordinate = 1000000;
constexpr int kMaxDisplay = 100000;

enum class EventKind {
  KeyDown,
  KeyUp,
  KeyChar,
  MouseAxes,
  MouseDown,
  MouseUp,
  JoyAxis,
  JoyDown,
  JoyUp,
  Plug,
  Unplug,
  JoyConfig,
  SwitchOut,
  SwitchIn,
  Close,
  Size,
};

// One input; which fields mean what depends on the kind (in the order of
// its row's fields: v[0] is the key code, the mouse x, the device...).
struct Event {
  EventKind kind;
  int v[8];
  float pos;
};

// One number of an event as a tick line carries it.
struct Field {
  // Named in the reader's messages.
  const char* what;
  int lo;
  int hi;
  // Beyond [lo, hi] the recorder leaves the whole event out; otherwise it
  // keeps the event with the number moved to the nearest bound.
  bool drop_beyond;
  // The joystick axis position, a number from -1 to 1 kept in Event::pos.
  bool position;
};

// What field 0 of an event says about a joystick device.
enum class DeviceUse { None, Input, Plug, Unplug };

struct EventForm {
  const char* word;
  EventKind kind;
  // The Allegro event it stands for; 0 for what a replay does itself
  // (plugging devices in and out, the size the picture is fitted to).
  ALLEGRO_EVENT_TYPE type;
  int args;
  Field fields[8];
  DeviceUse device;
  // Whether the recorder writes it. Events nothing in the game reads are not
  // written any more; recordings that hold them still read and replay.
  bool recorded;
  // The numbers of the Allegro event into e, before any bounds (the device
  // id is not among them); and back into ev, whose type is set already.
  // Null for a kind with nothing to convert.
  void (*from)(const ALLEGRO_EVENT& ev, Event& e);
  void (*to)(const Event& e, ALLEGRO_DISPLAY* display, ALLEGRO_JOYSTICK* pad, ALLEGRO_EVENT& ev);
};

// The row of a kind; of a word (null for no event).
const EventForm& form_of(EventKind kind);
const EventForm* form_named(const std::string& word);

Event make_event(EventKind kind, std::initializer_list<int> values);

// The Allegro event as the recorder keeps it, within the bounds of its row;
// false for one that is not recorded (nothing in the game reads it, or a
// number beyond its bounds leaves it out). pad_id gives the recording's id
// of a joystick, -1 for one it does not know.
bool from_allegro(const ALLEGRO_EVENT& ev, const std::function<int(ALLEGRO_JOYSTICK*)>& pad_id, Event& out);
// Whether the fields of e lie within the bounds of its row.
bool within_bounds(const Event& e);
// The Allegro event a recorded one stands for, from the display (and the
// joystick, for pad input); false for the kinds a replay applies itself.
bool to_allegro(const Event& e, ALLEGRO_DISPLAY* display, ALLEGRO_JOYSTICK* pad, ALLEGRO_EVENT& out);

// The text of one event as a tick line carries it.
std::string event_text(const Event& e);

}  // namespace replay
