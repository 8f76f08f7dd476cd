#pragma once
#include <allegro5/allegro.h>

#include <functional>
#include <map>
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
  // Fits the picture to the display again (after use_display_size at the
  // start of a replay in full screen).
  std::function<void()> fit_again;
};

// The event source of the main loop. Live play and replay run the same loop:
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
  // Whether the game starts in full screen, given what the command line said.
  virtual bool fullscreen_at_start(bool asked) { return asked; }
  virtual void attach(const GameProbe& probe) { game = probe; }
  // The next event for the game; false when there are no more.
  virtual bool next(ALLEGRO_EVENT& ev) = 0;
  // After the game has handled ev.
  virtual void handled(const ALLEGRO_EVENT& ev) = 0;
  // Whether a frame the game asks for is drawn onto the display now.
  virtual bool show_frame() = 0;
  // The tick whose frame is to be saved now, or 0.
  virtual int frame_to_save() { return 0; }
  // After the loop: writes what is left, says how it went; the exit code.
  virtual int finish() = 0;

 protected:
  GameProbe game;
};

// Live events from the queue, optionally written to a recording as they go.
// A recording that cannot be written in full does not stop the game: the
// first failure is one line on stderr, and finish() returns 4.
class LiveFeed : public Feed {
 public:
  // recorder may be null (plain play); otherwise it is open and the feed
  // writes the whole recording into it. The display size is the one to
  // record if the game cannot say which it fitted its picture to.
  LiveFeed(ALLEGRO_EVENT_QUEUE* queue, std::unique_ptr<Writer> recorder, std::string game_version,
           int display_w, int display_h, bool fullscreen);
  void start() override;
  void attach(const GameProbe& probe) override;
  bool next(ALLEGRO_EVENT& ev) override;
  void handled(const ALLEGRO_EVENT& ev) override;
  bool show_frame() override;
  int finish() override;

  // Timer ticks handled so far.
  int ticks() const { return tick; }

 private:
  void record(const Event& e) { pending.push_back(e); }
  // Says once, when the recorder has failed, that the recording is incomplete.
  void tell_failure();
  void devices_changed();
  int device_id(ALLEGRO_JOYSTICK* joy);
  void describe(int id, ALLEGRO_JOYSTICK* joy);

  ALLEGRO_EVENT_QUEUE* queue;
  std::unique_ptr<Writer> out;
  bool told = false;
  std::string version;
  int display_w;
  int display_h;
  bool fullscreen;
  int tick = 0;
  int last_digest = -1;
  DigestParts tick_digest;
  std::vector<Event> pending;
  std::map<ALLEGRO_JOYSTICK*, int> ids;
  std::vector<bool> plugged;
  int fit_w = 0;
  int fit_h = 0;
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

// What a replay is asked to do besides replaying.
struct ReplayOptions {
  // No waiting on the timer; frames drawn only to be saved.
  bool fast = false;
  // Save the picture every `every` ticks into this folder (empty: none).
  std::string frames_dir;
  int every = 60;
  // The game replaying, for the warning about recordings of another version.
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
  bool fullscreen_at_start(bool) override { return rec.start_fullscreen; }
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

}  // namespace replay
