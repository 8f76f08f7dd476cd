#include "app/viewer.h"

#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdio>

#include "app/application.h"
#include "app/handed_over_joysticks.h"
#include "app/main.h"
#include "util/stop_signal.h"
#include "media/resources.h"

namespace {

// The first tick a seek goes to: the first with a picture, unless the
// recording has none.
int first_tick(const replay::Recording& rec) {
  const int last = rec.has_end ? rec.end_tick : rec.cut_tick;
  return std::min(1, last);
}

int last_of(const replay::Recording& rec) { return rec.has_end ? rec.end_tick : rec.cut_tick; }

// Silences the game while a seek runs through its ticks: hundreds of ticks'
// sounds at once are noise, and none of them is the tick shown.
class Hush {
 public:
  Hush() {
    if (!al_is_audio_installed() || !(mixer = al_get_default_mixer())) return;
    gain = al_get_mixer_gain(mixer);
    al_set_mixer_gain(mixer, 0.0f);
  }
  ~Hush() {
    if (!mixer) return;
    al_stop_samples();
    al_set_mixer_gain(mixer, gain);
  }

 private:
  ALLEGRO_MIXER* mixer = nullptr;
  float gain = 1.0f;
};

// The frames of live play after a take-over, with the line over them.
class ViewerFrames : public Frames {
 public:
  explicit ViewerFrames(ReplayViewer& viewer) : viewer(viewer) {}
  void show(Application&) override { viewer.show(); }

 private:
  ReplayViewer& viewer;
};

}  // namespace

// Hands the recorder of a take-over the replay's events, then the live ones:
// one recorder sees the whole run, so one recording holds it.
class ReplayViewer::Relay : public replay::Feed {
 public:
  explicit Relay(replay::Feed& first) : now(&first) {}
  void hand_over(replay::Feed& next) { now = &next; }
  void start() override { now->start(); }
  void attach(const replay::GameProbe& probe) override {
    Feed::attach(probe);
    now->attach(probe);
  }
  bool next(ALLEGRO_EVENT& ev) override { return now->next(ev); }
  void handled(const ALLEGRO_EVENT& ev) override { now->handled(ev); }
  bool show_frame() override { return now->show_frame(); }
  int finish() override { return now->finish(); }

 private:
  replay::Feed* now;
};

ReplayViewer::ReplayViewer(Assets& assets, replay::Recording recording, std::string file, const RunOptions& options,
                           std::unique_ptr<replay::Writer> take_over_to)
    : assets(assets),
      rec(std::move(recording)),
      name(std::move(file)),
      first_settings(*assets.settings),
      out(std::move(take_over_to)),
      out_path(out ? out->path() : ""),
      version(options.game_version),
      keys(first_tick(rec), last_of(rec)) {
  first_settings.set_fullscreen(rec.start_fullscreen);
  // The game runs without waiting and draws nothing on its own: the viewer
  // paces it and shows it. Only the first start warns about the version.
  feed_options.fast = true;
  feed_options.game_version = options.game_version;
  if (!ResourceManager::resMan) resources = ResourceManager::resMan = new ResourceManager();
  font = al_create_builtin_font();
  restart();
  feed_options.game_version.clear();
  if (options.start_at > 0) {
    keys.pause();
    seek(options.start_at);
  }
}

ReplayViewer::~ReplayViewer() {
  // The game first: its pads and menus let go of the devices the feed holds.
  app.reset();
  if (handed_over) JoystickDevices::install(nullptr);
  recorder.reset();
  relay.reset();
  feed.reset();
  if (font) al_destroy_font(font);
  if (resources) {
    delete resources;
    ResourceManager::resMan = nullptr;
  }
}

