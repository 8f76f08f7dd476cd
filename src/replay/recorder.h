#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "replay/feed.h"

namespace replay {

// Writes a whole recording of the run that another feed drives: what the
// game was handed, tick by tick, and the digests of its state. Everything
// else (which events, which frames) the wrapped feed decides. A recording
// that cannot be written in full does not stop the game: the first failure
// is one line on stderr, and finish() returns 4.
class Recorder : public Feed {
 public:
  // out is open. The display size is the one to record if the game cannot
  // say which it fitted its picture to.
  Recorder(Feed& source, std::unique_ptr<Writer> out, std::string game_version, int display_w, int display_h,
           bool fullscreen);
  void start() override;
  void attach(const GameProbe& probe) override;
  bool next(ALLEGRO_EVENT& ev) override { return source.next(ev); }
  void handled(const ALLEGRO_EVENT& ev) override;
  bool show_frame() override { return source.show_frame(); }
  int frame_to_save() override { return source.frame_to_save(); }
  // Ends the recording, then the wrapped feed; its exit code.
  int finish() override;

 private:
  void record(const Event& e) { pending.push_back(e); }
  void tick_done();
  // Says once, when the writer has failed, that the recording is incomplete.
  void tell_failure();
  void devices_changed();
  int device_id(ALLEGRO_JOYSTICK* joy);
  void describe(int id, ALLEGRO_JOYSTICK* joy);

  Feed& source;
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

}  // namespace replay
