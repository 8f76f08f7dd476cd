/*
 * Turns key events into viewer commands, applies them to the playback state, and builds the text
 * that describes a tick. A key event becomes a command in viewer_command(), and
 * ViewerControls::apply() answers it with the tick to show, leaving the move itself to the caller.
 * While playing, ticks_for_frame() says how far one frame advances, using the pause flag and speed
 * that apply() sets. The text functions keep no state: they work from their arguments and, for
 * input, scan the recording anew on each call.
 */
#include "replay/viewer_controls.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace replay {

namespace {

struct KeyRow {
  int keycode;
  ViewerCommand command;
  // Held down, the key gives its command again at the system's pace.
  bool repeats;
};

const KeyRow kKeys[] = {
    {ALLEGRO_KEY_SPACE, ViewerCommand::Pause, false},
    {ALLEGRO_KEY_RIGHT, ViewerCommand::StepForward, true},
    {ALLEGRO_KEY_LEFT, ViewerCommand::StepBack, true},
    {ALLEGRO_KEY_PGDN, ViewerCommand::SeekForward, true},
    {ALLEGRO_KEY_PGUP, ViewerCommand::SeekBack, true},
    {ALLEGRO_KEY_HOME, ViewerCommand::First, false},
    {ALLEGRO_KEY_END, ViewerCommand::Last, false},
    {ALLEGRO_KEY_PAD_PLUS, ViewerCommand::Faster, false},
    // '+' shares its key with '=' on most layouts: either way it is faster.
    {ALLEGRO_KEY_EQUALS, ViewerCommand::Faster, false},
    {ALLEGRO_KEY_PAD_MINUS, ViewerCommand::Slower, false},
    {ALLEGRO_KEY_MINUS, ViewerCommand::Slower, false},
    {ALLEGRO_KEY_H, ViewerCommand::ToggleLine, false},
    {ALLEGRO_KEY_I, ViewerCommand::ToggleInput, false},
    {ALLEGRO_KEY_T, ViewerCommand::TakeOver, false},
};

// In quarters of the game's pace.
const int kSpeeds[] = {1, 2, 4, 8, 16, 32};
// Runs parallel to kSpeeds: one index picks both pace and name, and kSpeedCount is taken from
// kSpeeds alone, so an entry added to one array needs its partner in the other.
const char* const kSpeedNames[] = {"1/4x", "1/2x", "1x", "2x", "4x", "8x"};
constexpr int kSpeedCount = sizeof(kSpeeds) / sizeof(kSpeeds[0]);

}  // namespace

ViewerCommand viewer_command(const ALLEGRO_EVENT& ev) {
  if (ev.type != ALLEGRO_EVENT_KEY_CHAR) return ViewerCommand::None;
  // A '+' typed on a layout that puts it elsewhere.
  if (ev.keyboard.unichar == '+') return ViewerCommand::Faster;
  for (const KeyRow& k : kKeys) {
    if (k.keycode != ev.keyboard.keycode) continue;
    // A held Space thus toggles the pause once, while a held Right keeps stepping.
    return ev.keyboard.repeat && !k.repeats ? ViewerCommand::None : k.command;
  }
  return ViewerCommand::None;
}

// Steps count only while paused; seeks and jumps work either way. Commands that only change a
// setting return tick as it came.
int ViewerControls::apply(ViewerCommand c, int tick) {
  // Holds moves inside first..last: a step forward at last stays at last.
  auto within = [this](int t) { return std::max(first, std::min(last, t)); };
  switch (c) {
    case ViewerCommand::Pause:
      paused_ = !paused_;
      // Drops the fraction of a tick saved up at slow speeds, so playback resumes from a whole
      // tick.
      quarters = 0;
      return tick;
    case ViewerCommand::StepForward:
      return paused_ ? within(tick + 1) : tick;
    case ViewerCommand::StepBack:
      return paused_ ? within(tick - 1) : tick;
    case ViewerCommand::SeekForward:
      return within(tick + kSeekTicks);
    case ViewerCommand::SeekBack:
      return within(tick - kSeekTicks);
    case ViewerCommand::First:
      return first;
    case ViewerCommand::Last:
      return last;
    case ViewerCommand::Faster:
      speed_index = std::min(speed_index + 1, kSpeedCount - 1);
      return tick;
    case ViewerCommand::Slower:
      speed_index = std::max(speed_index - 1, 0);
      return tick;
    case ViewerCommand::ToggleLine:
      line = !line;
      return tick;
    case ViewerCommand::ToggleInput:
      input = !input;
      return tick;
    // TakeOver and None end here with nothing changed; acting on TakeOver is up to the caller.
    default:
      return tick;
  }
}

