// The events of a recording as the recorder takes them from Allegro and the
// player gives them back: what is kept, within which bounds, and that every
// kept event reads back and replays as the event the game was handed.
#include "replay/events.h"

#include <gtest/gtest.h>

#include <string>

#include "replay/format.h"
#include "support/events.h"

using namespace replay;

namespace {

// The two addresses are made up, so nothing may read through them. They only have to differ from
// each other, from null and from the 0x3000 that plays the unknown pad below.
ALLEGRO_JOYSTICK* const kPad = reinterpret_cast<ALLEGRO_JOYSTICK*>(0x1000);
ALLEGRO_DISPLAY* const kDisplay = reinterpret_cast<ALLEGRO_DISPLAY*>(0x2000);

// The recording knows one pad, as device 3.
int pad_id(ALLEGRO_JOYSTICK* joy) { return joy == kPad ? 3 : -1; }

// The text the recorder keeps for ev, or "" for nothing.
std::string recorded(const ALLEGRO_EVENT& ev) {
  // e is read only when from_allegro returned true; an event it refuses ends as the empty text,
  // which the table below expects for everything left out.
  Event e;
  return from_allegro(ev, pad_id, e) ? event_text(e) : "";
}

// The character goes into unichar after the key event is built, so the event carries both a valid
// key code and a character and can only be dropped for its type.
ALLEGRO_EVENT key_char(int code, int unichar) {
  ALLEGRO_EVENT ev = testsupport::key_event(ALLEGRO_EVENT_KEY_CHAR, code);
  ev.keyboard.unichar = unichar;
  return ev;
}

}  // namespace

// Each case is judged by its text, so a change to the words or their order in event_text breaks
// this test too. The table shows two ways of treating values out of range: positions and
// deflections are pulled to the nearest bound, while key codes, button numbers, sticks, axes and
// unknown pads drop the whole event.
TEST(RecordedEvents, WhatTheGameReadsIsKeptWithinBoundsAndNothingElse) {
  using namespace testsupport;
  // In the text x comes first, y second and dz seventh: 5000000 is kept as 1000000 and -3000000 as
  // -1000000, while -7 lies within the bounds and passes unchanged.
  ALLEGRO_EVENT far_mouse = mouse_axes(5000000, -7);
  far_mouse.mouse.dz = -3000000;
  // The format has a word for a size, but from_allegro does not make one from this event, even
  // with a width filled in.
  ALLEGRO_EVENT resize = display_event(ALLEGRO_EVENT_DISPLAY_RESIZE);
  resize.display.width = 800;
  const struct {
    const char* what;
    ALLEGRO_EVENT ev;
    const char* kept;
  } cases[] = {
      {"key down", key_down(ALLEGRO_KEY_S), "kd 19"},
      {"key up", key_up(ALLEGRO_KEY_S), "ku 19"},
      {"key code no key has", key_down(0), ""},
      {"key code beyond the keys", key_down(ALLEGRO_KEY_MAX), ""},
      {"a character typed: the game reads the keys", key_char(ALLEGRO_KEY_S, 's'), ""},
      {"mouse moved", mouse_axes(200, 150), "ma 200 150 0 0 0 0 0 0"},
      {"mouse far away: kept at the bound", far_mouse, "ma 1000000 -7 0 0 0 0 -1000000 0"},
      {"mouse warped: nothing reads it", mouse_button(ALLEGRO_EVENT_MOUSE_WARPED, 0, 3, 4), ""},
      {"mouse button", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2, 10, 20), "md 2 10 20"},
      {"mouse button up", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1, -4, 2000000), "mu 1 -4 1000000"},
      {"mouse button beyond any mouse", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 33, 0, 0), ""},
      {"pad axis", joy_axis(kPad, 1, 2, -0.5f), "ja 3 1 2 -0.5"},
      {"pad axis beyond full deflection", joy_axis(kPad, 0, 0, 1000.0f), "ja 3 0 0 1"},
      {"pad axis of a third dimension", joy_axis(kPad, 0, 3, 0.5f), ""},
      {"pad stick beyond any pad", joy_axis(kPad, 16, 0, 0.5f), ""},
      {"an unknown pad", joy_axis(reinterpret_cast<ALLEGRO_JOYSTICK*>(0x3000), 0, 0, 0.5f), ""},
      {"pad button", joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, kPad, 31), "jd 3 31"},
      {"pad button up", joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, kPad, 0), "ju 3 0"},
      {"pad button beyond any pad", joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, kPad, 32), ""},
      {"pads changed", display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION), "jc"},
      {"focus lost", display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT), "so"},
      {"focus back: changes nothing", display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_IN), ""},
      {"close button", display_event(ALLEGRO_EVENT_DISPLAY_CLOSE), "close"},
      {"resized: the game does nothing with it", resize, ""},
      {"timer: a tick line of its own", testsupport::timer_event(), ""},
  };
  // what is printed with a failure, since the two texts alone do not tell which case they belong
  // to.
  for (const auto& c : cases) EXPECT_EQ(recorded(c.ev), c.kept) << c.what;
}

