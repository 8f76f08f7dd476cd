/*
 * Each call builds its own scripted feed and runs the game's loop on it until the loop returns,
 * while state carries over in the Application; tap() chains the other two functions.
 */
#include "support/stepping.h"

#include "app/loop.h"
#include "support/events.h"

namespace testsupport {

void send(Application& app, std::initializer_list<ALLEGRO_EVENT> events) {
  replay::ScriptFeed feed(0);
  for (const ALLEGRO_EVENT& ev : events) feed.push(ev);
  Frames none;
  run_loop(feed, app, none);
}

void ticks(Application& app, int n, Frames* frames) {
  replay::ScriptFeed feed(n, nullptr, frames != nullptr);
  Frames none;
  run_loop(feed, app, frames ? *frames : none);
}

void tap(Application& app, int keycode, Frames* frames) {
  send(app, {key_down(keycode)});
  ticks(app, 1, frames);
  send(app, {key_up(keycode)});
  ticks(app, 1, frames);
}

}  // namespace testsupport
