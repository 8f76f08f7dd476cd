#pragma once
#include <allegro5/allegro.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/simjoys.h"
#include "replay/format.h"
#include "util/digest.h"

namespace replay {

// What a feed may ask of the running game, without knowing the Application.
struct GameProbe {
  std::function<void(DigestParts&)> digest;
  std::function<bool()> done;
  // Makes the game fit its picture to a display of this size.
  std::function<void(int, int)> use_display_size;
  // The display size the picture was last fitted to.
  std::function<void(int&, int&)> fit_size;
};

// A source of events for the game's loop (run_loop in app/loop.h). Live
// play, recording, replay and every scripted run go through the same steps:
//   start(); build the game; attach(probe);
//   while the game is not done and next(ev): game.update(ev); handled(ev);
//     if the game wants a frame: save it if frame_to_save() names a tick,
//     show it if show_frame();
//   finish() gives the exit code.
class Feed {
 public:
  virtual ~Feed() = default;
  // Before the game exists: devices, the rand sequence.
  virtual void start() {}
  virtual void attach(const GameProbe& probe) { game = probe; }
  // The next event for the game; false when there are no more.
  virtual bool next(ALLEGRO_EVENT& ev) = 0;
  // After the game has handled ev.
  virtual void handled(const ALLEGRO_EVENT&) {}
  // Whether a frame the game asks for is drawn onto the display now.
  virtual bool show_frame() = 0;
  // The tick whose frame is to be saved now, or 0.
  virtual int frame_to_save() { return 0; }
  // After the loop: writes what is left, says how it went; the exit code.
  virtual int finish() { return 0; }

 protected:
  GameProbe game;
};

// Where the message of the joystick hot-plug stands, and the rand sequence,
// are process-wide: a recording or a replay starts them as a fresh process
// does.
void reset_process_state();

// Live events from the queue; a frame whenever no event waits.
class LiveFeed : public Feed {
 public:
  explicit LiveFeed(ALLEGRO_EVENT_QUEUE* queue) : queue(queue) {}
  bool next(ALLEGRO_EVENT& ev) override;
  bool show_frame() override;

 private:
  ALLEGRO_EVENT_QUEUE* queue;
};

// Events from a script instead of the queue: before each tick the events
// the script gives for it, then the tick's timer event. Events pushed are
// handed out first.
class ScriptFeed : public Feed {
 public:
  // The events before tick (counted from 1).
  using Script = std::function<void(int tick, std::vector<ALLEGRO_EVENT>& events)>;
  // ticks timer events in all; every frame shown, or none.
  ScriptFeed(int ticks, Script script = nullptr, bool show = false);
  void push(const ALLEGRO_EVENT& ev) { queued.push_back(ev); }
  // Forgets what is still queued (the game ended before it came).
  void drop_queued() { queued.clear(); }
  // Timer events handed out so far.
  int ticks_given() const { return given; }
  bool next(ALLEGRO_EVENT& ev) override;
  bool show_frame() override { return show; }

 private:
  int ticks;
  Script script;
  bool show;
  int given = 0;
  std::deque<ALLEGRO_EVENT> queued;
};

// The differing digest parts as a clause: "input differs", "particles
// differ", "player, obstacles differ".
std::string parts_differ(const std::vector<std::string>& names);
// The one line a diverged replay ends with. matched is the last tick whose
// digest matched (-1: none); between says that the divergence lies somewhere
// after it and was seen at tick, rather than happening at tick:
//   replay: matched to tick 240, diverged by tick 300 (input differs)
//   replay: diverged at tick 590 (the game ended; the recorded one went on)
std::string diverged_line(int matched, int tick, bool between, const std::string& reason);

// The tick of the first saved picture: `from`, or without it (0) `every`.
inline int first_frame_tick(int every, int from) { return from > 0 ? from : every; }

// What a replay is asked to do besides replaying (the command line's --fast,
// --frames, --every, --from and --to), and the game's version.
struct ReplayOptions {
  // No waiting on the timer; frames drawn only to be saved.
  bool fast = false;
  // Save the 640x360 picture as tick-NNNNNN.png every `every` ticks into
  // this folder (empty: none), from tick `from` (0: `every`) up to tick `to`
  // (0: the end).
  std::string frames;
  int every = 60;
  int from = 0;
  int to = 0;
  // Save the whole window as it shows instead: at full screen the scaled
  // picture with its margins, the window's own size.
  bool whole_window = false;
  // The game replaying, for the warning about recordings of another version
  // (empty: no warning).
  std::string game_version;
};

// Hands out a recording's events at their ticks, with simulated joystick
// devices, and compares the game's digests with the recorded ones.
// queue is the real queue: it paces the ticks unless fast, and a close of
// the real window ends the replay; nothing else from it reaches the game.
class ReplayFeed : public Feed {
 public:
  ReplayFeed(Recording recording, std::string name, ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_DISPLAY* display,
             ReplayOptions options);
  void start() override;
  void attach(const GameProbe& probe) override;
  bool next(ALLEGRO_EVENT& ev) override;
  void handled(const ALLEGRO_EVENT& ev) override;
  bool show_frame() override;
  int frame_to_save() override;
  int finish() override;

  enum Outcome { Running, Matched, Diverged, Cut, Closed };
  Outcome outcome() const { return result; }
  // What finish() says: one line, without its end.
  const std::string& message() const { return said; }
  // Ticks the game has been handed in full so far, and the last the
  // recording holds.
  int ticks_done() const { return tick - 1; }
  int last_tick() const { return last; }
  // The recording's simulated pads (installed by start()).
  SimulatedJoysticks& recorded_devices() { return devices; }
  // Ends a replay that is still running as a closed window does: "stopped
  // at tick N of M".
  void close();

 private:
  // Whatever the recording says for tick n once the game has had it (its
  // timer, or the event that ended the game).
  void check(int n);
  void decide(Outcome o, const std::string& text);
  // Applies a recorded event that is not an Allegro event; false for one
  // that is, which goes to the game.
  bool apply(const Event& e, ALLEGRO_EVENT& ev);
  bool wait_for_tick();

  Recording rec;
  std::string name;
  ALLEGRO_EVENT_QUEUE* queue;
  ALLEGRO_DISPLAY* display;
  ReplayOptions opts;
  SimulatedJoysticks devices;
  std::vector<ALLEGRO_JOYSTICK*> handles;
  int last;  // the last tick to replay
  int tick = 1;
  std::size_t input = 0;   // next TickInput
  std::size_t event = 0;   // next event in it
  std::size_t digest = 0;  // next DigestLine
  int matched = -1;        // the last tick whose digest matched
  bool timer_due = false;
  Outcome result = Running;
  std::string said;
};

// Writes line, the end of a replay, to standard output when it matched or
// was closed and to standard error otherwise; the exit code for it: 0, 2 for
// a recording cut short, 3 for one that diverged.
int report_outcome(ReplayFeed::Outcome outcome, const std::string& line);

}  // namespace replay