void ReplayViewer::restart(bool recording) {
  app.reset();
  recorder.reset();
  relay.reset();
  feed.reset();
  *assets.settings = first_settings;
  ALLEGRO_DISPLAY* display = assets.display;
  const bool full = (al_get_display_flags(display) & ALLEGRO_FULLSCREEN_WINDOW) != 0;
  if (full != first_settings.get_fullscreen())
    al_set_display_flag(display, ALLEGRO_FULLSCREEN_WINDOW, first_settings.get_fullscreen());
  // A fresh process draws unscaled until the game fits its picture.
  al_set_target_backbuffer(display);
  ALLEGRO_TRANSFORM identity;
  al_identity_transform(&identity);
  al_use_transform(&identity);
  feed = std::make_unique<replay::ReplayFeed>(rec, name, nullptr, display, feed_options);
  driver = feed.get();
  if (recording) {
    relay = std::make_unique<Relay>(*feed);
    recorder = std::make_unique<replay::Recorder>(*relay, std::move(out), version, al_get_display_width(display),
                                                  al_get_display_height(display), first_settings.get_fullscreen());
    driver = recorder.get();
  }
  driver->start();
  app = std::make_unique<Application>(display, assets.settings);
  driver->attach(probe_for(*app));
  note_outcome();
  dirty = true;
}

bool ReplayViewer::play_tick() {
  ALLEGRO_EVENT ev;
  while (!app->done && driver->next(ev)) {
    app->update(&ev);
    driver->handled(ev);
    if (ev.type == ALLEGRO_EVENT_TIMER) return true;
  }
  return false;
}

void ReplayViewer::note_outcome() {
  if (feed->outcome() == replay::ReplayFeed::Running) return;
  // The recording's verdict stands whatever the viewer does next; reaching
  // it pauses the viewer with the message.
  if (outcome == replay::ReplayFeed::Running) {
    outcome = feed->outcome();
    outcome_line = feed->message();
  }
  keys.pause();
}

// Live, the replay's count stands still; the game's own goes on.
int ReplayViewer::tick() const { return live ? app->get_ticks() : feed->ticks_done(); }

int ReplayViewer::last_tick() const { return feed->last_tick(); }

void ReplayViewer::seek(int target) {
  target = std::max(first_tick(rec), std::min(last_tick(), target));
  if (target == tick()) return;
  Hush quiet;
  if (target < tick()) restart();
  while (tick() < target && play_tick()) {
  }
  note_outcome();
  dirty = true;
}

void ReplayViewer::handle(const ALLEGRO_EVENT& ev) {
  if (ev.type == ALLEGRO_EVENT_DISPLAY_CLOSE) {
    ended = true;
    return;
  }
  if (ev.type == ALLEGRO_EVENT_TIMER) {
    for (int n = keys.ticks_for_frame(); n > 0 && !keys.paused(); n--) {
      if (!play_tick()) break;
      dirty = true;
    }
    note_outcome();
    return;
  }
  const replay::ViewerCommand c = replay::viewer_command(ev);
  if (c == replay::ViewerCommand::None) return;
  if (c == replay::ViewerCommand::TakeOver) {
    take_over();
    return;
  }
  const int to = keys.apply(c, tick());
  if (to != tick()) seek(to);
  dirty = true;
}

std::string ReplayViewer::verdict() const {
  return outcome == replay::ReplayFeed::Running ? "matched so far" : outcome_line;
}

std::vector<std::string> ReplayViewer::overlay() const {
  std::vector<std::string> lines;
  if (!keys.line_shown()) return lines;
  if (live) {
    lines.push_back("tick " + std::to_string(tick()) + "  live since tick " + std::to_string(taken_at) + "  " +
                    (recorder ? "recording into " + out_path : "nothing is being written"));
    return lines;
  }
  lines.push_back(replay::status_line(tick(), last_tick(), keys.speed(), keys.paused(), verdict()));
  if (keys.input_shown()) {
    lines.push_back(replay::tick_input(rec, tick()));
    lines.push_back(replay::held_input(rec, tick()));
  }
  return lines;
}

