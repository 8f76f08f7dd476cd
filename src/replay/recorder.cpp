#include "replay/recorder.h"

#include <algorithm>
#include <cstdio>

#include "input/joystick.h"
#include "util/exit_code.h"

namespace replay {

namespace {

int clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

bool fits(int w, int h) { return w >= 1 && h >= 1 && w <= kMaxDisplay && h <= kMaxDisplay; }

}  // namespace

Recorder::Recorder(Feed& source, std::unique_ptr<Writer> out, std::string game_version, int display_w,
                   int display_h, bool fullscreen)
    : source(source),
      out(std::move(out)),
      version(std::move(game_version)),
      display_w(display_w),
      display_h(display_h),
      fullscreen(fullscreen),
      fit_w(display_w),
      fit_h(display_h) {}

void Recorder::start() {
  reset_process_state();
  source.start();
}

// The header is written once the game exists: the display size it names is
// the one the game fitted its picture to (a window started in full screen
// may have been resized by then), and the devices are those the game found.
void Recorder::attach(const GameProbe& probe) {
  Feed::attach(probe);
  source.attach(probe);
  if (game.fit_size) game.fit_size(fit_w, fit_h);
  if (!fits(fit_w, fit_h)) {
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

void Recorder::describe(int id, ALLEGRO_JOYSTICK* joy) {
  // Kept within what the reader accepts, so every recording reads back.
  JoystickDevices& devices = JoystickDevices::current();
  Device d;
  const char* n = devices.name(joy);
  d.name = n ? n : "";
  const int sticks = clamp(devices.num_sticks(joy), 0, kMaxSticks);
  for (int s = 0; s < sticks; s++) {
    const char* sn = devices.stick_name(joy, s);
    d.sticks.push_back({sn ? sn : "", clamp(devices.num_axes(joy, s), 1, kMaxAxes)});
  }
  const int buttons = clamp(devices.num_buttons(joy), 0, kMaxButtons);
  for (int b = 0; b < buttons; b++) {
    const char* bn = devices.button_name(joy, b);
    d.buttons.push_back(bn ? bn : "");
  }
  for (std::string& s : d.buttons) s = s.substr(0, kMaxText);
  for (Stick& s : d.sticks) s.name = s.name.substr(0, kMaxText);
  d.name = d.name.substr(0, kMaxText);
  out->device(id, d);
}

int Recorder::device_id(ALLEGRO_JOYSTICK* joy) {
  auto it = ids.find(joy);
  return it == ids.end() ? -1 : it->second;
}

// After the game has reconfigured its joysticks: whatever came or went is
// recorded before the configuration event, so a replay plugs and pulls its
// simulated devices first and the game finds them as it did here.
void Recorder::devices_changed() {
  JoystickDevices& devices = JoystickDevices::current();
  std::vector<bool> seen(plugged.size(), false);
  for (int i = 0; i < devices.count(); i++) {
    ALLEGRO_JOYSTICK* joy = devices.get(i);
    if (!joy) continue;
    int id = device_id(joy);
    if (id < 0) {
      if (plugged.size() >= static_cast<std::size_t>(kMaxDevices)) continue;
      id = static_cast<int>(plugged.size());
      ids[joy] = id;
      plugged.push_back(false);
      seen.push_back(false);
      describe(id, joy);
    }
    seen[static_cast<std::size_t>(id)] = true;
    if (!plugged[static_cast<std::size_t>(id)]) {
      plugged[static_cast<std::size_t>(id)] = true;
      record(make_event(EventKind::Plug, {id}));
    }
  }
  for (std::size_t id = 0; id < plugged.size(); id++) {
    if (plugged[id] && !seen[id]) {
      plugged[id] = false;
      record(make_event(EventKind::Unplug, {static_cast<int>(id)}));
    }
  }
}

void Recorder::tick_done() {
  tick++;
  int w = 0, h = 0;
  if (game.fit_size) game.fit_size(w, h);
  // The size the picture was fitted to during this tick: on replay the
  // game fits to it instead of whatever size its own window gets.
  if (fits(w, h) && (w != fit_w || h != fit_h)) {
    fit_w = w;
    fit_h = h;
    record(make_event(EventKind::Size, {w, h}));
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
}

void Recorder::tell_failure() {
  if (told || out->ok()) return;
  told = true;
  std::fprintf(stderr, "wipgame: --record %s: %s\n", out->path().c_str(), out->why().c_str());
  std::fflush(stderr);
}

void Recorder::handled(const ALLEGRO_EVENT& ev) {
  source.handled(ev);
  if (ev.type == ALLEGRO_EVENT_TIMER) {
    tick_done();
    return;
  }
  if (ev.type == ALLEGRO_EVENT_JOYSTICK_CONFIGURATION) {
    devices_changed();
    tell_failure();
  }
  // Events the game does nothing with have no row that is recorded.
  Event e;
  if (from_allegro(ev, [this](ALLEGRO_JOYSTICK* joy) { return device_id(joy); }, e)) record(e);
}

int Recorder::finish() {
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
  const int code = source.finish();
  // The game ran to its end all the same; the exit code says the recording
  // is incomplete.
  return code == EXIT_CODE_OK && !out->ok() ? EXIT_CODE_RECORDING_INCOMPLETE : code;
}

}  // namespace replay
