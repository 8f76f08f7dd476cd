#include "app/viewer.h"

#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdio>

#include "app/application.h"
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

}  // namespace

ReplayViewer::ReplayViewer(Assets& assets, replay::Recording recording, std::string file, const RunOptions& options)
    : assets(assets),
      rec(std::move(recording)),
      name(std::move(file)),
      first_settings(*assets.settings),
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
  feed.reset();
  if (font) al_destroy_font(font);
  if (resources) {
    delete resources;
    ResourceManager::resMan = nullptr;
  }
}

void ReplayViewer::restart() {
  app.reset();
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
  feed->start();
  app = std::make_unique<Application>(display, assets.settings);
  feed->attach(probe_for(*app));
  note_outcome();
  dirty = true;
}

bool ReplayViewer::play_tick() {
  ALLEGRO_EVENT ev;
  while (!app->done && feed->next(ev)) {
    app->update(&ev);
    feed->handled(ev);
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

int ReplayViewer::tick() const { return feed->ticks_done(); }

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
  if (outcome != replay::ReplayFeed::Running) return replay::report_outcome(outcome, outcome_line);
  feed->close();
  return replay::report_outcome(feed->outcome(), feed->message());
}

int run_viewer(Assets& assets, RunPlan& plan) {
  ReplayViewer viewer(assets, std::move(*plan.recording), plan.options.replay, plan.options);
  ALLEGRO_EVENT ev;
  while (!viewer.closed()) {
    al_wait_for_event(assets.queue, &ev);
    // A stop signal ends the viewer as a close of its window does.
    if (stop_signal() != 0) break;
    viewer.handle(ev);
    // One frame at most per tick of the display, none while events wait:
    // above the display's pace drawing is skipped, never ticks.
    if (viewer.wants_frame() && al_is_event_queue_empty(assets.queue)) viewer.show();
  }
  return viewer.finish();
}
