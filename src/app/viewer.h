#pragma once
// A replay in the window, watched as a debugger watches a run: paused,
// stepped, sought back and forth, sped up and slowed down, with a line over
// the picture that says where it stands. The recording alone drives the
// game; the keys of the person watching drive the viewer and never reach it.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <memory>
#include <string>

#include "app/loop.h"
#include "app/options.h"
#include "replay/feed.h"
#include "replay/format.h"
#include "replay/recorder.h"
#include "replay/viewer_controls.h"
#include "util/configure.h"

class Application;
class ResourceManager;
struct Assets;
struct RunPlan;

class ReplayViewer {
 public:
  // Plays rec (read from the file name) from its start up to
  // options.start_at, if given, and pauses there. The game's window,
  // settings and queue come from assets. take_over_to, when open, receives
  // the recording of a take-over (T): the recording up to that tick, then
  // the live play.
  ReplayViewer(Assets& assets, replay::Recording rec, std::string name, const RunOptions& options,
               std::unique_ptr<replay::Writer> take_over_to = nullptr);
  ~ReplayViewer();
  ReplayViewer(const ReplayViewer&) = delete;
  ReplayViewer& operator=(const ReplayViewer&) = delete;

  // One event from the real queue: a key of the person watching, a tick of
  // the display's timer (which plays on at the speed chosen), or a close of
  // the window, which ends the viewer.
  void handle(const ALLEGRO_EVENT& ev);
  // Brings the game to the end of tick, within the recording: forward by
  // playing on, back by playing again from a fresh game, drawing nothing on
  // the way. Stops early where the replay diverges.
  void seek(int tick);
  // Draws the game's picture into the display's back buffer and the line
  // over it; show() also shows it.
  void draw();
  void show();
  // Whether a frame is owed: a tick played or something on the line changed.
  bool wants_frame() const { return dirty; }
  bool closed() const { return ended; }
  // Says how the replay went, one line, as a replay says it; the exit code:
  // the recording's verdict once one was reached (0 matched, 2 cut, 3
  // diverged), otherwise 0 and where it was stopped.
  int finish();

  // Hands the game to the person watching at the tick it stands on: from
  // the next tick on, the real queue's keys, pointer and pads play it, and
  // the recorder (if a file was given) writes it all as one recording. Says
  // so on standard output. Tests hand in the live input's feed; by default
  // it is the real queue's.
  void take_over(replay::Feed* live_input = nullptr);
  bool taken_over() const { return live != nullptr; }
  // After take_over(): the live game until it ends, its frames shown with
  // the line over them; the exit code of live play (0, or 4 for a recording
  // not written in full).
  int play_live();

  // Ticks the game has had.
  int tick() const;
  int last_tick() const;
  Application& game() { return *app; }
  const replay::ViewerControls& controls() const { return keys; }
  // "matched so far", or the line the replay ended with.
  std::string verdict() const;
  // The text over the picture, one line each, empty when hidden.
  std::vector<std::string> overlay() const;

 private:
  // Throws the game away and starts a fresh one, as a process starts one;
  // recording, through the recorder of a take-over.
  void restart(bool recording = false);
  // Hands the game one whole tick of the recording; false when the replay
  // has ended (matched, cut or diverged) and gives no more.
  bool play_tick();
  // After ticks were played: a verdict reached pauses the viewer.
  void note_outcome();
  void draw_overlay();

  Assets& assets;
  const replay::Recording rec;
  const std::string name;
  replay::ReplayOptions feed_options;
  // What a fresh process starts with: the settings, in the recording's mode.
  Settings first_settings;
  // Kept over restarts, so a seek back does not load every file again.
  ResourceManager* resources = nullptr;
  std::unique_ptr<Application> app;
  std::unique_ptr<replay::ReplayFeed> feed;
  // A take-over: the file it is written to (until the recorder has it), the
  // feed that hands the recorder the replay and then the live play, the
  // recorder, the live feed, the pads, and the tick it happened at.
  std::unique_ptr<replay::Writer> out;
  std::string out_path;
  std::string version;
  class Relay;
  std::unique_ptr<Relay> relay;
  std::unique_ptr<replay::Recorder> recorder;
  std::unique_ptr<replay::LiveFeed> queue_input;
  replay::Feed* live = nullptr;
  std::unique_ptr<JoystickDevices> handed_over;
  int taken_at = -1;
  // What the game is fed by: the feed, or the recorder around it.
  replay::Feed* driver = nullptr;
  replay::ViewerControls keys;
  replay::ReplayFeed::Outcome outcome = replay::ReplayFeed::Running;
  std::string outcome_line;
  ALLEGRO_FONT* font = nullptr;
  bool dirty = true;
  bool ended = false;
};

// Runs the viewer on the real queue until the window is closed (or a stop
// signal comes); the exit code finish() gives.
int run_viewer(Assets& assets, RunPlan& plan);
