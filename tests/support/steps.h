#pragma once
// Scripted input for the real Application, as the words a tester would write
// down: what happens, and how many ticks after the step before. The golden
// recordings and the replay tests' varied session are written this way.
#include <allegro5/allegro.h>

#include <utility>
#include <vector>

#include "support/events.h"
#include "support/fake_joysticks.h"

namespace testsupport {

// One input: at `tick`, or `gap` ticks after the one before (tick 0).
struct Step {
  int gap;
  enum Kind {
    Tap, Down, Up, Click, Plug, Unplug, Replug, Axis, Button, ButtonDown, ButtonUp, Close, Out, In
  } kind;
  int a = 0, b = 0, c = 0;
  float pos = 0;
};

inline Step tap(int gap, int key) { return {gap, Step::Tap, key}; }
inline Step down(int gap, int key) { return {gap, Step::Down, key}; }
inline Step up(int gap, int key) { return {gap, Step::Up, key}; }
inline Step click(int gap, int button, int x, int y) { return {gap, Step::Click, button, x, y}; }
inline Step pad(int gap, Step::Kind k) { return {gap, k}; }
inline Step axis(int gap, int stick, int ax, float pos) { return {gap, Step::Axis, stick, ax, 0, pos}; }
inline Step button(int gap, int b) { return {gap, Step::Button, b}; }
inline Step button_down(int gap, int b) { return {gap, Step::ButtonDown, b}; }
inline Step button_up(int gap, int b) { return {gap, Step::ButtonUp, b}; }
inline Step close_window(int gap) { return {gap, Step::Close}; }
inline Step focus(int gap, bool in) { return {gap, in ? Step::In : Step::Out}; }

// The events of a list of steps, tick by tick: a key or a button is held for
// four ticks as a hand taps it (a button acts on a key still down at its
// tick), a click is a move, then the button down for two ticks.
class Steps {
 public:
  explicit Steps(const std::vector<Step>& steps) {
    int t = 0;
    for (const Step& s : steps) {
      t += s.gap;
      at.emplace_back(t, s);
    }
    last = t;
  }
  int ticks() const { return last + 120; }
  void operator()(int t, std::vector<ALLEGRO_EVENT>& ev, FakeJoysticks& pads) {
    if (t == 1) joy = nullptr;
    for (const auto& [when, s] : at) {
      const int d = t - when;
      switch (s.kind) {
        case Step::Tap:
          if (d == 0) ev.push_back(key_down(s.a));
          if (d == 4) ev.push_back(key_up(s.a));
          break;
        case Step::Down:
          if (d == 0) ev.push_back(key_down(s.a));
          break;
        case Step::Up:
          if (d == 0) ev.push_back(key_up(s.a));
          break;
        case Step::Click:
          if (d == 0) ev.push_back(mouse_axes(s.b, s.c));
          if (d == 1) ev.push_back(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, s.a, s.b, s.c));
          if (d == 3) ev.push_back(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, s.a, s.b, s.c));
          break;
        case Step::Plug:
        case Step::Unplug:
        case Step::Replug:
          if (d != 0) break;
          if (s.kind == Step::Plug) joy = pads.plug();
          if (s.kind == Step::Unplug) pads.unplug(joy);
          if (s.kind == Step::Replug) pads.replug(joy);
          ev.push_back(display_event(ALLEGRO_EVENT_JOYSTICK_CONFIGURATION));
          break;
        case Step::Axis:
          if (d == 0) ev.push_back(joy_axis(joy, s.a, s.b, s.pos));
          break;
        case Step::Button:
          if (d == 0) ev.push_back(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, joy, s.a));
          if (d == 4) ev.push_back(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, joy, s.a));
          break;
        case Step::ButtonDown:
          if (d == 0) ev.push_back(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN, joy, s.a));
          break;
        case Step::ButtonUp:
          if (d == 0) ev.push_back(joy_button(ALLEGRO_EVENT_JOYSTICK_BUTTON_UP, joy, s.a));
          break;
        case Step::Close:
          if (d == 0) ev.push_back(display_event(ALLEGRO_EVENT_DISPLAY_CLOSE));
          break;
        case Step::Out:
          if (d == 0) ev.push_back(display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT));
          break;
        case Step::In:
          if (d == 0) ev.push_back(display_event(ALLEGRO_EVENT_DISPLAY_SWITCH_IN));
          break;
      }
    }
  }

 private:
  std::vector<std::pair<int, Step>> at;
  int last = 0;
  ALLEGRO_JOYSTICK* joy = nullptr;
};

}  // namespace testsupport
