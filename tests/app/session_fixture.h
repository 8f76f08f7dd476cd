#pragma once
// The real Application fed with real events the way the event loop feeds it,
// over data folders of the test's choosing, with simulated joystick devices.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/configure.h"
#include "gui/interactive.h"
#include "input/joystick.h"
#include "menus/menu.h"
#include "support/allegro_env.h"
#include "support/events.h"
#include "support/fake_joysticks.h"

class AppSession : public ::testing::Test {
 protected:
  AppSession() {
    JoystickDevices::install(&joysticks);
    al_set_target_backbuffer(testsupport::test_display());
  }
  // The Application goes first: its fonts read files of the mounted folders.
  ~AppSession() override {
    app.reset();
    al_set_target_backbuffer(testsupport::test_display());
    JoystickDevices::install(nullptr);
    mounts.clear();
  }

  // Adds a folder to the virtual file system, after those mounted before.
  void mount(const std::string& folder) { mounts.push_back(std::make_unique<testsupport::Mount>(folder)); }

  void start() { app = std::make_unique<Application>(testsupport::test_display(), &settings); }
  void send(ALLEGRO_EVENT ev) { app->update(&ev); }
  // A timer event and the frame that follows it when no other event waits.
  void tick() {
    send(testsupport::timer_event());
    app->draw();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  // The key goes down on one tick and up on the next.
  void tap(int keycode) {
    send(testsupport::key_down(keycode));
    tick();
    send(testsupport::key_up(keycode));
    tick();
  }
  void taps(std::initializer_list<int> keycodes) {
    for (int k : keycodes) tap(k);
  }
  // A frame shown as the event loop shows it. The flip also makes the GL
  // driver run the drawing it has queued: in a long run without flips the
  // queue only grows.
  void frame() {
    app->draw();
    al_flip_display();
  }
  // A timer event with no frame after it, as when more events wait in the
  // queue: for long runs that only look at a frame now and then.
  void step() { send(testsupport::timer_event()); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // tap without the frames.
  void quick_tap(int keycode) {
    send(testsupport::key_down(keycode));
    step();
    send(testsupport::key_up(keycode));
    step();
  }

  ALLEGRO_BITMAP* backbuffer() { return al_get_backbuffer(testsupport::test_display()); }
  // Id of the focused widget of the current menu.
  int focused_id() { return app->get_menu()->get_panel().get_used_but()->get_id(); }

  testsupport::FakeJoysticks joysticks;
  Settings settings;
  std::unique_ptr<Application> app;

 private:
  std::vector<std::unique_ptr<testsupport::Mount>> mounts;
};