// Onto the display, over the picture and outside it: saved frames and the
// game's picture never hold it.
void ReplayViewer::draw_overlay() {
  const std::vector<std::string> lines = overlay();
  if (lines.empty() || !font) return;
  ALLEGRO_TRANSFORM kept, plain;
  al_copy_transform(&kept, al_get_current_transform());
  al_identity_transform(&plain);
  al_use_transform(&plain);
  const int line_h = al_get_font_line_height(font) + 2;
  int width = 0;
  for (const std::string& l : lines) width = std::max(width, al_get_text_width(font, l.c_str()));
  al_draw_filled_rectangle(0, 0, width + 8, line_h * static_cast<int>(lines.size()) + 4,
                           al_map_rgba(0, 0, 0, 170));
  for (std::size_t i = 0; i < lines.size(); i++)
    al_draw_text(font, al_map_rgb(255, 255, 160), 4, 3 + line_h * static_cast<int>(i), 0, lines[i].c_str());
  al_use_transform(&kept);
}

void ReplayViewer::draw() {
  al_set_target_backbuffer(assets.display);
  if (app->done) {
    // The game draws nothing once it has ended: its last picture stays.
    al_clear_to_color(al_map_rgb(0, 0, 0));
    if (ALLEGRO_BITMAP* picture = app->get_buffer()) al_draw_bitmap(picture, app->picture_x(), app->picture_y(), 0);
  } else {
    app->draw();
  }
  draw_overlay();
}

void ReplayViewer::show() {
  draw();
  al_flip_display();
  dirty = false;
}

int ReplayViewer::finish() {
  if (out) {
    // Nothing was taken over: no recording to keep, and no empty file left
    // to pass for one.
    out->close();
    std::remove(out_path.c_str());
    std::printf("wipgame: --record %s: nothing taken over, nothing written\n", out_path.c_str());
    out.reset();
  }
  if (outcome != replay::ReplayFeed::Running) return replay::report_outcome(outcome, outcome_line);
  feed->close();
  return replay::report_outcome(feed->outcome(), feed->message());
}

void ReplayViewer::take_over(replay::Feed* live_input) {
  if (live) return;
  taken_at = tick();
  if (out) {
    // The recording's part is played again from a fresh game through the
    // recorder, which writes it as the game is handed it.
    Hush quiet;
    restart(true);
    while (tick() < taken_at && play_tick()) {
    }
  }
  if (!live_input) {
    queue_input = std::make_unique<replay::LiveFeed>(assets.queue);
    live_input = queue_input.get();
  }
  live = live_input;
  if (relay) relay->hand_over(*live);
  if (!recorder) driver = live;
  handed_over = std::make_unique<HandedOverJoysticks>(feed->recorded_devices());
  JoystickDevices::install(handed_over.get());
  if (!rec.devices.empty()) {
    // The recorded pads go and the player's come, as at a hot plug: what
    // the recorded ones held is let go, and the recorder writes the change.
    ALLEGRO_EVENT ev{};
    ev.type = ALLEGRO_EVENT_JOYSTICK_CONFIGURATION;
    app->update(&ev);
    driver->handled(ev);
  }
  std::printf("replay: taken over at tick %d; %s\n", taken_at,
              recorder ? ("recording into " + out_path).c_str() : "nothing is being written");
  std::fflush(stdout);
  dirty = true;
}

int ReplayViewer::play_live() {
  ViewerFrames frames(*this);
  run_loop(*driver, *app, frames);
  return driver->finish();
}

int run_viewer(Assets& assets, RunPlan& plan) {
  ReplayViewer viewer(assets, std::move(*plan.recording), plan.options.replay, plan.options,
                      std::move(plan.recorder));
  ALLEGRO_EVENT ev;
  while (!viewer.closed() && !viewer.taken_over()) {
    al_wait_for_event(assets.queue, &ev);
    // A stop signal ends the viewer as a close of its window does.
    if (stop_signal() != 0) break;
    viewer.handle(ev);
    // One frame at most per tick of the display, none while events wait:
    // above the display's pace drawing is skipped, never ticks.
    if (viewer.wants_frame() && al_is_event_queue_empty(assets.queue)) viewer.show();
  }
  return viewer.taken_over() ? viewer.play_live() : viewer.finish();
}
