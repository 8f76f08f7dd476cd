#include "replay/feed.h"

#include <algorithm>
#include <cstdio>

#include "input/joystick.h"
#include "util/random.h"

namespace replay {

namespace {

constexpr int kMaxCoordinate = 1000000;

std::vector<SimulatedJoysticks::Stick> sticks_of(const Device& d) {
  std::vector<SimulatedJoysticks::Stick> sticks;
  for (const Stick& s : d.sticks) sticks.push_back({s.name, s.axes});
  return sticks;
}

int clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

Event make(EventKind kind, std::initializer_list<int> values) {
  Event e{kind, {0, 0, 0, 0, 0, 0, 0, 0}, 0.0f};
  int k = 0;
  for (int v : values) e.v[k++] = v;
  return e;
}

// Where the message of the joystick hot-plug stands is process-wide: a
// replay starts it as a fresh process does.
void reset_process_state() {
  restart_rand();
  Joystick::msg_text = "";
  Joystick::msg_count = 0;
  Joystick::msg_fresh = false;
}

// The parts that differ, in the game's order; a part only one side has
// differs too.
std::vector<std::string> differing(const DigestParts& recorded, const DigestParts& now) {
  std::vector<std::string> names;
  auto add = [&](const std::string& n) {
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  };
  for (const DigestPart& p : now) {
    auto same = [&](const DigestPart& q) { return q.name == p.name; };
    auto it = std::find_if(recorded.begin(), recorded.end(), same);
    if (it == recorded.end() || it->value != p.value) add(p.name);
  }
  for (const DigestPart& q : recorded) {
    auto same = [&](const DigestPart& p) { return q.name == p.name; };
    if (std::find_if(now.begin(), now.end(), same) == now.end()) add(q.name);
  }
  return names;
}

// Part names are nouns. One that ends in "s", but not in "us" or "ss" as
// "focus" does, names many things ("particles") and takes "differ".
bool plural(const std::string& noun) {
  const std::size_t n = noun.size();
  return n > 1 && noun[n - 1] == 's' && noun[n - 2] != 's' && noun[n - 2] != 'u';
}

}  // namespace

std::string parts_differ(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  return list + (names.size() == 1 && !plural(names[0]) ? " differs" : " differ");
}

std::string diverged_line(int matched, int tick, bool between, const std::string& reason) {
  std::string line = "replay: ";
  if (matched >= 0 && matched < tick) line += "matched to tick " + std::to_string(matched) + ", ";
  return line + "diverged " + (between ? "by" : "at") + " tick " + std::to_string(tick) + " (" + reason + ")";
}

// ---------------------------------------------------------------- live

LiveFeed::LiveFeed(ALLEGRO_EVENT_QUEUE* queue, std::unique_ptr<Writer> recorder, std::string game_version,
                   int display_w, int display_h, bool fullscreen)
    : queue(queue),
      out(std::move(recorder)),
      version(std::move(game_version)),
      display_w(display_w),
      display_h(display_h),
      fullscreen(fullscreen),
      fit_w(display_w),
      fit_h(display_h) {}

void LiveFeed::start() {
  if (out) reset_process_state();
}

// The header is written once the game exists: the display size it names is
// the one the game fitted its picture to (a window started in full screen
// may have been resized by then), and the devices are those the game found.
void LiveFeed::attach(const GameProbe& probe) {
  Feed::attach(probe);
  if (!out) return;
  if (game.fit_size) game.fit_size(fit_w, fit_h);
  if (fit_w < 1 || fit_h < 1 || fit_w > 100000 || fit_h > 100000) {
    fit_w = display_w;
    fit_h = display_h;
  }
  out->header(version, fit_w, fit_h, fullscreen);
  JoystickDevices& devices = JoystickDevices::current();
  for (int i = 0; i < devices.count(); i++) {
    ALLEGRO_JOYSTICK* joy = devices.get(i);
    if (!joy || ids.count(joy)) continue;
    int id = static_cast<int>(plugged.size());
    ids[joy] = id;
    plugged.push_back(true);
    describe(id, joy);
  }
  tell_failure();
}

void LiveFeed::tell_failure() {
  if (told || !out || out->ok()) return;
  told = true;
  std::fprintf(stderr, "wipgame: --record %s: %s\n", out->path().c_str(), out->why().c_str());
  std::fflush(stderr);
}

void LiveFeed::describe(int id, ALLEGRO_JOYSTICK* joy) {
  // Kept within what the reader accepts, so every recording reads back.
  JoystickDevices& devices = JoystickDevices::current();
  Device d;
  const char* n = devices.name(joy);
  d.name = n ? n : "";
  const int sticks = clamp(devices.num_sticks(joy), 0, 16);
  for (int s = 0; s < sticks; s++) {
    const char* sn = devices.stick_name(joy, s);
    d.sticks.push_back({sn ? sn : "", clamp(devices.num_axes(joy, s), 1, 3)});
  }
  const int buttons = clamp(devices.num_buttons(joy), 0, 32);
  for (int b = 0; b < buttons; b++) {
    const char* bn = devices.button_name(joy, b);
    d.buttons.push_back(bn ? bn : "");
  }
  for (std::string& s : d.buttons) s = s.substr(0, 255);
  for (Stick& s : d.sticks) s.name = s.name.substr(0, 255);
  d.name = d.name.substr(0, 255);
  out->device(id, d);
}

int LiveFeed::device_id(ALLEGRO_JOYSTICK* joy) {
  auto it = ids.find(joy);
  return it == ids.end() ? -1 : it->second;
}

// After the game has reconfigured its joysticks: whatever came or went is
// recorded before the configuration event, so a replay plugs and pulls its
// simulated devices first and the game finds them as it did here.
void LiveFeed::devices_changed() {
  JoystickDevices& devices = JoystickDevices::current();
  std::vector<bool> seen(plugged.size(), false);
  for (int i = 0; i < devices.count(); i++) {
    ALLEGRO_JOYSTICK* joy = devices.get(i);
    if (!joy) continue;
    int id = device_id(joy);
    if (id < 0) {
      if (plugged.size() >= 16) continue;
      id = static_cast<int>(plugged.size());
      ids[joy] = id;
      plugged.push_back(false);
      seen.push_back(false);
      describe(id, joy);
    }
    seen[static_cast<std::size_t>(id)] = true;
    if (!plugged[static_cast<std::size_t>(id)]) {
      plugged[static_cast<std::size_t>(id)] = true;
      record(make(EventKind::Plug, {id}));
    }
  }
  for (std::size_t id = 0; id < plugged.size(); id++) {
    if (plugged[id] && !seen[id]) {
      plugged[id] = false;
      record(make(EventKind::Unplug, {static_cast<int>(id)}));
    }
  }
  record(make(EventKind::JoyConfig, {}));
}

bool LiveFeed::next(ALLEGRO_EVENT& ev) {
  al_wait_for_event(queue, &ev);
  return true;
}

void LiveFeed::handled(const ALLEGRO_EVENT& ev) {
  if (!out) {
    if (ev.type == ALLEGRO_EVENT_TIMER) tick++;
    return;
  }
  const int c = kMaxCoordinate;
  switch (ev.type) {
    case ALLEGRO_EVENT_TIMER: {
      tick++;
      int w = 0, h = 0;
      if (game.fit_size) game.fit_size(w, h);
      // The size the picture was fitted to during this tick: on replay the
      // game fits to it instead of whatever size its own window gets.
      if (w > 0 && h > 0 && (w != fit_w || h != fit_h) && w <= 100000 && h <= 100000) {
        fit_w = w;
        fit_h = h;
        record(make(EventKind::Size, {w, h}));
      }
      out->tick(tick, pending);
      pending.clear();
      tick_digest.clear();
      if (game.digest) game.digest(tick_digest);
      if (tick % kDigestEvery == 0) {
        out->digest(tick, tick_digest);
        last_digest = tick;
      }
      tell_failure();
      return;
    }
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP: {
      const int code = ev.keyboard.keycode;
      if (code < 1 || code >= ALLEGRO_KEY_MAX) return;
      record(make(ev.type == ALLEGRO_EVENT_KEY_DOWN ? EventKind::KeyDown : EventKind::KeyUp, {code}));
      return;
    }
    case ALLEGRO_EVENT_KEY_CHAR: {
      const int code = ev.keyboard.keycode;
      if (code < 0 || code >= ALLEGRO_KEY_MAX) return;
      record(make(EventKind::KeyChar, {code, clamp(ev.keyboard.unichar, -1, 0x10ffff),
                                       static_cast<int>(ev.keyboard.modifiers & 0xffff), ev.keyboard.repeat ? 1 : 0}));
      return;
    }
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_WARPED: {
      const ALLEGRO_MOUSE_EVENT& m = ev.mouse;
      record(make(EventKind::MouseAxes, {clamp(m.x, -c, c), clamp(m.y, -c, c), clamp(m.z, -c, c), clamp(m.w, -c, c),
                                         clamp(m.dx, -c, c), clamp(m.dy, -c, c), clamp(m.dz, -c, c),
                                         clamp(m.dw, -c, c)}));
      return;
    }
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP: {
      const ALLEGRO_MOUSE_EVENT& m = ev.mouse;
      if (m.button < 1 || m.button > 32) return;
      record(make(ev.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN ? EventKind::MouseDown : EventKind::MouseUp,
                  {static_cast<int>(m.button), clamp(m.x, -c, c), clamp(m.y, -c, c)}));
      return;
    }
    case ALLEGRO_EVENT_JOYSTICK_AXIS: {
      const int id = device_id(ev.joystick.id);
      if (id < 0 || ev.joystick.stick < 0 || ev.joystick.stick > 15 || ev.joystick.axis < 0 ||
          ev.joystick.axis > 2)
        return;
      Event e = make(EventKind::JoyAxis, {id, ev.joystick.stick, ev.joystick.axis});
      e.pos = std::max(-1.0f, std::min(1.0f, ev.joystick.pos));
      record(e);
      return;
    }
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
    case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP: {
      const int id = device_id(ev.joystick.id);
      if (id < 0 || ev.joystick.button < 0 || ev.joystick.button > 31) return;
      record(make(ev.type == ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN ? EventKind::JoyDown : EventKind::JoyUp,
                  {id, ev.joystick.button}));
      return;
    }
    case ALLEGRO_EVENT_JOYSTICK_CONFIGURATION:
      devices_changed();
      tell_failure();
      return;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
      record(make(EventKind::SwitchOut, {}));
      return;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_IN:
      record(make(EventKind::SwitchIn, {}));
      return;
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
      record(make(EventKind::Close, {}));
      return;
    default:
      // Nothing else changes the game: no need to keep it.
      return;
  }
}

bool LiveFeed::show_frame() { return al_is_event_queue_empty(queue); }

int LiveFeed::finish() {
  if (!out) return 0;
  const bool done = game.done && game.done();
  if (done && !pending.empty()) {
    // The game ended on an input before the next tick: that input is the
    // last line, and the state after it the last digest.
    out->tick(tick + 1, pending);
    tick_digest.clear();
    if (game.digest) game.digest(tick_digest);
    out->digest(tick + 1, tick_digest);
    out->end(tick + 1, true);
  } else {
    // Input that never got its tick cannot be replayed: the recording ends
    // with the last tick and the state it left.
    if (last_digest != tick) {
      if (tick == 0) {
        tick_digest.clear();
        if (game.digest) game.digest(tick_digest);
      }
      out->digest(tick, tick_digest);
    }
    out->end(tick, done);
  }
  out->close();
  tell_failure();
  return out->ok() ? 0 : 4;
}

// ---------------------------------------------------------------- replay

ReplayFeed::ReplayFeed(Recording recording, std::string name, ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_DISPLAY* display,
                       ReplayOptions options)
    : rec(std::move(recording)),
      name(std::move(name)),
      queue(queue),
      display(display),
      opts(std::move(options)),
      last(rec.has_end ? rec.end_tick : rec.cut_tick) {
  if (opts.every < 1) opts.every = 1;
}

void ReplayFeed::start() {
  reset_process_state();
  if (!opts.game_version.empty() && rec.game_version != opts.game_version) {
    std::fprintf(stderr, "replay: warning: %s was recorded by game version %s, this is %s; its digests decide\n",
                 name.c_str(), rec.game_version.c_str(), opts.game_version.c_str());
  }
  for (const Device& d : rec.devices) {
    ALLEGRO_JOYSTICK* h = nullptr;
    if (d.plugged_at_start) h = devices.plug(d.name, sticks_of(d), d.buttons);
    handles.push_back(h);
  }
  JoystickDevices::install(&devices);
}

void ReplayFeed::attach(const GameProbe& probe) {
  Feed::attach(probe);
  if (game.use_display_size) game.use_display_size(rec.display_w, rec.display_h);
  // A game started in full screen fitted its picture to the display it had
  // here; the recorded one counts.
  if (rec.start_fullscreen && game.fit_again) game.fit_again();
  if (last == 0) check(0);
}

void ReplayFeed::decide(Outcome o, const std::string& text) {
  if (result != Running) return;
  result = o;
  said = text;
}

void ReplayFeed::check(int n) {
  if (digest < rec.digests.size() && rec.digests[digest].tick == n) {
    DigestParts now;
    if (game.digest) game.digest(now);
    const std::vector<std::string> diff = differing(rec.digests[digest].parts, now);
    digest++;
    if (!diff.empty()) {
      // Only digests are compared: the game went another way somewhere
      // after the last one that matched.
      decide(Diverged, diverged_line(matched, n, true, parts_differ(diff)));
      return;
    }
    matched = n;
  }
  const bool done = game.done && game.done();
  if (done) {
    if (rec.has_end && rec.end_done && n == rec.end_tick) {
      decide(Matched, "replay: " + std::to_string(n) + " ticks matched");
    } else if (rec.has_end && n == rec.end_tick) {
      decide(Diverged, diverged_line(matched, n, false, "the game ended; the recorded one went on"));
    } else {
      decide(Diverged, diverged_line(matched, n, false,
                                     "the game ended; the recording goes on" +
                                         (rec.has_end ? " to tick " + std::to_string(rec.end_tick) : "")));
    }
    return;
  }
  if (n < last) return;
  if (!rec.has_end) {
    decide(Cut, "replay: " + name + ":" + std::to_string(rec.cut_line) + ": recording cut at tick " +
                    std::to_string(n) + " (no end line); " + std::to_string(n) + " ticks replayed");
  } else if (rec.end_done) {
    decide(Diverged, diverged_line(matched, n, false, "the recorded game ended here; this one goes on"));
  } else {
    decide(Matched, "replay: " + std::to_string(n) + " ticks matched");
  }
}

bool ReplayFeed::apply(const Event& e, ALLEGRO_EVENT& ev) {
  ev = ALLEGRO_EVENT{};
  auto joystick = [&](int id) { return handles[static_cast<std::size_t>(id)]; };
  switch (e.kind) {
    case EventKind::Plug: {
      // The reader has checked the device exists and is out.
      const std::size_t id = static_cast<std::size_t>(e.v[0]);
      if (handles[id]) {
        devices.replug(handles[id]);
      } else {
        const Device& d = rec.devices[id];
        handles[id] = devices.plug(d.name, sticks_of(d), d.buttons);
      }
      return true;
    }
    case EventKind::Unplug:
      devices.unplug(joystick(e.v[0]));
      return true;
    case EventKind::Size:
      if (game.use_display_size) game.use_display_size(e.v[0], e.v[1]);
      return true;
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      ev.type = e.kind == EventKind::KeyDown ? ALLEGRO_EVENT_KEY_DOWN : ALLEGRO_EVENT_KEY_UP;
      ev.keyboard.keycode = e.v[0];
      ev.keyboard.display = display;
      return false;
    case EventKind::KeyChar:
      ev.type = ALLEGRO_EVENT_KEY_CHAR;
      ev.keyboard.keycode = e.v[0];
      ev.keyboard.unichar = e.v[1];
      ev.keyboard.modifiers = static_cast<unsigned>(e.v[2]);
      ev.keyboard.repeat = e.v[3] != 0;
      ev.keyboard.display = display;
      return false;
    case EventKind::MouseAxes:
      ev.type = ALLEGRO_EVENT_MOUSE_AXES;
      ev.mouse.x = e.v[0];
      ev.mouse.y = e.v[1];
      ev.mouse.z = e.v[2];
      ev.mouse.w = e.v[3];
      ev.mouse.dx = e.v[4];
      ev.mouse.dy = e.v[5];
      ev.mouse.dz = e.v[6];
      ev.mouse.dw = e.v[7];
      ev.mouse.display = display;
      return false;
    case EventKind::MouseDown:
    case EventKind::MouseUp:
      ev.type = e.kind == EventKind::MouseDown ? ALLEGRO_EVENT_MOUSE_BUTTON_DOWN : ALLEGRO_EVENT_MOUSE_BUTTON_UP;
      ev.mouse.button = static_cast<unsigned>(e.v[0]);
      ev.mouse.x = e.v[1];
      ev.mouse.y = e.v[2];
      ev.mouse.display = display;
      return false;
    case EventKind::JoyAxis:
      ev.type = ALLEGRO_EVENT_JOYSTICK_AXIS;
      ev.joystick.id = joystick(e.v[0]);
      ev.joystick.stick = e.v[1];
      ev.joystick.axis = e.v[2];
      ev.joystick.pos = e.pos;
      return false;
    case EventKind::JoyDown:
    case EventKind::JoyUp:
      ev.type = e.kind == EventKind::JoyDown ? ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN : ALLEGRO_EVENT_JOYSTICK_BUTTON_UP;
      ev.joystick.id = joystick(e.v[0]);
      ev.joystick.button = e.v[1];
      return false;
    case EventKind::JoyConfig:
      ev.type = ALLEGRO_EVENT_JOYSTICK_CONFIGURATION;
      return false;
    case EventKind::SwitchOut:
    case EventKind::SwitchIn:
    case EventKind::Close:
      ev.type = e.kind == EventKind::SwitchOut  ? ALLEGRO_EVENT_DISPLAY_SWITCH_OUT
                : e.kind == EventKind::SwitchIn ? ALLEGRO_EVENT_DISPLAY_SWITCH_IN
                                                : ALLEGRO_EVENT_DISPLAY_CLOSE;
      ev.display.source = display;
      return false;
  }
  return true;
}

// Only the real timer and a close of the real window count: the person
// watching gives no input to a replay.
bool ReplayFeed::wait_for_tick() {
  if (!queue) return true;
  ALLEGRO_EVENT real;
  if (opts.fast) {
    while (al_get_next_event(queue, &real)) {
      if (real.type == ALLEGRO_EVENT_DISPLAY_CLOSE) return false;
    }
    return true;
  }
  for (;;) {
    al_wait_for_event(queue, &real);
    if (real.type == ALLEGRO_EVENT_DISPLAY_CLOSE) return false;
    if (real.type == ALLEGRO_EVENT_TIMER) return true;
  }
}

bool ReplayFeed::next(ALLEGRO_EVENT& ev) {
  while (result == Running) {
    if (tick > last) return false;
    if (input < rec.inputs.size() && rec.inputs[input].tick == tick && event < rec.inputs[input].events.size()) {
      const Event& e = rec.inputs[input].events[event++];
      if (!apply(e, ev)) return true;
      continue;
    }
    if (!wait_for_tick()) {
      decide(Closed, "replay: stopped at tick " + std::to_string(tick - 1) + " of " + std::to_string(last) +
                         ": the window was closed");
      return false;
    }
    ev = ALLEGRO_EVENT{};
    ev.type = ALLEGRO_EVENT_TIMER;
    ev.timer.count = tick;
    timer_due = true;
    return true;
  }
  return false;
}

void ReplayFeed::handled(const ALLEGRO_EVENT& ev) {
  if (ev.type == ALLEGRO_EVENT_TIMER && timer_due) {
    timer_due = false;
    check(tick);
    tick++;
    if (input < rec.inputs.size() && rec.inputs[input].tick < tick) {
      input++;
      event = 0;
    }
    return;
  }
  // The game ended on an event before its tick came.
  if (game.done && game.done()) check(tick);
}

bool ReplayFeed::show_frame() {
  if (opts.fast) return false;
  // Saving frames: every tick is drawn, so the pictures a wipe starts from
  // are the same on every replay.
  if (!opts.frames_dir.empty()) return true;
  return !queue || al_is_event_queue_empty(queue);
}

int ReplayFeed::frame_to_save() {
  if (opts.frames_dir.empty()) return 0;
  const int done_tick = tick - 1;
  return done_tick > 0 && done_tick % opts.every == 0 ? done_tick : 0;
}

int ReplayFeed::finish() {
  JoystickDevices::install(nullptr);
  if (result == Running) {
    // The loop stopped without the recording saying how: the game ended in
    // a way no check caught (it cannot, but say so rather than claim a match).
    decide(Diverged, diverged_line(matched, tick - 1, false, "the replay stopped early"));
  }
  std::FILE* to = result == Matched || result == Closed ? stdout : stderr;
  std::fprintf(to, "%s\n", said.c_str());
  std::fflush(to);
  switch (result) {
    case Matched:
    case Closed:
      return 0;
    case Cut:
      return 2;
    default:
      return 3;
  }
}

}  // namespace replay