// Every kind the recorder keeps goes through a tick line and back to the
// Allegro event the game was handed.
TEST(RecordedEvents, EveryKeptEventReadsBackAndReplaysAsItWas) {
  using namespace testsupport;
  // The index ties three lists together: kept[i], events[i] and the i-th event read back, so the
  // order here is also the order on the tick line.
  const ALLEGRO_EVENT kept[] = {
      key_down(ALLEGRO_KEY_ESCAPE),
      key_up(ALLEGRO_KEY_ESCAPE),
      mouse_axes(-3, 1079),
      mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1, 640, 360),
      mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 2, 0, 1),
      joy_axis(kPad, 2, 1, 0.123456789f),
      joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, kPad, 7),
      joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, kPad, 7),
      display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT),
      display_event(ALLEGRO_EVENT_DISPLAY_CLOSE),
  };
  std::string line = "tick 1";
  std::vector<Event> events;
  for (const ALLEGRO_EVENT& ev : kept) {
    Event e;
    // A refused event would shift the later indexes against kept, so the test stops here instead
    // of comparing the wrong pairs.
    ASSERT_TRUE(from_allegro(ev, pad_id, e)) << ev.type;
    events.push_back(e);
    line += " " + event_text(e);
  }
  // pad_id gives kPad the number 3 and device lines must count up from 0, so three other devices
  // come first. Device 3 is described before the tick line and never plugged, which makes it a pad
  // present from the start, whose events the reader accepts. The digest is there because the
  // reader wants one for the last tick.
  const std::string text = "wipgame-replay 1\ngame 1\ndisplay 640 360 windowed\ndevice 0 a\ndevice 1 b\n"
                           "device 2 c\ndevice 3 Pad\n" + line + "\ndigest 1 app=0000000000000001\nend 1 done\n";
  Recording r;
  std::string error;
  ASSERT_TRUE(parse_recording(text, "kept.rec", r, error)) << error;
  ASSERT_EQ(r.inputs.size(), 1u);
  // The loop below indexes both lists with the same i, so their sizes must agree before it runs.
  ASSERT_EQ(r.inputs[0].events.size(), events.size());
  for (std::size_t i = 0; i < events.size(); i++) {
    const Event& e = r.inputs[0].events[i];
    EXPECT_EQ(event_text(e), event_text(events[i])) << i;
    ALLEGRO_EVENT back;
    // A recording holds device numbers and no pointers, so the caller supplies the display and the
    // pad that the new event is to name.
    ASSERT_TRUE(to_allegro(e, kDisplay, kPad, back)) << event_text(e);
    const ALLEGRO_EVENT& was = kept[i];
    EXPECT_EQ(back.type, was.type) << event_text(e);
    // ALLEGRO_EVENT is a union: only the member that belongs to the type holds meaningful values,
    // so the type chooses which fields are compared.
    switch (was.type) {
      case ALLEGRO_EVENT_KEY_DOWN:
      case ALLEGRO_EVENT_KEY_UP:
        EXPECT_EQ(back.keyboard.keycode, was.keyboard.keycode);
        EXPECT_EQ(back.keyboard.display, kDisplay);
        break;
      case ALLEGRO_EVENT_MOUSE_AXES:
      case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
      case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
        EXPECT_EQ(back.mouse.x, was.mouse.x) << event_text(e);
        EXPECT_EQ(back.mouse.y, was.mouse.y) << event_text(e);
        EXPECT_EQ(back.mouse.button, was.mouse.button) << event_text(e);
        EXPECT_EQ(back.mouse.display, kDisplay);
        break;
      case ALLEGRO_EVENT_JOYSTICK_AXIS:
        EXPECT_EQ(back.joystick.id, kPad);
        EXPECT_EQ(back.joystick.stick, was.joystick.stick);
        EXPECT_EQ(back.joystick.axis, was.joystick.axis);
        // Nine significant digits are enough to bring back any float, so the comparison allows no
        // tolerance.
        EXPECT_EQ(back.joystick.pos, was.joystick.pos) << "every float comes back exactly";
        break;
      case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
      case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP:
        EXPECT_EQ(back.joystick.id, kPad);
        EXPECT_EQ(back.joystick.button, was.joystick.button);
        break;
      default:
        EXPECT_EQ(back.display.source, kDisplay);
        break;
    }
  }
}

// Recordings made before characters and the focus coming back were left out
// still read, and replay them as the game was handed them then.
TEST(RecordedEvents, KindsNoLongerRecordedStillReadAndReplay) {
  // The events are kd, kc, so and si, at indexes 0 to 3. The tick line ends before tick 60, so the
  // digest for the last tick, 25, is the only one the reader needs.
  const std::string text =
      "wipgame-replay 1\ngame 1\ndisplay 640 360 windowed\n"
      "tick 25 kd 83 kc 83 115 1 1 so si\ndigest 25 app=0000000000000001\nend 25 stopped\n";
  Recording r;
  std::string error;
  ASSERT_TRUE(parse_recording(text, "old.rec", r, error)) << error;
  ASSERT_EQ(r.inputs.size(), 1u);
  ASSERT_EQ(r.inputs[0].events.size(), 4u);
  ALLEGRO_EVENT ev;
  // The numbers after kc are key code, character, modifiers and repeat flag. The line has no
  // joystick event, so the pad may be null.
  ASSERT_TRUE(to_allegro(r.inputs[0].events[1], kDisplay, nullptr, ev));
  EXPECT_EQ(ev.type, ALLEGRO_EVENT_KEY_CHAR);
  EXPECT_EQ(ev.keyboard.keycode, 83);
  EXPECT_EQ(ev.keyboard.unichar, 115);
  EXPECT_EQ(ev.keyboard.modifiers, 1u);
  EXPECT_TRUE(ev.keyboard.repeat);
  ASSERT_TRUE(to_allegro(r.inputs[0].events[3], kDisplay, nullptr, ev));
  EXPECT_EQ(ev.type, ALLEGRO_EVENT_DISPLAY_SWITCH_IN);
}