// Carries the remainder between frames so that slow speeds add up exactly. At 1/4x quarters goes
// 1, 2, 3, 4, giving 0, 0, 0 and then 1 tick; at 8x each frame adds 32 quarters, which is 8 ticks.
int ViewerControls::ticks_for_frame() {
  if (paused_) return 0;
  quarters += kSpeeds[speed_index];
  const int ticks = quarters / 4;
  quarters %= 4;
  return ticks;
}

std::string ViewerControls::speed() const { return kSpeedNames[speed_index]; }

std::string status_line(int tick, int last, const std::string& speed, bool paused, const std::string& verdict) {
  // The game's clock: 60 ticks a second.
  char time[32];
  // Minutes, seconds and hundredths, rounded down: tick 3725 is 1 minute, 2 seconds and 5 ticks,
  // and 5 * 100 / 60 is 8, so it reads "1:02.08".
  std::snprintf(time, sizeof time, "%d:%02d.%02d", tick / 3600, tick / 60 % 60, tick % 60 * 100 / 60);
  return "tick " + std::to_string(tick) + "/" + std::to_string(last) + "  " + time + "  " + speed + "  " +
         (paused ? "paused" : "playing") + "  " + verdict;
}

std::string tick_input(const Recording& rec, int tick) {
  std::string words;
  for (const TickInput& in : rec.inputs) {
    if (in.tick != tick) continue;
    for (const Event& e : in.events) words += (words.empty() ? "" : " ") + event_text(e);
  }
  return "tick " + std::to_string(tick) + ": " + (words.empty() ? "-" : words);
}

// Rebuilds what is held after tick's own input by going through the events from the start, so it
// works for a jump in either direction. The sets ignore a repeated press or a release without a
// press, and keep the output in ascending order.
std::string held_input(const Recording& rec, int tick) {
  std::set<int> keys, buttons;
  std::set<std::pair<int, int>> pad_buttons;
  std::map<std::vector<int>, float> sticks;  // device, stick, axis: where
  bool pointer = false;
  int x = 0, y = 0;
  for (const TickInput& in : rec.inputs) {
    // Stopping here relies on inputs being in rising tick order.
    if (in.tick > tick) break;
    for (const Event& e : in.events) {
      switch (e.kind) {
        case EventKind::KeyDown: keys.insert(e.v[0]); break;
        case EventKind::KeyUp: keys.erase(e.v[0]); break;
        case EventKind::MouseAxes: pointer = true, x = e.v[0], y = e.v[1]; break;
        case EventKind::MouseDown: buttons.insert(e.v[0]); break;
        case EventKind::MouseUp: buttons.erase(e.v[0]); break;
        case EventKind::JoyDown: pad_buttons.insert({e.v[0], e.v[1]}); break;
        case EventKind::JoyUp: pad_buttons.erase({e.v[0], e.v[1]}); break;
        // Each axis keeps just its latest position, and unlike keys and buttons it survives a
        // SwitchOut.
        case EventKind::JoyAxis: sticks[{e.v[0], e.v[1], e.v[2]}] = e.pos; break;
        // The game lets go of everything when the window loses the focus.
        case EventKind::SwitchOut: keys.clear(), buttons.clear(), pad_buttons.clear(); break;
        default: break;
      }
    }
  }
  std::string text;
  auto part = [&text](const std::string& p) { text += (text.empty() ? "" : " | ") + p; };
  if (!keys.empty()) {
    std::string p = "kd";
    for (int k : keys) p += " " + std::to_string(k);
    part(p);
  }
  // Shown only once the pointer has moved, so 0 0 is a real position and not a missing one.
  if (pointer) part("ma " + std::to_string(x) + " " + std::to_string(y));
  if (!buttons.empty()) {
    std::string p = "md";
    for (int b : buttons) p += " " + std::to_string(b);
    part(p);
  }
  for (const auto& b : pad_buttons) part("jd " + std::to_string(b.first) + " " + std::to_string(b.second));
  for (const auto& s : sticks) {
    // A centred axis counts as not held; the test is exact, so a tiny offset still appears, as
    // "0.00".
    if (s.second == 0.0f) continue;
    char where[16];
    std::snprintf(where, sizeof where, "%.2f", s.second);
    part("ja " + std::to_string(s.first[0]) + " " + std::to_string(s.first[1]) + " " + std::to_string(s.first[2]) +
         " " + where);
  }
  return "held: " + (text.empty() ? std::string("-") : text);
}

}  // namespace replay
