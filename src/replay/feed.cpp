#include "replay/feed.h"

#include <algorithm>
#include <cstdio>

#include "input/joystick.h"
#include "util/random.h"
#include "util/stop_signal.h"
#include "util/exit_code.h"

namespace replay {

namespace {

std::vector<SimulatedJoysticks::Stick> sticks_of(const Device& d) {
  std::vector<SimulatedJoysticks::Stick> sticks;
  for (const Stick& s : d.sticks) sticks.push_back({s.name, s.axes});
  return sticks;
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

void reset_process_state() {
  restart_rand();
  Joystick::msg_text = "";
  Joystick::msg_count = 0;
  Joystick::msg_fresh = false;
}

// ---------------------------------------------------------------- live

bool LiveFeed::next(ALLEGRO_EVENT& ev) {
  // A stop signal ends the run before the next event: the tick under way
  // was the last, and a recording ends with it, whole.
  if (stop_signal() != 0) return false;
  al_wait_for_event(queue, &ev);
  return stop_signal() == 0;
}

bool LiveFeed::show_frame() { return al_is_event_queue_empty(queue); }

// ---------------------------------------------------------------- script

ScriptFeed::ScriptFeed(int ticks, Script script, bool show) : ticks(ticks), script(std::move(script)), show(show) {}

bool ScriptFeed::next(ALLEGRO_EVENT& ev) {
  if (queued.empty()) {
    if (given >= ticks) return false;
    given++;
    std::vector<ALLEGRO_EVENT> events;
    if (script) script(given, events);
    queued.assign(events.begin(), events.end());
    ALLEGRO_EVENT t{};
    t.type = ALLEGRO_EVENT_TIMER;
    t.timer.count = given;
    queued.push_back(t);
  }
  ev = queued.front();
  queued.pop_front();
  return true;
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
  // The picture is fitted as the recorded run fitted it, to the display it
  // had there.
  if (game.use_display_size) game.use_display_size(rec.display_w, rec.display_h);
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
    default:
      return !to_allegro(e, display, form_of(e.kind).device == DeviceUse::Input ? joystick(e.v[0]) : nullptr, ev);
  }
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
      close();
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

void ReplayFeed::close() {
  decide(Closed, "replay: stopped at tick " + std::to_string(tick - 1) + " of " + std::to_string(last) +
                     ": the window was closed");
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
  if (!opts.frames.empty()) return true;
  return !queue || al_is_event_queue_empty(queue);
}

int ReplayFeed::frame_to_save() {
  if (opts.frames.empty()) return 0;
  const int done_tick = tick - 1;
  const int first = first_frame_tick(opts.every, opts.from);
  if (done_tick < first || (opts.to > 0 && done_tick > opts.to)) return 0;
  return (done_tick - first) % opts.every == 0 ? done_tick : 0;
}

int ReplayFeed::finish() {
  JoystickDevices::install(nullptr);
  if (result == Running) {
    // The loop stopped without the recording saying how: the game ended in
    // a way no check caught (it cannot, but say so rather than claim a match).
    decide(Diverged, diverged_line(matched, tick - 1, false, "the replay stopped early"));
  }
  return report_outcome(result, said);
}

int report_outcome(ReplayFeed::Outcome outcome, const std::string& line) {
  const bool fine = outcome == ReplayFeed::Matched || outcome == ReplayFeed::Closed;
  std::FILE* to = fine ? stdout : stderr;
  std::fprintf(to, "%s\n", line.c_str());
  std::fflush(to);
  if (fine) return EXIT_CODE_OK;
  return outcome == ReplayFeed::Cut ? EXIT_CODE_BAD_COMMAND_LINE : EXIT_CODE_REPLAY_DIVERGED;
}

}  // namespace replay
